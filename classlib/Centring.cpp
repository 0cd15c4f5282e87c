/*
 * Works out where a centred window goes, moved into a monitor's work area. CentreWindowOn ties the
 * pieces together: it measures the window, takes the work area of the monitor that `over` lies on,
 * and moves the window there without resizing, reordering or activating it.
 */
#include "classlib/Centring.h"

#include <algorithm>

namespace classlib {

namespace {

// The start of a span of `length` centred on [from, to), kept inside
// [low, high); its start wins when it cannot fit.
LONG CentredStart(LONG length, LONG from, LONG to, LONG low, LONG high)
{
    LONG start = from + (to - from - length) / 2;
    // Clamping to the low end comes last, so a span longer than the range starts at low. Example:
    // length 300 over [600,1000) in [0,800) gives 650, then min(650,500)=500, and max keeps 500.
    start = std::min(start, high - length);
    return std::max(start, low);
}

} // namespace

POINT CentredPosition(SIZE size, const RECT& over, const RECT& workArea)
{
    return {CentredStart(size.cx, over.left, over.right, workArea.left, workArea.right),
            CentredStart(size.cy, over.top, over.bottom, workArea.top, workArea.bottom)};
}

RECT WorkAreaOf(const RECT& area)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromRect(&area, MONITOR_DEFAULTTONEAREST), &info))
        return info.rcWork;
    return PrimaryWorkArea();
}

RECT PrimaryWorkArea()
{
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return area;
}

void CentreWindowOn(HWND window, const RECT& over)
{
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const POINT at =
        CentredPosition({bounds.right - bounds.left, bounds.bottom - bounds.top}, over, WorkAreaOf(over));
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace classlib
