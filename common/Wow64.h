// Unit Wow64: switches 64-bit file-system redirection off around single
// operations of a 32-bit process on 64-bit Windows, and offers the icon,
// existence and shell-start operations that need it in that form. On 32-bit
// Windows, in a 64-bit process and before InitWow64Redirection every switch
// does nothing and the operations behave as their plain counterparts.
#pragma once

#include <windows.h>

#include <string>

namespace Wow64 {

// The process runs under WOW64 (set by CheckWow64Process).
extern bool IsWow64;
// What the system's disable call stores and the revert call takes back. One
// for the whole process: switch-off brackets do not nest.
extern PVOID Wow64OldValue;

// The system's entry points. They are looked up at run time (most systems of
// the suite's age lack some of them); tests replace them with fakes.
using IsWow64ProcessFunc = BOOL(WINAPI*)(HANDLE process, PBOOL wow64);
using DisableRedirectionFunc = BOOL(WINAPI*)(PVOID* oldValue);
using EnableRedirectionFunc = BOOLEAN(WINAPI*)(BOOLEAN enable);
using RevertRedirectionFunc = BOOL(WINAPI*)(PVOID oldValue);
extern DisableRedirectionFunc Wow64DisableFunc;  // "Wow64DisableWow64FsRedirection"
extern EnableRedirectionFunc Wow64EnableFunc;    // "Wow64EnableWow64FsRedirection": looked up, never called
extern RevertRedirectionFunc Wow64RevertFunc;    // "Wow64RevertWow64FsRedirection"

// How the unit finds an entry point by name and the Windows version; plain
// GetProcAddress and GetVersionExW, replaceable by tests.
using ProcLookup = FARPROC (*)(HMODULE module, const char* name);
using VersionQuery = bool (*)(DWORD& major, DWORD& minor);
extern ProcLookup LookUpProc;
extern VersionQuery QueryWindowsVersion;

// Sets and returns IsWow64: the system's "IsWow64Process" answer, or, where
// the system lacks that function, whether Windows is version 5.2 or later.
bool CheckWow64Process();
// CheckWow64Process, then, under WOW64 only, the look-up of the three
// redirection functions of the system folder's Kernel32.dll.
void InitWow64Redirection();
// Switches redirection off for the calling thread (under WOW64 only).
void DisableWow64Redirection();
// Restores the state saved by the last DisableWow64Redirection.
void RevertWow64Redirection();

// This unit's own drive-ready tests: the same answers as Quenby's IsDriveReady
// and IsPathDriveReady, never a system box for an empty drive.
bool Wow64IsDriveReady(wchar_t C);
bool Wow64IsPathDriveReady(const std::wstring& Path);

// Each of the following runs with redirection switched off and back on
// afterwards; callers must not call them inside a bracket of their own.
// Icon handles returned belong to the caller.

// The icon of that index of an executable, library or icon file; Index -1
// gives the number of icons in the file instead (as the handle's value).
HICON Wow64ExtractIcon(const std::wstring& FileName, int Index);
// The icon of that index of the file, or of its associated program. The
// system's write-back of a path and index never reaches the caller.
HICON Wow64ExtractAssociatedIcon(const std::wstring& FileName, WORD Index);
// The shell's large icon of the file; icon 30 of the system's Shell32.dll
// when the shell has none (a missing file, for instance).
HICON Wow64GetFileIcon(const std::wstring& FileName);
// The drive of Path is ready and Path is an existing folder / file.
bool Wow64DirectoryExists(const std::wstring& Path);
bool Wow64FileExists(const std::wstring& Path);
// Opens FileName through the shell with its default verb; the shell's result,
// above 32 on success. Texts of any length are passed whole.
int Wow64ExecuteFile(HWND Wnd, const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                     int ShowCmd);
// The same with the application's main form as owner window.
int Wow64ExecuteFileMain(const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                         int ShowCmd);

} // namespace Wow64
