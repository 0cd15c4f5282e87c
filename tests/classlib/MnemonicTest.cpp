// Alt and a marked letter, pressed on the keyboard: a letter that one control
// alone marks acts on it, a tool button's included, wherever the focus is on
// the form; a letter that several controls mark moves the focus among them
// and clicks none of them.
#include "classlib/Button.h"
#include "classlib/CheckBox.h"
#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "classlib/Label.h"
#include "classlib/ToolBar.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace classlib;

namespace {

class MnemonicForm : public Form {
public:
    MnemonicForm()
        : Form({.caption = L"Mnemonic", .left = 200, .top = 200, .clientWidth = 420, .clientHeight = 200})
    {
        Bar.Create(*this, {.buttonWidth = 96, .buttonHeight = 35, .autoSize = true});
        Run = &Bar.AddButton(L"実行(&F)", -1);
        Close = &Bar.AddButton(L"終了(ALT+F4)", -1);
        Off = &Bar.AddButton(L"停止(&S)", -1);
        Off->SetEnabled(false);
        Run->OnClick = [this] { ++runClicks; };
        Off->OnClick = [this] { ++offClicks; };
        Name.Create(*this, {.left = 10, .top = 60, .width = 100, .height = 20, .text = L"名前(&N)"});
        Name.SetShowAccelChar(true);
        NameEdit.Create(*this, {.left = 120, .top = 60, .width = 150, .height = 21});
        Name.FocusControl = &NameEdit;
        Abort.Create(*this, {.left = 10, .top = 100, .width = 90, .height = 30, .text = L"中止(&O)"});
        Ask.Create(*this, {.left = 120, .top = 100, .width = 150, .height = 20, .text = L"起動確認(&O)"});
        Other.Create(*this, {.left = 290, .top = 100, .width = 100, .height = 30, .text = L"別(&B)"});
        Abort.OnClick = [this] { ++abortClicks; };
        Other.OnClick = [this] { ++otherClicks; };
        DoCreate();
    }
    ToolBar Bar;
    ToolButton* Run = nullptr;
    ToolButton* Close = nullptr;
    ToolButton* Off = nullptr;
    Label Name;
    Edit NameEdit;
    Button Abort;
    CheckBox Ask;
    Button Other;
    int runClicks = 0;
    int offClicks = 0;
    int abortClicks = 0;
    int otherClicks = 0;
};

class Mnemonics : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.Show();
        SetForegroundWindow(form.Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000))
            << "the form did not come to the foreground within 5 s";
    }
    void TearDown() override { form.Hide(); }

    // Alt and the letter on the keyboard; the system hands them to the
    // focused window in order, so the effect of one press is seen before the
    // next press's.
    static void Alt(WORD letter) { test::PressKeyWith(VK_MENU, letter); }

    MnemonicForm form;
};

TEST_F(Mnemonics, AToolButtonsMarkedLetterClicksItWhereverTheFocusIs)
{
    struct Case {
        const char* where;
        Control* focus;
    };
    for (const Case& c : {Case{"edit", &form.NameEdit}, Case{"button", &form.Other}, Case{"check box", &form.Ask}}) {
        SCOPED_TRACE(c.where);
        c.focus->SetFocus();
        ASSERT_TRUE(test::PumpUntil([&] { return GetFocus() == c.focus->Handle(); }, 2000));
        const int before = form.runClicks;
        Alt('F');
        ASSERT_TRUE(test::PumpUntil([&] { return form.runClicks == before + 1; }, 3000))
            << "Alt+F did not click the tool button \"実行(&F)\"";
    }
    EXPECT_EQ(form.otherClicks, 0);
    EXPECT_FALSE(form.Ask.Checked());
}

TEST_F(Mnemonics, ADisabledToolButtonIgnoresItsLetter)
{
    form.NameEdit.SetFocus();
    Alt('S');
    // The next press arrives after the first one is done with.
    Alt('F');
    ASSERT_TRUE(test::PumpUntil([&] { return form.runClicks == 1; }, 3000)) << "Alt+F did not click its button";
    EXPECT_EQ(form.offClicks, 0) << "Alt+S clicked the greyed button";
    form.Off->SetEnabled(true);
    Alt('S');
    EXPECT_TRUE(test::PumpUntil([&] { return form.offClicks == 1; }, 3000)) << "Alt+S did not click the enabled button";
}

TEST_F(Mnemonics, ALetterOfSeveralControlsMovesTheFocusAmongThemAndClicksNone)
{
    form.NameEdit.SetFocus();
    const HWND expected[] = {form.Abort.Handle(), form.Ask.Handle(), form.Abort.Handle()};
    for (HWND next : expected) {
        Alt('O');
        EXPECT_TRUE(test::PumpUntil([&] { return GetFocus() == next; }, 3000))
            << "Alt+O did not move the focus on to " << test::WideToUtf8(test::WindowText(next));
    }
    EXPECT_EQ(form.abortClicks, 0) << "Alt+O clicked \"中止(&O)\"";
    EXPECT_FALSE(form.Ask.Checked()) << "Alt+O ticked \"起動確認(&O)\"";
    // Space then presses the focused one, as in any dialog.
    test::PressKey(VK_SPACE);
    EXPECT_TRUE(test::PumpUntil([&] { return form.abortClicks == 1; }, 3000));
}

TEST_F(Mnemonics, ALetterWhoseOtherOwnersAreHiddenOrDisabledStillClicks)
{
    form.NameEdit.SetFocus();
    form.Abort.SetVisible(false);
    Alt('O');
    EXPECT_TRUE(test::PumpUntil([&] { return form.Ask.Checked(); }, 3000)) << "the one shown owner was not clicked";
    form.Abort.SetVisible(true);
    form.Ask.SetEnabled(false);
    Alt('O');
    EXPECT_TRUE(test::PumpUntil([&] { return form.abortClicks == 1; }, 3000)) << "the one enabled owner was not clicked";
}

TEST_F(Mnemonics, ALabelsLetterLeadsToItsControl)
{
    form.Other.SetFocus();
    Alt('N');
    EXPECT_TRUE(test::PumpUntil([&] { return GetFocus() == form.NameEdit.Handle(); }, 3000));
    EXPECT_EQ(form.otherClicks, 0);
}

} // namespace
