// Tool-button hints: the mouse resting on a button shows that button's hint,
// never its caption; a button without a hint shows no tip.
#include "classlib/Form.h"
#include "classlib/ToolBar.h"

#include "support/TestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct HintBarForm : classlib::Form {
    classlib::ImageList Pictures{16, 16};
    classlib::ToolBar Bar;

    HintBarForm() : Form({.caption = L"ヒントバー", .left = 200, .top = 200, .clientWidth = 600, .clientHeight = 120})
    {
        HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
        Pictures.AddIcon(icon);
        DestroyIcon(icon);
        Bar.Create(*this, {.buttonWidth = 96, .buttonHeight = 35, .images = &Pictures});
        Bar.AddButton(L"保存(Ctrl+S)", 0).Hint = L"保存(Ctrl+S)";
        Bar.AddSeparator(8);
        Bar.AddButton(L"修正(Ctrl+P)", 0).Hint = L"修正(Enter)";
        Bar.AddButton(L"開く(Ctrl+O)", 0);   // no hint
        Bar.AddButton(L"実行(&F)", 0).Hint = L"保存して実行";
        DoCreate();
        Show();
    }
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

HWND ShownTip()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShownTip, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring ShownText(HWND tip)
{
    return test::WindowText(tip);
}

TEST(ToolBarHints, RestingOnAButtonShowsItsHintAndNeverItsCaption)
{
    HintBarForm form;
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000));
    struct Case {
        int index;
        std::wstring hint;   // empty: no tip at all
    };
    // Hinted buttons between plain ones, so a tip left over from the last
    // button cannot pass for the next one's.
    const Case cases[] = {{0, L"保存(Ctrl+S)"}, {3, L""}, {2, L"修正(Enter)"}, {4, L"保存して実行"}, {3, L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(form.Bar.Button(c.index).Caption()));
        // Off the bar first, until no tip is showing.
        test::MoveMouseTo(form.Handle(), RECT{0, 100, 20, 120});
        ASSERT_TRUE(test::PumpUntil([] { return ShownTip() == nullptr; }, 5000)) << "a tip stayed after leaving the bar";
        test::MoveMouseTo(form.Bar.Handle(), form.Bar.ButtonRect(c.index));
        if (c.hint.empty()) {
            // Longer than a tip takes to come up for the hinted buttons.
            test::PumpUntil([] { return ShownTip() != nullptr; }, 2000);
            HWND tip = ShownTip();
            EXPECT_TRUE(tip == nullptr || ShownText(tip).empty())
                << "a button without a hint showed a tip: " << test::WideToUtf8(tip ? ShownText(tip) : L"");
        } else {
            HWND tip = nullptr;
            ASSERT_TRUE(test::PumpUntil([&] { return (tip = ShownTip()) != nullptr && ShownText(tip) == c.hint; }, 5000))
                << "no tip with the hint within 5 s of resting on the button; shown: "
                << test::WideToUtf8(tip ? ShownText(tip) : L"(none)");
        }
    }
    form.Hide();
}

} // namespace
