// The child whose native window is being created: the rooms of Control share
// it, for a parent must answer that child before CreateWindowExW returns.
#pragma once

#include <windows.h>

namespace classlib {

class Control;

namespace detail {

extern Control* creatingChild;
extern UINT_PTR creatingId;

} // namespace detail

} // namespace classlib
