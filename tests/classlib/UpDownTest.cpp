// The up-down control: its arrow buttons and the Up and Down keys in the
// buddy step the position by the increment, wrap at both ends when asked, and
// tell which button stepped; from code the position stays in range silently.
#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "classlib/UpDown.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

using namespace classlib;

namespace {

// The form logs each arrow click in steps and writes the new position into the edit box, so tests
// can check both the value and which button stepped.
class SpeedForm : public Form {
public:
    // Each test chooses the wrap flag; the range is 0 to 9000, starting at 300 with steps of 100,
    // so one step up gives 400 and one step down gives 200.
    explicit SpeedForm(bool wrap) : Form({.caption = L"速度", .clientWidth = 200, .clientHeight = 60})
    {
        TXTSpeed.Create(*this, {.left = 10, .top = 10, .width = 50, .height = 21, .text = L"300"});
        UDSpeed.Create(*this, {.left = 60, .top = 10, .width = 35, .height = 21, .min = 0, .max = 9000,
                               .position = 300, .increment = 100, .wrap = wrap});
        // Making the edit the buddy lets the Up and Down keys typed in it step the control, as the
        // key test checks.
        UDSpeed.SetBuddy(TXTSpeed.Handle());
        // The handler copies the position into the edit itself, which is why the tests read L"400"
        // from the text after a step.
        UDSpeed.OnClick = [this](UDBtnType b) {
            steps.push_back(b);
            TXTSpeed.SetText(std::to_wstring(UDSpeed.Position()));
        };
        DoCreate();
        Show();
    }
    Edit TXTSpeed;
    UpDown UDSpeed;
    // Each OnClick call appends one entry, so the vector's size counts the steps taken.
    std::vector<UDBtnType> steps;
};

// Presses and releases an arrow of the control with the mouse.
void PressArrow(UpDown& ud, bool up)
{
    RECT r;
    GetClientRect(ud.Handle(), &r);
    // The point is the horizontal middle, and a quarter of the way down for the up arrow or three
    // quarters for the down arrow; a 35 by 21 client area would give x 17 and y 5 or 15.
    const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
    SendMessageW(ud.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(ud.Handle(), WM_LBUTTONUP, 0, at);
    // Pumping gives queued messages time to be handled before the caller checks the results.
    test::PumpFor(10);
}

TEST(UpDown, ArrowsStepByTheIncrementAndTellWhichButton)
{
    SpeedForm form(true);
    PressArrow(form.UDSpeed, true);
    EXPECT_EQ(form.UDSpeed.Position(), 400);
    EXPECT_EQ(form.TXTSpeed.Text(), L"400");
    PressArrow(form.UDSpeed, false);
    PressArrow(form.UDSpeed, false);
    EXPECT_EQ(form.UDSpeed.Position(), 200);
    // Next is recorded for the up arrow and Prev for the down arrow, in the order they were
    // pressed.
    EXPECT_EQ(form.steps, (std::vector<UDBtnType>{UDBtnType::Next, UDBtnType::Prev, UDBtnType::Prev}));
}

TEST(UpDown, WrapsAtBothEndsOrStopsThere)
{
    struct Case {
        bool wrap;
        int start;
        bool up;
        int expected;
    };
    // In the last two rows, 8950 plus 100 would be 9050, past 9000, so the press stops at 9000
    // instead of wrapping; likewise 50 minus 100 stops at 0.
    const Case cases[] = {
        {true, 9000, true, 0},
        {true, 0, false, 9000},
        {false, 9000, true, 9000},
        {false, 0, false, 0},
        {true, 8950, true, 9000},   // short of the end: stops at the end first
        {true, 50, false, 0},
    };
    for (const Case& c : cases) {
        SpeedForm form(c.wrap);
        form.UDSpeed.SetPosition(c.start);
        PressArrow(form.UDSpeed, c.up);
        EXPECT_EQ(form.UDSpeed.Position(), c.expected)
            << "wrap " << c.wrap << " from " << c.start << (c.up ? " up" : " down");
        // Only a real step is a click.
        EXPECT_EQ(form.steps.size(), c.start == c.expected ? 0u : 1u) << "from " << c.start;
    }
}

TEST(UpDown, UpAndDownKeysInTheFocusedBuddyStepIt)
{
    SpeedForm form(true);
    form.TXTSpeed.SetFocus();
    ASSERT_EQ(GetFocus(), form.TXTSpeed.Handle());
    // The key messages go to the focused edit rather than the up-down, so the step has to come
    // through the buddy link.
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_UP, 0);
    SendMessageW(GetFocus(), WM_KEYUP, VK_UP, 0);
    test::PumpFor(10);
    EXPECT_EQ(form.UDSpeed.Position(), 400);
    EXPECT_EQ(form.TXTSpeed.Text(), L"400");
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(GetFocus(), WM_KEYUP, VK_DOWN, 0);
    test::PumpFor(10);
    EXPECT_EQ(form.UDSpeed.Position(), 300);
    EXPECT_EQ(form.steps, (std::vector<UDBtnType>{UDBtnType::Next, UDBtnType::Prev}));
}

TEST(UpDown, PositionFromCodeStaysInRangeAndRaisesNothing)
{
    SpeedForm form(true);
    // 20000 is above the maximum of 9000 and -5 is below the minimum of 0, so each is pulled to
    // the nearer end.
    form.UDSpeed.SetPosition(20000);
    EXPECT_EQ(form.UDSpeed.Position(), 9000);
    form.UDSpeed.SetPosition(-5);
    EXPECT_EQ(form.UDSpeed.Position(), 0);
    form.UDSpeed.SetPosition(250);
    EXPECT_EQ(form.UDSpeed.Position(), 250);
    // Positions set from code never call OnClick, so steps stays empty.
    EXPECT_TRUE(form.steps.empty());
    EXPECT_EQ(form.UDSpeed.Buddy(), form.TXTSpeed.Handle());
    PressArrow(form.UDSpeed, true);
    // The arrow steps from 250, not from a multiple of 100, so one press up gives 350.
    EXPECT_EQ(form.UDSpeed.Position(), 350);
}

TEST(UpDown, DisabledControlDoesNotStep)
{
    SpeedForm form(true);
    form.UDSpeed.SetEnabled(false);
    PressArrow(form.UDSpeed, true);
    EXPECT_EQ(form.UDSpeed.Position(), 300);
    EXPECT_TRUE(form.steps.empty());
}

} // namespace
