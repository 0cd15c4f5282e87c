// Whether a text colour can be read on a background: the contrast ratio and
// the choice of the first colour that reaches it.
#include "classlib/Contrast.h"

#include <gtest/gtest.h>

#include <vector>

using namespace classlib;

namespace {

// Each ratio is checked within a range rather than for equality, since it is a floating-point
// value; swapping the two colours must give the same ratio, about 21 for black and white, and
// exactly 1.0 for a colour on itself.
TEST(Contrast, RatioOfKnownPairs)
{
    struct Case {
        const char* name;
        COLORREF a;
        COLORREF b;
        double low;
        double high;
    } cases[] = {
        {"black on white", RGB(0, 0, 0), RGB(255, 255, 255), 20.99, 21.01},
        {"white on black, the same", RGB(255, 255, 255), RGB(0, 0, 0), 20.99, 21.01},
        {"a colour on itself", RGB(12, 100, 200), RGB(12, 100, 200), 1.0, 1.0},
        {"light grey on a paler grey", RGB(224, 224, 224), RGB(245, 245, 245), 1.2, 1.25},
        {"link blue on a pale face", RGB(0, 102, 204), RGB(245, 245, 245), 5.0, 5.3},
        {"mid grey on white", RGB(118, 118, 118), RGB(255, 255, 255), 4.5, 4.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double ratio = ContrastRatio(c.a, c.b);
        EXPECT_GE(ratio, c.low);
        EXPECT_LE(ratio, c.high);
    }
}

// With the grey around 1.2 on the pale face and the blue above 5, the blue is taken even when it
// comes later in the list; when no choice reaches the threshold, RGB(200, 200, 200) is expected,
// the darkest of the three greys on the pale face and so the one with the highest ratio.
TEST(Contrast, ReadableOnTakesTheFirstThatReachesItElseTheClosest)
{
    const COLORREF pale = RGB(245, 245, 245);
    const COLORREF grey = RGB(224, 224, 224);
    const COLORREF blue = RGB(0, 102, 204);
    const COLORREF black = RGB(0, 0, 0);
    struct Case {
        const char* name;
        COLORREF background;
        std::vector<COLORREF> choices;
        COLORREF expected;
    } cases[] = {
        {"the first reaches it", pale, {blue, black}, blue},
        {"the first is too faint", pale, {grey, blue, black}, blue},
        {"only the last reaches it", RGB(0, 0, 0), {RGB(0, 0, 128), RGB(0, 0, 255), RGB(255, 255, 255)},
         RGB(255, 255, 255)},
        {"none reaches it: the closest", pale, {grey, RGB(200, 200, 200), RGB(230, 230, 230)}, RGB(200, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadableOn(c.background, c.choices), c.expected);
    }
}

} // namespace
