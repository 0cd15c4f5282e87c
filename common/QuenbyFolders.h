// Unit Quenby: where the shell folders lie, the suite's application-data
// folder, the system folder, shell starts and the Windows version tests.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace Quenby {

// The suite's folder in the user's roaming application data, with trailing
// "\"; set by CreateAppDataFolder(Name, false).
extern std::wstring AppDataFolder;
// The same below the application data for all users; set by
// CreateAppDataFolder(Name, true).
extern std::wstring CommonAppDataFolder;

// Where CreateAppDataFolder finds the folder it builds on, by special-folder
// index (1: the user's roaming application data, 3: all users'). It is
// GetSpecialFolderPath; tests point it at a temporary folder so the user's
// real application data is never touched.
extern std::function<std::wstring(int Index)> AppDataBaseFolder;

// The value of a user shell folder (index 0 to 10: Desktop, Favorites, Fonts,
// NetHood, Personal, Programs, Recent, SendTo, Start Menu, Startup, Templates)
// under HKEY_CURRENT_USER, followed by "\"; "\" alone when the value is
// missing, empty when the key does not open or the index is outside the table.
std::wstring GetUserShellFolder(int Index);
// The same for the common folders under HKEY_LOCAL_MACHINE (index 0 to 4:
// Common Desktop, Common Favorites, Common Programs, Common Start Menu, Common
// Startup). The key is opened with all access rights, so it opens only for a
// user who may write there.
std::wstring GetCommonShellFolder(int Index);

// A special folder without trailing "\" (index 0 to 5: documents, roaming
// application data, local application data, all users' application data,
// pictures, all users' documents); empty when the system cannot give it or
// the index is outside the table.
std::wstring GetSpecialFolderPath(int Index);

// Creates "<application data>\Quenby Project\<Name>" one level at a time and
// records it with trailing "\" in AppDataFolder (or CommonAppDataFolder).
// True when that folder exists afterwards; False, and nothing created or
// recorded, when the application-data folder itself is unknown.
bool CreateAppDataFolder(const std::wstring& Name, bool Common);

// The system folder with trailing "\"; empty when the system gives none.
std::wstring GetSystemDir();

// Opens FileName through the shell with its default verb, redirection in
// force. The shell's result: above 32 on success.
int ExecuteFile(HWND Wnd, const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                int ShowCmd);
// Starts FileName elevated ("runas"); True when the start was handed over.
bool RunAsAdmin(HWND Wnd, const std::wstring& FileName, const std::wstring& Params);

// Major version at least 6 / at least 5; asked of the system on every call.
bool IsVistaOrLater();
bool IsWin2000OrLater();

} // namespace Quenby
