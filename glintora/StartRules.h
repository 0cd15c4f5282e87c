// The rules by which Glintora turns an entry into a shell start: the show
// command of a window style, the working folder, its own program file.
#pragma once

#include <optional>
#include <string>

namespace Main {

// The show command for an entry's "WindowStyle"; none for a style that starts
// nothing. Style 3 (placed window) starts with the default show command:
// Glintora never places a started program's window.
std::optional<int> ShowCommandFor(int windowStyle);

// The folder part of a path: without its last component and without a
// trailing backslash, except that a root ("C:\") keeps its backslash.
std::wstring ExtractFileDir(const std::wstring& path);

// The working folder of a start: the entry's own, else its program's folder.
std::wstring StartFolder(const std::wstring& work, const std::wstring& program);

// Whether two paths name the same file after the letters A to Z of both are
// put in lower case (the way Glintora recognises its own program file).
bool SameFileNameAsciiCase(const std::wstring& a, const std::wstring& b);

// The full path of the running program file.
std::wstring OwnProgramFile();

// The option handed to Glintora's own program: the batch file named in it may
// hold blanks, so it goes in double quotes, one pair per start. An option
// that holds quotes already (the editor quotes a path with blanks, as on a
// volume without short names) is passed as it is: a second pair would end
// the argument where the first begins.
std::wstring QuotedOption(const std::wstring& option);

} // namespace Main
