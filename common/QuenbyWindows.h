// Window placement and foreground helpers of unit Quenby. They work on window
// handles, keep no state and report nothing: an invalid or minimised window
// makes the rectangle read fail and the placement helpers then change nothing.
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace Quenby {

// A window's left, top, width and height in screen pixels.
struct WindowBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const WindowBox&) const = default;
};

// Puts the window into or out of the topmost band and shows it; whether the
// system accepted the change.
bool SetWindowTopMost(HWND Wnd, bool TopMost);
// Lets the list box scroll horizontally to its longest line: the horizontal
// extent becomes twice the widest item text in the list box's font (0 for an
// empty list).
void SetListBoxExtent(HWND ListBox);
// Brings the window to the foreground even against the system's foreground
// lock; whether it is the foreground window afterwards.
bool ForceForegroundWindow(HWND Wnd);

// The window's rectangle. False when it cannot be read or the window is
// minimised (parked at -32000, -32000 or reported iconic); Rect is filled
// whenever the system fills it.
bool GetWindowRectEx(HWND Wnd, RECT& Rect);
// GetWindowRectEx as left, top, width and height; on false the outputs keep
// their values.
bool GetWindowBounds(HWND Wnd, int& Left, int& Top, int& Width, int& Height);

// The window under the mouse cursor, 0 when none.
HWND WindowFromCursor();
// Wnd or its first ancestor that is visible with a caption; the top of the
// parent chain when none is.
HWND GetCaptionWindow(HWND Wnd);

// Taskbar edge codes of GetTaskbarEdge.
enum TaskbarEdge : int { EdgeNone = -1, EdgeTop = 0, EdgeBottom = 1, EdgeLeft = 2, EdgeRight = 3 };
// The taskbar's rectangle and the screen edge it sits at. When the shell does
// not answer, Rect is empty and the edge is EdgeNone.
int GetTaskbarEdge(RECT& Rect);
// The edge code for the shell's answer to ABM_GETTASKBARPOS (answered: the
// message's result, Data: the record it filled).
int TaskbarEdgeFromAnswer(bool Answered, const APPBARDATA& Data, RECT& Rect);

// Moves the window to one of the fifteen positions (0 to 14) of the primary
// monitor's work area; any other number keeps its rectangle. A minimised
// window stays where it is.
void MoveWindowToPosition(HWND Wnd, int PositionNo);
// As MoveWindowToPosition within the work area widened by the taskbar, with
// its own centre; whether the move was made.
bool MoveWindowToScreenPosition(HWND Wnd, int PositionNo);
// Centres a window that lies on no monitor; maximised windows and windows with
// any corner or their centre on a monitor stay where they are.
void EnsureWindowOnScreen(HWND Wnd);
// Whether none of the rectangle's corners nor its centre lies on a monitor.
bool IsRectOffScreen(int X, int Y, int Width, int Height);

// The computations behind the moves, for a given area:
// the rectangle of position PositionNo for a window now at Current. The two
// move functions centre differently (position 10): ScreenCentre selects the
// centre of MoveWindowToScreenPosition.
WindowBox PositionBox(const RECT& Area, const WindowBox& Current, int PositionNo, bool ScreenCentre);
// The work area widened by the taskbar at the given edge.
RECT WidenAreaByTaskbar(const RECT& WorkArea, const RECT& Taskbar, int Edge);

} // namespace Quenby
