// Where the keyboard focus goes: speed buttons never take it, and a focused
// control that is disabled or hidden hands it on, so the form keeps getting
// its keys. Everything acts as the user does: the form is in front, the mouse
// clicks and the keys go to whatever window has the focus.
#include "classlib/Application.h"
#include "classlib/Button.h"
#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "classlib/GroupSpeedButton.h"
#include "classlib/Panel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace classlib;

namespace {

// Controls are created in tab order: Edit1, BtnA, Box with BtnInBox inside it, BtnB, BtnDefault
// and then Speed; the hand-on cases expect the focus to move along this order.
class FocusForm : public Form {
public:
    FocusForm()
        : Form({.caption = L"フォーカス", .left = 200, .top = 200, .clientWidth = 360, .clientHeight = 140})
    {
        Edit1.Create(*this, {.left = 10, .top = 10, .width = 150, .height = 21});
        BtnA.Create(*this, {.left = 10, .top = 40, .width = 80, .height = 25, .text = L"A"});
        Box.Create(*this, {.left = 100, .top = 40, .width = 120, .height = 40});
        BtnInBox.Create(Box, {.left = 5, .top = 5, .width = 80, .height = 25, .text = L"箱"});
        BtnB.Create(*this, {.left = 230, .top = 40, .width = 80, .height = 25, .text = L"B"});
        BtnDefault.Create(*this, {.left = 10, .top = 100, .width = 80, .height = 25, .text = L"既定"});
        BtnDefault.SetDefault(true);
        // As the default button without a tab stop, Enter clicks it from anywhere on the form, yet
        // the focus is never handed to it: disabling BtnB must wrap to Edit1, not land here.
        BtnDefault.SetTabStop(false);
        Speed.Create(*this, {.left = 230, .top = 95, .width = 45, .height = 30});
        Speed.SetGroupIndex(1);
        // With group index 1 and AllowAllUp, a second click raises the button again, as
        // ASpeedButtonStillClicksByMessage expects.
        Speed.SetAllowAllUp(true);
        // KeyPreview lets the form's OnKeyPress see keys sent to its controls; keys collects them,
        // showing that the keyboard still reaches the form after a focus change.
        KeyPreview = true;
        OnKeyPress = [this](wchar_t& key) { keys += key; };
        BtnDefault.OnClick = [this] { ++defaultClicks; };
        Speed.OnClick = [this] { ++speedClicks; };
        DoCreate();
    }

    // Shows the form in front, as the user's active window.
    void ShowInFront()
    {
        Show();
        SetForegroundWindow(Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == Handle(); }, 5000))
            << "the form did not come to the foreground";
    }

    Edit Edit1;
    Button BtnA;
    Panel Box;
    Button BtnInBox;
    Button BtnB;
    Button BtnDefault;
    GroupSpeedButton Speed;
    std::wstring keys;
    int defaultClicks = 0;
    int speedClicks = 0;
};

TEST(Focus, ASpeedButtonLeavesTheFocusWhereItWas)
{
    FocusForm form;
    form.ShowInFront();
    form.Edit1.SetFocus();
    ASSERT_EQ(GetFocus(), form.Edit1.Handle());

    // A real mouse click, waited for through speedClicks, must leave the focus on Edit1.
    test::ClickAt(form.Speed.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return form.speedClicks == 1; }, 5000)) << "the click did not arrive";
    EXPECT_TRUE(form.Speed.Down());
    EXPECT_EQ(GetFocus(), form.Edit1.Handle()) << "the speed button took the focus";

    // Enter still means the form's default button, not the speed button.
    test::PressKey(VK_RETURN);
    ASSERT_TRUE(test::PumpUntil([&] { return form.defaultClicks == 1; }, 5000)) << "Enter did not reach the form";
    // Space goes to the focused edit, is seen through the form's key preview, and must not click
    // the speed button.
    test::PressKey(VK_SPACE);
    ASSERT_TRUE(test::PumpUntil([&] { return form.keys.find(L' ') != std::wstring::npos; }, 5000))
        << "the space bar did not reach the focused edit";
    EXPECT_EQ(form.speedClicks, 1) << "a key clicked the speed button";
    EXPECT_TRUE(form.Speed.Down());

    // Focus given to it from code goes back where it came from.
    form.Speed.SetFocus();
    EXPECT_EQ(GetFocus(), form.Edit1.Handle());
    form.Hide();
}

