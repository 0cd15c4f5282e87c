// Hints show while the mouse rests on their control, static texts included
// (a static control is otherwise transparent to the mouse) and greyed
// controls too; none shows while a drop-down list is open.
#include "classlib/Button.h"
#include "classlib/CheckBox.h"
#include "classlib/ComboBox.h"
#include "classlib/Form.h"
#include "classlib/GroupBox.h"
#include "classlib/Hints.h"
#include "classlib/Label.h"

#include "support/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace classlib;

namespace {

class HintForm : public Form {
public:
    HintForm() : Form({.caption = L"ヒント", .left = 300, .top = 300, .clientWidth = 300, .clientHeight = 90})
    {
        Text.Create(*this, {.left = 10, .top = 10, .width = 120, .height = 25, .text = L"---"});
        Btn.Create(*this, {.left = 150, .top = 10, .width = 100, .height = 25, .text = L"ボタン"});
        Tips.Create(*this);
        Tips.SetHint(Text, L"起動確認タイムアウト");
        Tips.SetHint(Btn, L"スキップ [Q]");
        DoCreate();
    }
    Label Text;
    Button Btn;
    Hints Tips;
};

TEST(Hints, EveryHintedControlSeesTheMouse)
{
    HintForm form;
    form.Show();
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000));
    for (Control* c : {static_cast<Control*>(&form.Text), static_cast<Control*>(&form.Btn)}) {
        RECT r;
        GetWindowRect(c->Handle(), &r);
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(WindowFromPoint(centre), c->Handle())
            << test::WideToUtf8(form.Tips.Hint(*c)) << ": the mouse passes through the control to its parent";
    }
    form.Hide();
}

TEST(Hints, AHoverOverAStaticTextShowsItsHint)
{
    HintForm form;
    form.Show();
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000));
    for (Control* c : {static_cast<Control*>(&form.Text), static_cast<Control*>(&form.Btn)}) {
        const std::wstring hint = form.Tips.Hint(*c);
        SCOPED_TRACE(test::WideToUtf8(hint));
        test::MoveMouseTo(form.Handle());   // leave the last control first
        test::PumpUntil([] { return test::ShownTip() == nullptr; }, 3000);
        test::MoveMouseTo(c->Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return test::ShownTipText() == hint; }, 5000))
            << "no tip showed the hint within 5 s of the hover";
    }
    form.Hide();
}

// A form like the editor's option group: a greyed check box whose hint says
// why, and a drop-down list, both inside a group box, and one on the form.
class GreyForm : public Form {
public:
    GreyForm() : Form({.caption = L"灰色", .left = 300, .top = 300, .clientWidth = 420, .clientHeight = 200})
    {
        Group.Create(*this, {.left = 5, .top = 5, .width = 410, .height = 120, .text = L"[オプション(&G)]"});
        ChkHide.Create(Group, {.left = 10, .top = 30, .width = 150, .height = 20, .text = L"非表示(&L)", .enabled = false});
        Pos.Create(Group, {.left = 200, .top = 25, .width = 100, .height = 20}, ComboStyle::DropDownList);
        for (const wchar_t* item : {L"指定無し", L"中央", L"左上", L"右上", L"左下", L"右下"})
            Pos.AddItem(item);
        ChkMin.Create(*this, {.left = 10, .top = 140, .width = 150, .height = 20, .text = L"最小化(&K)", .enabled = false});
        Other.Create(*this, {.left = 250, .top = 140, .width = 100, .height = 25, .text = L"ボタン"});
        Tips.Create(*this);
        Tips.SetHint(ChkHide, L"実行ウィンドウを表示しないで起動します。\r\n(ほかのオプションがないときのみ有効です。)");
        Tips.SetHint(Pos, L"実行ウィンドウの位置を指定します。");
        Tips.SetHint(ChkMin, L"実行ウィンドウを最小化して起動します。");
        Tips.SetHint(Other, L"ほか");
        DoCreate();
    }
    GroupBox Group;
    CheckBox ChkHide;
    ComboBox Pos;
    CheckBox ChkMin;
    Button Other;
    Hints Tips;
};

