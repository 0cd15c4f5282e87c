// Hints show while the mouse rests on their control, static texts included
// (a static control is otherwise transparent to the mouse).
#include "classlib/Button.h"
#include "classlib/Form.h"
#include "classlib/Hints.h"
#include "classlib/Label.h"

#include "support/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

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

BOOL CALLBACK FindShownTip(HWND hwnd, LPARAM lp)
{
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (std::wstring(cls) == TOOLTIPS_CLASSW && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(lp) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The tip window of this thread that is showing now, if any.
HWND ShownTip()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        FindShownTip,
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring TipText(HWND tip)
{
    wchar_t text[256] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.lpszText = text;
    SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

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
        test::PumpUntil([] { return ShownTip() == nullptr; }, 3000);
        test::MoveMouseTo(c->Handle());
        HWND tip = nullptr;
        ASSERT_TRUE(test::PumpUntil([&] { return (tip = ShownTip()) != nullptr && TipText(tip) == hint; }, 5000))
            << "no tip showed the hint within 5 s of the hover";
    }
    form.Hide();
}

} // namespace
