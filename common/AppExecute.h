// Unit AppExecute: starts a program as a new process, finds its windows,
// corrects how its window is shown and placed, and waits for its end while
// the caller's windows stay responsive.
#pragma once

#include <windows.h>

#include <string>

namespace AppExecute {

// The first visible top-level window without owner of the last started
// program; 0 when none was found.
extern HWND ExecMainWindow;
// The started program's top window when it differs from ExecMainWindow, else
// 0: the end of the GetParent chain of its first top-level window, or the
// window just below that end when the end is a "TApplication" window.
extern HWND ExecTopWindow;
// Set by the caller to end a pending end wait of ExecuteProgram; this unit
// only reads it.
extern bool ExecAbort;

// The system's answer to the creation of a process whose program asks for more
// rights than the caller has (ERROR_ELEVATION_REQUIRED, a name the MinGW
// headers lack).
constexpr DWORD ElevationRequired = 740;

// The program file and its parameters apart, for a start through the shell:
// the command line cannot be split again, its program path is not quoted.
struct ShellStart {
    std::wstring File;
    std::wstring Params;
};

// Starts CmdLine (its first token names the program) in folder Dir with the
// show command ShowCmd, the creation flags CreationFlags (a priority class),
// the placement PlaceMode (0 none, 1 position X/Y, 2 size Width/Height,
// 3 both; other values count as 0) and, with Wait, waits for its end.
// File-system redirection is off for the creation of the process alone.
// A program that asks for administrator rights cannot be created so; given
// AsShellStart, it is started through the shell instead (which asks the user
// for the rights) in Dir with ShowCmd, and waited for as any other where the
// shell hands its process back.
// Raises classlib::Exception "<CmdLine>を起動できません。" when it cannot start.
void ExecuteProgram(const std::wstring& CmdLine, const std::wstring& Dir, int ShowCmd, DWORD CreationFlags,
                    int PlaceMode, int X, int Y, int Width, int Height, bool Wait,
                    const ShellStart* AsShellStart = nullptr);

// Reads the calling process's own start-up information, from which both
// starts take what they hand on (GetStartupInfoW; a test may put another
// reader in its place).
extern decltype(&GetStartupInfoW) ReadOwnStartupInfo;

// The system calls of a start and of the window fix-up after it; tests put
// their own in place to see the order of the calls or to play what Windows
// does and this machine cannot (a program that asks for administrator rights,
// a window of higher rights that refuses to be moved).
struct StartCalls {
    decltype(&CreateProcessW) CreateProcess;
    decltype(&WaitForInputIdle) WaitForInputIdle;
    decltype(&ShowWindow) ShowWindow;
    decltype(&MoveWindow) MoveWindow;
};
extern StartCalls Calls;

// Starts CmdLine with what the caller's own start-up information may hand on
// and only records its windows in ExecMainWindow and ExecTopWindow.
// Redirection is off for the creation of the process alone. Raises as
// ExecuteProgram.
void ExecuteAndFindWindow(const std::wstring& CmdLine, const std::wstring& Dir);

// The first top-level window of the process, visible or not; 0 when none.
HWND FindProcessWindow(DWORD ProcessId);

} // namespace AppExecute