class GreyHints : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.Show();
        SetForegroundWindow(form.Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000));
    }
    // Rests the mouse on the plain button first, so that the next hover is
    // a new one.
    void LeaveForOther()
    {
        test::MoveMouseTo(form.Other.Handle());
        test::PumpUntil([&] { return test::ShownTipText() == L"ほか"; }, 5000);
    }
    void TearDown() override
    {
        SendMessageW(form.Pos.Handle(), CB_SHOWDROPDOWN, FALSE, 0);
        form.Hide();
    }
    GreyForm form;
};

TEST_F(GreyHints, AHoverOverAGreyedControlShowsItsHint)
{
    for (CheckBox* c : {&form.ChkHide, &form.ChkMin}) {
        const std::wstring hint = form.Tips.Hint(*c);
        SCOPED_TRACE(test::WideToUtf8(hint));
        ASSERT_FALSE(c->Enabled());
        LeaveForOther();
        test::MoveMouseToGreyed(c->Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return test::ShownTipText() == hint; }, 5000))
            << "no tip showed the greyed control's hint within 5 s of the hover";
    }
}

// Over the face of a drop-down list's control, where the user rests the mouse
// (the control's window may reach down over its list).
void HoverOverFace(ComboBox& combo)
{
    RECT face{0, 0, combo.ClientWidth(), 8};
    test::MoveMouseTo(combo.Handle(), face);
}

bool Dropped(ComboBox& combo)
{
    return SendMessageW(combo.Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

TEST_F(GreyHints, AHintGoesAwayWhenADropDownListOpens)
{
    // The mouse rests on the list's control and its hint shows; then the
    // list opens from the keyboard, below the mouse and the hint.
    LeaveForOther();
    HoverOverFace(form.Pos);
    const std::wstring hint = form.Tips.Hint(form.Pos);
    ASSERT_TRUE(test::PumpUntil([&] { return test::ShownTipText() == hint; }, 5000))
        << "the list's control showed no hint within 5 s of the hover";
    form.Pos.SetFocus();
    test::PressKey(VK_F4);
    ASSERT_TRUE(test::PumpUntil([&] { return Dropped(form.Pos); }, 3000)) << "F4 did not open the list within 3 s";
    EXPECT_TRUE(test::PumpUntil([] { return test::ShownTip() == nullptr; }, 3000))
        << "the hint stayed over the open list for 3 s";
    // Closed again, the control shows its hint as before.
    test::PressKey(VK_ESCAPE);
    ASSERT_TRUE(test::PumpUntil([&] { return !Dropped(form.Pos); }, 3000)) << "Esc did not close the list";
    LeaveForOther();
    HoverOverFace(form.Pos);
    EXPECT_TRUE(test::PumpUntil([&] { return test::ShownTipText() == hint; }, 5000))
        << "the closed list's control shows no hint";
}

// The hints of a form may go before its controls (a form's members go in
// reverse order): the controls then go on getting the mouse and their clicks
// with nothing of the hints left in their way.
TEST(Hints, ControlsWorkOnAfterTheirHintsAreGone)
{
    Form form({.caption = L"ヒントの後", .left = 300, .top = 300, .clientWidth = 300, .clientHeight = 90});
    Button button;
    button.Create(form, {.left = 150, .top = 10, .width = 100, .height = 25, .text = L"ボタン"});
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    {
        auto tips = std::make_unique<Hints>();
        tips->Create(form);
        tips->SetHint(button, L"スキップ [Q]");
    }
    form.Show();
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000))
        << "the form did not come to the front within 5 s";
    test::ClickAt(button.Handle());
    EXPECT_TRUE(test::PumpUntil([&] { return clicks == 1; }, 5000)) << "the click on the button did not arrive";
    form.Hide();
}

} // namespace
