// Unit Wow64: switches 64-bit file-system redirection off around single file
// calls of a 32-bit process on 64-bit Windows, and offers the existence tests
// made so, and the icon and shell-start operations that test their file so
// and hand the shell a name it reaches with redirection in force. On 32-bit
// Windows, in a 64-bit process and before InitWow64Redirection every switch
// does nothing and the operations behave as their plain counterparts.
#pragma once

#include "common/QuenbyIcons.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace Wow64 {

// The process runs under WOW64 (set by CheckWow64Process).
extern bool IsWow64;
// What the system's disable call stores and the revert call takes back. One
// for the whole process (user-interface thread only), kept by the outermost
// bracket.
extern PVOID Wow64OldValue;
// How many switch-off brackets are open. A bracket can open inside another
// one (a caller's bracket around several file calls that each bracket
// themselves); only the outermost disable and revert reach the system, so the
// inner one can neither overwrite the saved state nor switch redirection back
// on under the outer one.
extern int RedirectionDepth;

// The system's entry points. They are looked up at run time, so a system
// without them leaves the switch inactive instead of refusing to start the
// program; tests replace them with fakes.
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
// Switches redirection off for the calling thread (under WOW64 only); inside
// an open bracket it only counts.
void DisableWow64Redirection();
// Closes the innermost bracket; the outermost restores the state that its
// disable saved. Without an open bracket it does nothing.
void RevertWow64Redirection();

// Redirection off from construction to destruction, so it comes back on also
// when the work in between raises.
class RedirectionOff {
public:
    RedirectionOff() { DisableWow64Redirection(); }
    ~RedirectionOff() { RevertWow64Redirection(); }
    RedirectionOff(const RedirectionOff&) = delete;
    RedirectionOff& operator=(const RedirectionOff&) = delete;
};

// Redirection as it was before the open brackets, from construction to
// destruction; then the brackets' state again. For work inside a bracket that
// is no file call: a message loop there runs every handler, and with
// redirection off the libraries they load (the shell's handlers, COM servers,
// delay-loaded functions) would be looked for among the 64-bit system files,
// a failure that lasts after redirection is back. Brackets opened inside count
// afresh.
class RedirectionSuspended {
public:
    RedirectionSuspended();
    ~RedirectionSuspended();
    RedirectionSuspended(const RedirectionSuspended&) = delete;
    RedirectionSuspended& operator=(const RedirectionSuspended&) = delete;

private:
    int depth_;
};

// This unit's own drive-ready tests: the same answers as Quenby's IsDriveReady
// and IsPathDriveReady, never a system box for an empty drive.
bool Wow64IsDriveReady(wchar_t C);
bool Wow64IsPathDriveReady(const std::wstring& Path);

// The shell's calls, replaceable by tests. They load handlers and libraries
// of their own, so they run with redirection in force and are given a file of
// the system folder by ShellPath where this process reads or starts it.
struct ShellCalls {
    decltype(&ShellExecuteW) Execute;
    decltype(&ShellExecuteExW) ExecuteEx;
    decltype(&SHGetFileInfoW) FileInfo;
    decltype(&ExtractAssociatedIconW) AssociatedIcon;
    decltype(&ExtractIconW) Icon;
};
extern ShellCalls Shell;

// The name under which a call with redirection in force reaches the file that
// Path names with redirection off: under WOW64 (Windows Vista or later) a path
// in the system folder goes through its alias "Sysnative" beside it; every
// other path comes back as it is.
std::wstring ShellPath(const std::wstring& Path);

// What the icon calls may be given for a file, found out with redirection
// off: the state of the file as an icon source and the path to hand them (the
// short form of a usable file whose path is too long for them, else the name
// as given), already passed through ShellPath.
struct IconCallTarget {
    Quenby::IconSource Source;
    std::wstring Path;
};
IconCallTarget ExamineIconCallTarget(const std::wstring& FileName);

// The file tests below run in a bracket of their own: redirection off, and
// back to what it was afterwards (still off inside a caller's bracket). The
// icon and shell operations switch it off only for their file tests. Icon
// handles returned belong to the caller. The icon calls are given a file only
// after Quenby::ExamineIconSource found it usable (a damaged icon file can
// crash them), and a path too long for them as its short form; a text longer
// than a path (Quenby::FitsShellPath) that names no file never reaches the
// shell.

// The icon of that index of an executable, library or icon file; Index -1
// gives the number of icons in the file instead (as the handle's value).
// Nothing (0 icons) for a file that is not a usable icon source.
HICON Wow64ExtractIcon(const std::wstring& FileName, int Index);
// The icon of that index of the file, or of its associated program. The
// system's write-back of a path and index never reaches the caller. Nothing
// for a file that is not a usable icon source.
HICON Wow64ExtractAssociatedIcon(const std::wstring& FileName, WORD Index);
// The shell's large icon of the file; icon 30 of the system's Shell32.dll
// when the shell has none (a missing file or a name too long, for instance).
// A file that is not a usable icon source gets the standard icon of its
// type, unread.
HICON Wow64GetFileIcon(const std::wstring& FileName);
// The drive of Path is ready and Path is an existing folder / file.
bool Wow64DirectoryExists(const std::wstring& Path);
bool Wow64FileExists(const std::wstring& Path);
// Opens FileName through the shell with its default verb; the shell's result,
// above 32 on success. Texts of any length are passed whole. Only a program
// file goes through ShellPath: a document, a folder and the working folder
// reach the program that opens them by name, and "Sysnative" names nothing
// for a 64-bit program.
int Wow64ExecuteFile(HWND Wnd, const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                     int ShowCmd);
// The same with the application's main form as owner window.
int Wow64ExecuteFileMain(const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                         int ShowCmd);

// What a shell start that keeps the new process gives: whether the shell
// started the file, and the handle of the process it started, which the
// caller closes (none where the shell handed the file to a running program).
struct ShellProcess {
    bool Started = false;
    HANDLE Process = nullptr;
};
// Opens FileName as Wow64ExecuteFileMain does and keeps the process started.
ShellProcess Wow64ExecuteFileMainProcess(const std::wstring& FileName, const std::wstring& Params,
                                         const std::wstring& Dir, int ShowCmd);

} // namespace Wow64
