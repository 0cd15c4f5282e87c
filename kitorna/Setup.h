// Kitorna, the suite's setup program: registers the batch-file type, makes a
// shortcut to a batch file in the all users' Startup folder and opens that
// folder. It shows no window; its exit code tells the caller how it went.
//
//   Kitorna.exe /Reg          register ".kovrin" for Kovrin and Glintora
//   Kitorna.exe /Dir          open the all users' Startup folder
//   Kitorna.exe /SC "FILE"    shortcut to FILE in the all users' Startup folder
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace Kitorna {

enum ExitCode {
    Done = 0,
    Failed = 1,          // a registry write, the shortcut or the folder's opening failed
    BadCommandLine = 2,  // anything else than the three forms above; nothing changed
};

enum class Action { Reg, Dir, SC, Invalid };

struct Command {
    Action action = Action::Invalid;
    std::wstring FileName;   // the batch file of "/SC"
};

// Reads a whole command line (program path first, as GetCommandLineW gives
// it). The switches are compared without regard to letter case. "/SC" needs
// a full path to an existing file; anything else is Invalid.
Command ParseCommandLine(const std::wstring& commandLine);

// Runs the command line; answers the exit code.
int Run(const std::wstring& commandLine);

// Writes the file type under the all users' classes root when a first key
// can be created there, else under the current user's; then tells the shell.
// Kovrin and Glintora are looked for in programFolder (trailing "\").
int RegisterFileType(const std::wstring& programFolder, HKEY allUsersClasses, HKEY currentUserClasses);

// The all users' Startup folder with trailing "\": the "Common Startup"
// shell folder value, else the shell's own; empty when neither names an
// existing folder.
std::wstring CommonStartupFolder();

// Folder of the running Kitorna.exe with trailing "\"; the other programs
// lie beside it.
extern std::function<std::wstring()> ProgramFolder;
// Where "/SC" and "/Dir" find the all users' Startup folder: CommonStartupFolder;
// tests point it at a temporary folder.
extern std::function<std::wstring()> StartupFolder;
// Opens a folder through the shell; answers the shell's result (above 32 on
// success). Tests replace it so no window is left behind.
extern std::function<int(const std::wstring& folder)> OpenFolder;

} // namespace Kitorna