TEST(Focus, ASpeedButtonStillClicksByMessage)
{
    FocusForm form;
    form.Show();
    // With no mouse involved, BM_CLICK still counts as a click: the first puts the button down,
    // the second raises it.
    SendMessageW(form.Speed.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form.speedClicks, 1);
    EXPECT_TRUE(form.Speed.Down());
    SendMessageW(form.Speed.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form.speedClicks, 2);
    EXPECT_FALSE(form.Speed.Down());
    form.Hide();
}

// Each field is a function of the form, so every case can name members of the fresh form built
// inside the loop.
struct LeaveCase {
    const char* name;
    std::function<Control&(FocusForm&)> focused;            // where the focus is
    std::function<void(FocusForm&)> prepare;                // other controls' state
    std::function<void(FocusForm&)> leave;                  // what takes the focus away
    std::function<HWND(FocusForm&)> expected;               // where it must go
};

TEST(Focus, AFocusedControlThatIsDisabledOrHiddenHandsTheFocusOn)
{
    auto none = [](FocusForm&) {};
    // The expected targets follow the tab order: BtnA's leaving goes to BtnInBox, BtnB's wraps to
    // Edit1, and disabling or hiding Box takes BtnInBox out along with it, so the focus moves on
    // to BtnB.
    const LeaveCase cases[] = {
        {"disable the focused button", [](FocusForm& f) -> Control& { return f.BtnA; }, none,
         [](FocusForm& f) { f.BtnA.SetEnabled(false); }, [](FocusForm& f) { return f.BtnInBox.Handle(); }},
        {"hide the focused button", [](FocusForm& f) -> Control& { return f.BtnA; }, none,
         [](FocusForm& f) { f.BtnA.SetVisible(false); }, [](FocusForm& f) { return f.BtnInBox.Handle(); }},
        {"disable the last one: round to the first", [](FocusForm& f) -> Control& { return f.BtnB; }, none,
         [](FocusForm& f) { f.BtnB.SetEnabled(false); }, [](FocusForm& f) { return f.Edit1.Handle(); }},
        {"disable the panel around it", [](FocusForm& f) -> Control& { return f.BtnInBox; }, none,
         [](FocusForm& f) { f.Box.SetEnabled(false); }, [](FocusForm& f) { return f.BtnB.Handle(); }},
        {"hide the panel around it", [](FocusForm& f) -> Control& { return f.BtnInBox; }, none,
         [](FocusForm& f) { f.Box.SetVisible(false); }, [](FocusForm& f) { return f.BtnB.Handle(); }},
        {"nothing else can take it: the form",
         [](FocusForm& f) -> Control& { return f.BtnA; },
         [](FocusForm& f) {
             // With Edit1, Box and BtnB disabled, BtnA is the last control that could hold the
             // focus, so disabling it must leave the focus on the form itself.
             for (Control* c : {static_cast<Control*>(&f.Edit1), static_cast<Control*>(&f.Box),
                                static_cast<Control*>(&f.BtnB)})
                 c->SetEnabled(false);
         },
         [](FocusForm& f) { f.BtnA.SetEnabled(false); }, [](FocusForm& f) { return f.Handle(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FocusForm form;
        // The other controls are set up before the form is shown and the focus is given.
        c.prepare(form);
        form.ShowInFront();
        c.focused(form).SetFocus();
        ASSERT_TRUE(c.focused(form).Focused());

        c.leave(form);
        EXPECT_EQ(GetFocus(), c.expected(form));

        // The keyboard still reaches the form's own key handler.
        test::PressKey('P');
        // 'P' pressed without Shift must arrive as "p", and as the only key the form saw.
        EXPECT_TRUE(test::PumpUntil([&] { return form.keys == L"p"; }, 5000))
            << "the form's key handler saw \"" << test::WideToUtf8(form.keys) << "\" instead of \"p\"";
        form.Hide();
    }
}

// Disabling BtnA and hiding Box while Edit1 has the focus must not move it.
TEST(Focus, AnUnfocusedControlThatIsDisabledLeavesTheFocusAlone)
{
    FocusForm form;
    form.ShowInFront();
    form.Edit1.SetFocus();
    form.BtnA.SetEnabled(false);
    form.Box.SetVisible(false);
    EXPECT_EQ(GetFocus(), form.Edit1.Handle());
    form.Hide();
}

} // namespace
