// Centred forms: on the main form or the screen, and always inside the work
// area of the monitor they are centred on, as Windows keeps its dialogs.
#include "classlib/Application.h"
#include "classlib/Centring.h"
#include "classlib/Form.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace classlib;

namespace {

TEST(Centring, CentredPositionStaysInsideTheWorkArea)
{
    const RECT work{0, 0, 1280, 1000};
    struct Case {
        const char* name;
        SIZE size;
        RECT over;
        POINT expected;
    } cases[] = {
        {"room on every side", {200, 100}, {100, 200, 500, 500}, {200, 300}},
        {"owner at the top-left corner", {740, 600}, {1, 1, 641, 481}, {0, 0}},
        {"owner beyond the left and top edges", {300, 200}, {-500, -400, -100, -100}, {0, 0}},
        {"owner at the bottom-right corner", {740, 600}, {1000, 800, 1280, 1000}, {540, 400}},
        {"owner beyond the right and bottom edges", {300, 200}, {1500, 1200, 1900, 1500}, {980, 800}},
        {"wider and taller than the work area", {1400, 1100}, {100, 100, 300, 300}, {0, 0}},
        {"owner smaller than the window, centred", {400, 300}, {500, 400, 600, 500}, {350, 300}},
        {"the whole work area", {400, 300}, work, {440, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = CentredPosition(c.size, c.over, work);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
    // A work area that does not start at 0 (a task bar at the top or left,
    // or a second monitor) is kept to as well.
    const RECT second{1280, 40, 2560, 1024};
    const POINT at = CentredPosition({300, 200}, {1281, 41, 1381, 101}, second);
    EXPECT_EQ(at.x, 1280);
    EXPECT_EQ(at.y, 40);
}

class CentredForm : public Form {
public:
    explicit CentredForm(FormPosition position, int width = 500, int height = 400)
        : Form({.caption = L"中央", .clientWidth = width, .clientHeight = height,
                .border = BorderStyle::Dialog, .position = position})
    {
        DoCreate();
    }
};

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT Bounds(const Form& form)
{
    RECT r{};
    GetWindowRect(form.Handle(), &r);
    return r;
}

// The main form placed at each place a user may leave it; the form centred on
// it always opens wholly on the screen, centred where there is room.
TEST(Centring, AFormCentredOnTheMainFormStaysOnTheScreen)
{
    const RECT work = PrimaryWorkArea();
    struct Case {
        const char* name;
        RECT main;
        bool centred;   // there is room to centre it exactly
    } cases[] = {
        {"main form at (1,1)", {1, 1, 401, 301}, false},
        {"main form in the middle", {work.right / 2 - 300, work.bottom / 2 - 250, work.right / 2 + 300,
                                     work.bottom / 2 + 250}, true},
        {"main form at the bottom-right corner", {work.right - 300, work.bottom - 200, work.right, work.bottom},
         false},
        {"main form partly off the left edge", {-200, 100, 200, 700}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto main = std::make_unique<CentredForm>(FormPosition::Designed);
        App().SetMainForm(*main);
        main->SetBounds(c.main.left, c.main.top, c.main.right - c.main.left, c.main.bottom - c.main.top);
        main->Show();
        CentredForm dialog(FormPosition::MainFormCenter);
        dialog.Show();
        const RECT r = Bounds(dialog);
        EXPECT_TRUE(Inside(r, work)) << "the form opened at (" << r.left << "," << r.top << ")-(" << r.right
                                     << "," << r.bottom << ")";
        if (c.centred) {
            EXPECT_NEAR((r.left + r.right) / 2, (c.main.left + c.main.right) / 2, 1);
            EXPECT_NEAR((r.top + r.bottom) / 2, (c.main.top + c.main.bottom) / 2, 1);
        }
        dialog.Hide();
        main->Hide();
    }
}

// A minimised main form has no place to centre on: the work area serves.
TEST(Centring, AMinimisedMainFormLeavesTheFormCentredOnTheWorkArea)
{
    const RECT work = PrimaryWorkArea();
    CentredForm main(FormPosition::Designed);
    App().SetMainForm(main);
    main.SetBounds(1, 1, 400, 300);
    main.Show();
    main.SetWindowState(WindowState::Minimized);
    ASSERT_TRUE(test::PumpUntil([&] { return IsIconic(main.Handle()) != FALSE; }, 5000))
        << "the main form was not minimised";
    CentredForm dialog(FormPosition::MainFormCenter);
    dialog.Show();
    const RECT r = Bounds(dialog);
    EXPECT_NEAR((r.left + r.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, (work.top + work.bottom) / 2, 1);
    dialog.Hide();
    main.SetWindowState(WindowState::Normal);
    main.Hide();
}

// A form larger than the screen keeps its title bar on it.
TEST(Centring, AFormLargerThanTheScreenKeepsItsTitleBarOnIt)
{
    const RECT work = PrimaryWorkArea();
    CentredForm dialog(FormPosition::ScreenCenter, work.right - work.left + 200, work.bottom - work.top + 200);
    dialog.Show();
    const RECT r = Bounds(dialog);
    EXPECT_EQ(r.left, work.left);
    EXPECT_EQ(r.top, work.top);
    dialog.Hide();
}

} // namespace
