// The tool bar: buttons of the asked size with captions under pictures,
// clicks by mouse reach OnClick, check-style buttons stay down, disabled
// buttons do nothing, and the bar wraps to a second row in a narrow window.
#include "classlib/Form.h"
#include "classlib/Panel.h"
#include "classlib/ToolBar.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Captions stand under 32 by 32 pictures on buttons 154 by 51; the indexes are 0 for Run, 1 for
// the separator and 2 for Check.
struct BarForm : classlib::Form {
    classlib::ImageList Pictures{32, 32};
    classlib::ToolBar Bar;
    classlib::ToolButton* Run = nullptr;
    classlib::ToolButton* Check = nullptr;
    int runClicks = 0;
    int checkClicks = 0;

    explicit BarForm(int clientWidth) : Form({.caption = L"BarForm", .clientWidth = clientWidth, .clientHeight = 200})
    {
        // Two pictures, so that Check's index 1 is in the list.
        HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
        Pictures.AddIcon(icon);
        Pictures.AddIcon(icon);
        DestroyIcon(icon);
        Bar.Create(*this, {.buttonWidth = 154, .buttonHeight = 51, .images = &Pictures});
        Run = &Bar.AddButton(L"起動(&E)", 0);
        Bar.AddSeparator(8);
        Check = &Bar.AddButton(L"実行後、終了", 1, classlib::ToolButtonStyle::Check);
        Run->OnClick = [this] { ++runClicks; };
        Check->OnClick = [this] { ++checkClicks; };
        Show();
    }
};

// Presses and releases at the button's centre, straight to the bar's window, so a rectangle 0,0 -
// 154,51 is clicked at 77,25. The 20 ms pump lets anything the click posted run before the
// counters are read.
void MouseClick(HWND bar, const RECT& r)
{
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(bar, WM_LBUTTONUP, 0, at);
    test::PumpFor(20);
}

TEST(ToolBar, ButtonsHaveTheAskedSizeAndTheBarFitsThem)
{
    BarForm form(700);
    const RECT r = form.Bar.ButtonRect(0);
    EXPECT_EQ(r.right - r.left, 154);
    EXPECT_EQ(r.bottom - r.top, 51);
    // The separator is exactly the 8 pixels asked.
    EXPECT_EQ(form.Bar.ButtonRect(1).right - form.Bar.ButtonRect(1).left, 8);
    EXPECT_GE(form.Bar.Height(), 51);
    // The buttons' 51 pixels, plus at most 8 for the bar's own margin.
    EXPECT_LE(form.Bar.Height(), 51 + 8);
    EXPECT_EQ(form.Bar.Width(), form.ClientWidth());
}

TEST(ToolBar, LongCaptionWidensTheButtonsInsteadOfBeingCut)
{
    BarForm form(900);
    // The new button's index is 3, because the separator takes index 1.
    form.Bar.AddButton(L"とても長い説明のついたボタンの名前(&L)", -1);
    const RECT r = form.Bar.ButtonRect(3);
    HDC dc = GetDC(form.Bar.Handle());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(form.Bar.Handle(), WM_GETFONT, 0, 0)));
    SIZE text{};
    // The measured text leaves out the &, since the marked letter is drawn underlined rather than
    // as a character; 20 is its length.
    GetTextExtentPoint32W(dc, L"とても長い説明のついたボタンの名前(L)", 20, &text);
    SelectObject(dc, old);
    ReleaseDC(form.Bar.Handle(), dc);
    // The caption really is wider than the 154 asked, so the next check shows the button grew.
    EXPECT_GT(text.cx, 154);
    EXPECT_GE(r.right - r.left, text.cx);
}

TEST(ToolBar, MouseClicksReachTheHandlersAndCheckButtonsStayDown)
{
    BarForm form(700);
    MouseClick(form.Bar.Handle(), form.Bar.ButtonRect(0));
    EXPECT_EQ(form.runClicks, 1);
    EXPECT_FALSE(form.Check->Down());
    MouseClick(form.Bar.Handle(), form.Bar.ButtonRect(2));
    EXPECT_EQ(form.checkClicks, 1);
    EXPECT_TRUE(form.Check->Down());
    // A second click lets the button up again.
    MouseClick(form.Bar.Handle(), form.Bar.ButtonRect(2));
    EXPECT_FALSE(form.Check->Down());
    form.Check->SetDown(true);
    EXPECT_TRUE(form.Check->Down());
    EXPECT_EQ(form.checkClicks, 2);   // setting the state from code is no click
}

TEST(ToolBar, MarkedLetterClicksItsButton)
{
    BarForm form(700);
    // The letter marked by & in "起動(&E)" clicks Run in either case. A letter no caption marks, or
    // the letter of a disabled button, returns false and clicks nothing.
    EXPECT_TRUE(form.Bar.ClickMnemonic(L'e'));
    EXPECT_EQ(form.runClicks, 1);
    EXPECT_FALSE(form.Bar.ClickMnemonic(L'x'));
    form.Run->SetEnabled(false);
    EXPECT_FALSE(form.Bar.ClickMnemonic(L'E'));
    EXPECT_EQ(form.runClicks, 1);
}

TEST(ToolBar, DisabledButtonIgnoresClicks)
{
    BarForm form(700);
    form.Run->SetEnabled(false);
    EXPECT_FALSE(form.Run->Enabled());
    MouseClick(form.Bar.Handle(), form.Bar.ButtonRect(0));
    // A click from code is ignored while the button is disabled, just as the mouse is.
    form.Run->Click();
    EXPECT_EQ(form.runClicks, 0);
    form.Run->SetEnabled(true);
    form.Run->Click();
    EXPECT_EQ(form.runClicks, 1);
}

TEST(ToolBar, NarrowParentWrapsButtonsAndTheBarGrows)
{
    // At 200 pixels, 154 + 8 + 154 = 316 will not fit on one row, so Check wraps. The panel fills
    // whatever room the bar leaves below it.
    BarForm form(200);
    classlib::Panel below(form, {.align = classlib::Align::Client});
    test::PumpFor(20);
    const RECT first = form.Bar.ButtonRect(0);
    const RECT check = form.Bar.ButtonRect(2);
    EXPECT_GT(check.top, first.top);
    EXPECT_GE(form.Bar.Height(), check.bottom);
    // What lies below the bar starts below its last row.
    EXPECT_EQ(below.Top(), form.Bar.Height());
    // Widening the window brings the buttons back onto one row.
    form.SetClientWidth(700);
    test::PumpFor(20);
    EXPECT_EQ(form.Bar.ButtonRect(2).top, form.Bar.ButtonRect(0).top);
    EXPECT_LE(form.Bar.Height(), 51 + 8);
    EXPECT_EQ(below.Top(), form.Bar.Height());
}

} // namespace
