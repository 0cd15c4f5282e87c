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

// Starts CmdLine (its first token names the program) in folder Dir with the
// show command ShowCmd, the creation flags CreationFlags (a priority class),
// the placement PlaceMode (0 none, 1 position X/Y, 2 size Width/Height,
// 3 both; other values count as 0) and, with Wait, waits for its end.
// Raises classlib::Exception "<CmdLine>を起動できません。" when it cannot start.
void ExecuteProgram(const std::wstring& CmdLine, const std::wstring& Dir, int ShowCmd, DWORD CreationFlags,
                    int PlaceMode, int X, int Y, int Width, int Height, bool Wait);

// Reads the calling process's own start-up information, from which both
// starts take what they hand on (GetStartupInfoW; a test may put another
// reader in its place).
extern decltype(&GetStartupInfoW) ReadOwnStartupInfo;

// Starts CmdLine with the caller's own start-up information and only records
// its windows in ExecMainWindow and ExecTopWindow. Raises as ExecuteProgram.
void ExecuteAndFindWindow(const std::wstring& CmdLine, const std::wstring& Dir);

// The first top-level window of the process, visible or not; 0 when none.
HWND FindProcessWindow(DWORD ProcessId);

} // namespace AppExecute
