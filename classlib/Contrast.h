// Whether a text colour can be read on a background: the contrast ratio of
// the two colours' relative luminances, (lighter + 0.05) / (darker + 0.05),
// from 1 (the same) to 21 (black on white), as the usual accessibility rule
// measures it. Text of normal size wants at least 4.5.
#pragma once

#include <windows.h>

#include <vector>

namespace classlib {

constexpr double ReadableTextContrast = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(COLORREF color);

double ContrastRatio(COLORREF a, COLORREF b);

// The first of the choices that reaches the contrast on the background; when
// none does, the one with the highest contrast (the first of equals).
COLORREF ReadableOn(COLORREF background, const std::vector<COLORREF>& choices,
                    double minimum = ReadableTextContrast);

} // namespace classlib
