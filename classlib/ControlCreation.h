// The child whose native window is being created: the rooms of Control share
// it, for a parent must answer that child before CreateWindowExW returns.
#pragma once

#include <windows.h>

namespace classlib {

class Control;

namespace detail {

extern Control* creatingChild;
extern UINT_PTR creatingId;

// A native window's own procedure, which the layer's stands in front of;
// nullptr for a window the layer does not stand in front of.
WNDPROC NativeProcedureOf(HWND hwnd);
// Calls that procedure (DefWindowProcW where there is none).
LRESULT CallNativeProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace detail

} // namespace classlib
