/*
 * Computes sRGB relative luminance and contrast ratios. It picks a text colour by walking the
 * candidates in order and stopping at the first one that reaches the minimum.
 */
#include "classlib/Contrast.h"

#include <algorithm>
#include <cmath>

namespace classlib {

namespace {

double Linear(BYTE channel)
{
    const double c = channel / 255.0;
    // This is the sRGB decoding: small channel values are linear and the rest follow the 2.4 power
    // curve, so 128 gives about 0.216.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(COLORREF color)
{
    return 0.2126 * Linear(GetRValue(color)) + 0.7152 * Linear(GetGValue(color)) + 0.0722 * Linear(GetBValue(color));
}

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ReadableOn(COLORREF background, const std::vector<COLORREF>& choices, double minimum)
{
    // With no choices the result is black.
    COLORREF best = choices.empty() ? RGB(0, 0, 0) : choices.front();
    double bestRatio = 0;
    for (COLORREF choice : choices) {
        const double ratio = ContrastRatio(choice, background);
        if (ratio >= minimum)
            return choice;
        if (ratio > bestRatio) {
            best = choice;
            bestRatio = ratio;
        }
    }
    return best;
}

} // namespace classlib
