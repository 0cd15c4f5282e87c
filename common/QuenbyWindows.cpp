/*
 * Places, raises and measures windows. ForceForegroundWindow first tries shared input with the
 * foreground thread and then briefly clears the foreground lock time-out. PositionBox computes a
 * box from an area and the window's current bounds for a numbered position. MoveWindowToPosition
 * uses the primary work area, while MoveWindowToScreenPosition first widens that area by the
 * taskbar through GetTaskbarEdge and WidenAreaByTaskbar. GetWindowRectEx rejects minimised
 * windows, so no minimised window is ever moved, and EnsureWindowOnScreen centres a window that
 * lies entirely off every monitor.
 */
#include "common/QuenbyWindows.h"

#include "classlib/TextMeasure.h"

#include <algorithm>
#include <string>

namespace Quenby {

namespace {

// Where the system parks minimised top-level windows.
constexpr LONG MinimisedParking = -32000;

// LB_GETTEXTLEN excludes the NUL, hence the extra slot; an error (negative) or a zero length gives
// empty text.
std::wstring ListBoxItemText(HWND listBox, int index)
{
    LRESULT length = SendMessageW(listBox, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied = SendMessageW(listBox, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    // Trims to the characters actually copied, so the NUL slot does not stay in the string.
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

// Sets the system's foreground lock time-out, telling every window.
void SetForegroundLockTimeout(DWORD ms)
{
    // The time-out travels in the pointer argument itself, not behind a pointer.
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(static_cast<UINT_PTR>(ms)),
                          SPIF_SENDCHANGE);
}

// Foreground through the input of the foreground window's thread: the system
// lets a thread that shares the foreground thread's input take the foreground.
bool ForegroundByAttachedInput(HWND wnd)
{
    DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    DWORD windowThread = GetWindowThreadProcessId(wnd, nullptr);
    // If attaching fails, the caller falls back to clearing the foreground lock time-out.
    if (!AttachThreadInput(windowThread, foregroundThread, TRUE))
        return false;
    BringWindowToTop(wnd);
    SetForegroundWindow(wnd);
    // Detaches straight after the calls so the two threads stop sharing input state.
    AttachThreadInput(windowThread, foregroundThread, FALSE);
    return GetForegroundWindow() == wnd;
}

// Foreground with the foreground lock time-out at 0 for the moment of the call.
void ForegroundWithoutLock(HWND wnd)
{
    DWORD saved = 0;
    // The user's time-out is saved first so it can be restored after the zeroed moment.
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &saved, 0);
    SetForegroundLockTimeout(0);
    BringWindowToTop(wnd);
    SetForegroundWindow(wnd);
    SetForegroundLockTimeout(saved);
}

RECT PrimaryWorkArea()
{
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return area;
}

// False when the window's bounds cannot be read (it is then not moved), else
// whether the move succeeded.
bool MoveWindowWithin(HWND wnd, const RECT& area, int positionNo, bool screenCentre)
{
    WindowBox current;
    if (!GetWindowBounds(wnd, current.Left, current.Top, current.Width, current.Height))
        return false;
    WindowBox target = PositionBox(area, current, positionNo, screenCentre);
    return MoveWindow(wnd, target.Left, target.Top, target.Width, target.Height, TRUE) != FALSE;
}

bool OnAMonitor(int x, int y) { return MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONULL) != nullptr; }

} // namespace

bool SetWindowTopMost(HWND Wnd, bool TopMost)
{
    return SetWindowPos(Wnd, TopMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW) != FALSE;
}

void SetListBoxExtent(HWND ListBox)
{
    int widest = 0;
    {
        // The block ends the measure object's life before the extent message is sent.
        classlib::TextMeasure measure(ListBox);
        LRESULT count = SendMessageW(ListBox, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i)
            widest = std::max(widest, measure.Width(ListBoxItemText(ListBox, i)));
    }
    // The widest width is doubled: text 150 pixels wide gives an extent of 300.
    SendMessageW(ListBox, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest) * 2, 0);
}

bool ForceForegroundWindow(HWND Wnd)
{
    // Already in the foreground: nothing is attached and no system setting changes.
    if (GetForegroundWindow() == Wnd)
        return true;
    // The programs need Windows 7 or later, where the foreground lock always
    // exists: try the shared input first, then the lock time-out.
    if (!ForegroundByAttachedInput(Wnd))
        ForegroundWithoutLock(Wnd);
    return GetForegroundWindow() == Wnd;
}

bool GetWindowRectEx(HWND Wnd, RECT& Rect)
{
    if (!GetWindowRect(Wnd, &Rect))
        return false;
    // A window at -32000 on both coordinates is a parked minimised window and gives no usable
    // rectangle.
    if (Rect.left == MinimisedParking && Rect.top == MinimisedParking)
        return false;
    // Not every system parks minimised windows at the same place (Wine without
    // a window manager puts them at the bottom-left of the screen).
    return !IsIconic(Wnd);
}

bool GetWindowBounds(HWND Wnd, int& Left, int& Top, int& Width, int& Height)
{
    RECT r;
    if (!GetWindowRectEx(Wnd, r))
        return false;
    Left = r.left;
    Top = r.top;
    Width = r.right - r.left;
    Height = r.bottom - r.top;
    return true;
}

HWND WindowFromCursor()
{
    POINT p;
    if (!GetCursorPos(&p))
        return nullptr;
    return WindowFromPoint(p);
}

