// Where a window goes when it is centred on another window or on the screen.
// Windows keeps a dialog inside the work area of its monitor; our forms and
// boxes do the same, so that a window centred on one near a screen edge
// never opens with its title bar out of reach.
#pragma once

#include <windows.h>

namespace classlib {

// The top-left corner of a window of `size` centred on `over`, then moved as
// little as needed to lie inside `workArea`. A window larger than the work
// area keeps its top-left corner inside it: the title bar stays reachable.
POINT CentredPosition(SIZE size, const RECT& over, const RECT& workArea);

// The work area (the screen without the task bar) of the monitor that holds
// most of `area`, or of the nearest one when it lies on none.
RECT WorkAreaOf(const RECT& area);

// The work area of the primary monitor.
RECT PrimaryWorkArea();

// Moves the window, keeping its size, to the centre of `over` (screen
// coordinates), inside the work area of the monitor that `over` lies on.
void CentreWindowOn(HWND window, const RECT& over);

} // namespace classlib
