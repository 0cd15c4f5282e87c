// Icons drawn in code, so that pictures follow the size asked for and need no
// resource files.
#pragma once

#include <windows.h>

#include <functional>

namespace classlib {

// `draw` paints on a width x height surface first filled with `key`; every
// pixel left in the key colour becomes transparent, every other one opaque.
// The caller owns the icon; nullptr when the system refuses the bitmap.
HICON DrawnIcon(int width, int height, COLORREF key, const std::function<void(HDC)>& draw);

} // namespace classlib