HWND GetCaptionWindow(HWND Wnd)
{
    constexpr LONG visibleWithCaption = WS_VISIBLE | WS_CAPTION;
    HWND current = Wnd;
    for (;;) {
        HWND parent = GetParent(current);
        // Climbs parents until a window is both visible and captioned, or has no parent. For a
        // button inside a visible dialog with a caption, the dialog comes back.
        if (!parent || (GetWindowLongW(current, GWL_STYLE) & visibleWithCaption) == visibleWithCaption)
            return current;
        current = parent;
    }
}

int TaskbarEdgeFromAnswer(bool Answered, const APPBARDATA& Data, RECT& Rect)
{
    // An unanswered query zeroes Rect; an unknown uEdge still copies rc but gives EdgeNone.
    if (!Answered) {
        Rect = RECT{};
        return EdgeNone;
    }
    Rect = Data.rc;
    switch (Data.uEdge) {
    case ABE_LEFT: return EdgeLeft;
    case ABE_TOP: return EdgeTop;
    case ABE_RIGHT: return EdgeRight;
    case ABE_BOTTOM: return EdgeBottom;
    default: return EdgeNone;
    }
}

int GetTaskbarEdge(RECT& Rect)
{
    APPBARDATA data{};
    data.cbSize = sizeof data;
    bool answered = SHAppBarMessage(ABM_GETTASKBARPOS, &data) != 0;
    return TaskbarEdgeFromAnswer(answered, data, Rect);
}

WindowBox PositionBox(const RECT& Area, const WindowBox& Current, int PositionNo, bool ScreenCentre)
{
    const int WL = Area.left, WT = Area.top, WR = Area.right, WB = Area.bottom;
    const int X = Current.Left, Y = Current.Top, W = Current.Width, H = Current.Height;
    // 0 is full height, 1 full width, 2 and 3 top and bottom, 4 and 5 left and right, 6 to 9 the
    // corners, and 10 the centre. Any other number keeps the box. In area 0,0,1920,1040, a 300 by
    // 200 box at position 9 gets left 1620 and top 840.
    switch (PositionNo) {
    case 0: return {X, WT, W, WB - WT};
    case 1: return {WL, Y, WR - WL, H};
    case 2: return {X, WT, W, H};
    case 3: return {X, WB - H, W, H};
    case 4: return {WL, Y, W, H};
    case 5: return {WR - W, Y, W, H};
    case 6: return {WL, WT, W, H};
    case 7: return {WR - W, WT, W, H};
    case 8: return {WL, WB - H, W, H};
    case 9: return {WR - W, WB - H, W, H};
    // With area top 40, bottom 1080 and height 200, the plain form gives top (1080+40-200)/2 =
    // 460, while ScreenCentre gives 440.
    case 10:
        // The centre is taken from the screen's left edge, not from WL.
        return ScreenCentre ? WindowBox{(WR - W) / 2, (WB - H) / 2, W, H}
                            : WindowBox{(WR - W) / 2, (WB + WT - H) / 2, W, H};
    case 11: return {WL, WT, WR, WB / 2};
    case 12: return {WL, WB / 2, WR, WB / 2};
    case 13: return {WL, WT, WR / 2, WB - WT};
    case 14: return {WR / 2, WT, WR / 2, WB - WT};
    default: return Current;
    }
}

RECT WidenAreaByTaskbar(const RECT& WorkArea, const RECT& Taskbar, int Edge)
{
    RECT area = WorkArea;
    switch (Edge) {
    // A top taskbar moves the top up by the taskbar's bottom coordinate; a bottom taskbar adds its
    // height. For example, a work area ending at 1040 with a taskbar from 1040 to 1080 ends at
    // 1080.
    case EdgeTop: area.top -= Taskbar.bottom; break;
    case EdgeBottom: area.bottom += Taskbar.bottom - Taskbar.top; break;
    case EdgeLeft: area.left -= Taskbar.right; break;
    case EdgeRight: area.right += Taskbar.right - Taskbar.left; break;
    default: break;
    }
    return area;
}

void MoveWindowToPosition(HWND Wnd, int PositionNo)
{
    // The result of the move is dropped.
    MoveWindowWithin(Wnd, PrimaryWorkArea(), PositionNo, false);
}

bool MoveWindowToScreenPosition(HWND Wnd, int PositionNo)
{
    RECT taskbar;
    int edge = GetTaskbarEdge(taskbar);
    RECT area = WidenAreaByTaskbar(PrimaryWorkArea(), taskbar, edge);
    return MoveWindowWithin(Wnd, area, PositionNo, true);
}

bool IsRectOffScreen(int X, int Y, int Width, int Height)
{
    // The rectangle is off screen only when all five points, the four corners and the centre, lie
    // on no monitor.
    return !OnAMonitor(X, Y) && !OnAMonitor(X + Width, Y + Height) && !OnAMonitor(X + Width, Y) &&
           !OnAMonitor(X, Y + Height) && !OnAMonitor(X + Width / 2, Y + Height / 2);
}

void EnsureWindowOnScreen(HWND Wnd)
{
    // A maximised window is left where it is.
    if (IsZoomed(Wnd))
        return;
    int x = 0, y = 0, w = 0, h = 0;
    // When the bounds cannot be read, the move is still asked for, but MoveWindowWithin reads them
    // again, fails and leaves the window in place.
    if (!GetWindowBounds(Wnd, x, y, w, h) || IsRectOffScreen(x, y, w, h))
        MoveWindowToScreenPosition(Wnd, 10);
}

} // namespace Quenby
