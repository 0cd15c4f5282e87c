// Shortening of a path text so that it fits a width on a device context, the
// way the runner shows program paths and the batch file's name: the part after
// the last "\" always stays whole, a leading drive stays as long as it can, and
// folders are replaced from the left by "..." until the text fits.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace classlib {

// Width of a text in pixels; the caller decides how it is measured.
using TextWidthFn = std::function<int(const std::wstring&)>;

std::wstring MinimizeName(const std::wstring& path, const TextWidthFn& width, int maxWidth);
// The same, measured with the font of a window (a list box, a status bar).
std::wstring MinimizeNameForWindow(const std::wstring& path, HWND window, int maxWidth);

} // namespace classlib
