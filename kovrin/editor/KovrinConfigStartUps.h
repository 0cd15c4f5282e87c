// The editor's commands that reach outside the document: the Startup folders
// and shortcuts, the file-type registration through the setup program
// Kitorna.exe, and the help file. Plain functions of the window handle and
// the values they need, so the editor window's menu handlers stay one line
// each and the work can be tried without the window.
#pragma once

#include "kovrin/components/MakeShortCut.h"

#include <windows.h>

#include <functional>
#include <string>

namespace KovrinConfig {

// Kovrin's own folder with trailing "\" (the running program's); the setup
// program and the help file lie there. Tests point it at a folder of theirs.
extern std::function<std::wstring()> KovrinFolder;
// Whether the system is Windows Vista or later (Quenby::IsVistaOrLater);
// tests replace it to walk the older road too.
extern std::function<bool()> VistaOrLater;
// Opens a file through the shell with a verb ("open" for the help file);
// tests replace it to see the exact call. The result is not looked at.
extern std::function<void(HWND owner, const std::wstring& verb, const std::wstring& file)> ShellOpen;

// Opens a folder in a window of the shell (its default action for a
// folder); tests replace it to see which folder, if any, would open.
extern std::function<void(HWND owner, const std::wstring& folder)> OpenFolder;

// Whether a Startup folder as the shell-folder look-up gives it is one to
// open or to write into: a full path of an existing folder.
bool IsStartupFolder(const std::wstring& folder);

// Kovrin's folder followed by "Kitorna.exe"; its existence is not tested.
std::wstring SetupProgramPath();
// Starts the setup program with the arguments: elevated ("runas") from Vista
// on, before that hidden with Kovrin's folder as working folder. Whatever
// happens is ignored.
void StartSetupProgram(HWND owner, const std::wstring& arguments);

// Whether the two shortcut items of the Startup menu are enabled: only for a
// named document with at least one row.
bool StartupShortcutsEnabled(const std::wstring& batchFileName, int rowCount);

// Opens the user's Startup folder when it exists.
void OpenUserStartup(HWND owner);
// Opens the all users' Startup folder: through the setup program ("/Dir")
// from Vista on, before that directly when it exists.
void OpenAllUsersStartup(HWND owner);
// Writes the shortcut to the batch file into the user's Startup folder
// ("<title>.lnk", replacing one of that name) when the folder exists.
void MakeUserStartupShortcut(MakeShortCut::TMakeShortCut& maker, const std::wstring& batchFileName);
// Has the setup program write that shortcut for all users: /SC "FILE".
void MakeAllUsersStartupShortcut(HWND owner, const std::wstring& batchFileName);

// Opens or creates the nine keys of the batch-file type under
// HKEY_CLASSES_ROOT (no value is written; a key that cannot be made is passed
// over), has the setup program write the registration ("/Reg") and tells the
// shell that associations changed.
void RegisterFileType(HWND owner);

// Opens the help file from Kovrin's own folder, whatever the current folder is.
void ShowHelp(HWND owner, const std::wstring& helpFile);

} // namespace KovrinConfig
