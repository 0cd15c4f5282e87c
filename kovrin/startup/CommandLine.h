// Kovrin's command line: the arguments after the program path, and the role
// they give the process.
#pragma once

#include <string>
#include <vector>

namespace Kovrin {

// Splits a whole command line into its arguments, the program path dropped:
// blanks separate arguments, double quotes enclose blanks and are removed.
std::vector<std::wstring> SplitArguments(const std::wstring& commandLine);

enum class Role {
    Editor,   // no file, or a pair of arguments not led by "/e"
    EditorOnFile,  // "/e" and a file
    Runner,   // exactly one argument: the batch file to run
    None,     // three or more arguments: the process ends at once
};

struct RoleChoice {
    Role role = Role::None;
    std::wstring BatchFileName;  // the file for Runner and EditorOnFile
};

RoleChoice ChooseRole(const std::vector<std::wstring>& arguments);

} // namespace Kovrin
