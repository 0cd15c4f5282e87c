// What the user of the editor's forms meets at the keyboard and on screen:
// Alt and a tool button's marked letter, the hint of a greyed option, and
// captions that fit their controls at the design size.
#include "EditorFiles.h"

#include "classlib/Application.h"
#include "kovrin/editor/IconSel.h"
#include "kovrin/editor/KovrinAddWiz.h"
#include "kovrin/editor/Ver.h"
#include "support/CaptionFit.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <memory>

namespace {

using namespace editortest;

class EditorKeys : public EditorForm {
protected:
    void ShowInFront(const std::vector<ME::BatchEntry>& entries)
    {
        Show(entries);
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }, 5000))
            << "the editor did not come to the foreground within 5 s";
    }
};

TEST_F(EditorKeys, AltFClicksTheRunButtonWhereverTheFocusIs)
{
    ShowInFront({ProbeEntry(L"one")});
    // A file name is set before UpdateCommands, since the Run button must be enabled for the
    // assertion below and Alt+F to press it.
    ME::Document.BatchFileName = temp / L"keys.kovrin";
    form->UpdateCommands();
    ASSERT_TRUE(form->TBRun->Enabled());
    // The Run command itself hands the file to the shell; here it counts.
    int runs = 0;
    // The click handler is replaced so that each press only increments runs instead of handing the
    // file to the shell.
    form->TBRun->OnClick = [&] { ++runs; };
    // The same check runs with the focus on three different kinds of control (list, check box,
    // combo box), so the key must reach the button wherever the focus sits.
    for (classlib::Control* focus :
         std::initializer_list<classlib::Control*>{&form->ExeList, &form->ChkConfirm, &form->ComboBoxPos}) {
        SCOPED_TRACE(test::WideToUtf8(focus->Text()));
        focus->SetFocus();
        ASSERT_TRUE(test::PumpUntil([&] { return GetFocus() == focus->Handle(); }, 2000));
        // Each press is compared with the count taken just before it, so one press cannot satisfy
        // the check made for the next control.
        const int before = runs;
        test::PressKeyWith(VK_MENU, 'F');
        EXPECT_TRUE(test::PumpUntil([&] { return runs == before + 1; }, 3000))
            << "Alt+F did not press \"実行(&F)\"";
    }
    // The confirm box held the focus during one press; it must still be unchecked, so Alt+F did
    // not also toggle it.
    EXPECT_FALSE(form->ChkConfirm.Checked());
}

// Every tool button caption of the editor that marks a letter answers it.
TEST_F(EditorKeys, EveryMarkedToolButtonLetterOfTheEditorPressesItsButton)
{
    ShowInFront({ProbeEntry(L"one")});
    ME::Document.BatchFileName = temp / L"keys.kovrin";
    form->UpdateCommands();
    int checked = 0;
    for (int i = 0; i < form->ToolBar.ButtonCount(); ++i) {
        classlib::ToolButton& b = form->ToolBar.Button(i);
        const std::wstring shown = classlib::ShownCaption(b.Caption());
        // A button is skipped when ShownCaption leaves its caption unchanged, meaning no letter is
        // marked, or when it is disabled and could not be pressed.
        if (shown == b.Caption() || !b.Enabled())
            continue;
        SCOPED_TRACE(test::WideToUtf8(b.Caption()));
        // The letter after the first '&' is the key; towupper maps 'f' to 'F', the value of the
        // virtual-key code for that letter.
        const size_t mark = b.Caption().find(L'&');
        int clicks = 0;
        b.OnClick = [&] { ++clicks; };
        // The focus returns to the list before every press, so each button is reached from the
        // same starting control.
        form->ExeList.SetFocus();
        test::PressKeyWith(VK_MENU, static_cast<WORD>(towupper(b.Caption()[mark + 1])));
        EXPECT_TRUE(test::PumpUntil([&] { return clicks == 1; }, 3000)) << "its letter did not press it";
        ++checked;
    }
    // At least one button must have been tried, so the test cannot pass by skipping every button.
    EXPECT_GE(checked, 1);
}

TEST_F(EditorKeys, TheGreyedHideOptionShowsWhyOnAHover)
{
    ME::BatchEntry asking = ProbeEntry(L"asks");
    // StartWait alone is set on the entry, which is what greys the Hide box checked next.
    asking.StartWait = true;
    ShowInFront({asking});
    ASSERT_FALSE(form->ChkHide.Enabled()) << "an entry that asks before its start greys Hide";
    const std::wstring hint = form->Hints.Hint(form->ChkHide);
    // The hint text itself is checked first, so a failure of the hover below points at the tip
    // rather than at a missing hint.
    ASSERT_NE(hint.find(L"場合のみ有効です"), std::wstring::npos);
    test::MoveMouseToGreyed(form->ChkHide.Handle());
    EXPECT_TRUE(test::PumpUntil([&] { return test::ShownTipText() == hint; }, 5000))
        << "no tip showed the greyed box's hint within 5 s of the hover";
}

// ---- captions at the design size -------------------------------------------

void ExpectNoClippedCaptions(const classlib::Control& form, const char* name)
{
    // An empty report means no caption is cut; any text the report returns is printed beside the
    // window's name.
    EXPECT_EQ(test::ClippedCaptionReport(form), "") << name << " shows captions cut";
}

TEST_F(EditorKeys, EveryCaptionOfTheEditorWindowFitsAtTheDesignSize)
{
    Show({});
    ExpectNoClippedCaptions(*form, "the editor window");
}

TEST(EditorCaptions, EveryCaptionOfTheEditorsDialogsFits)
{
    classlib::App().ProcessMessages();
    {
        Ver::TVerForm about;
        ExpectNoClippedCaptions(about, "the about box");
    }
    {
        KovrinAddWiz::TKovrinAddWizForm entry;
        entry.BTAbort.SetVisible(true);   // shown for dropped files
        ExpectNoClippedCaptions(entry, "the entry dialog");
    }
    {
        IconSel::TIconSelForm picker;
        ExpectNoClippedCaptions(picker, "the icon picker");
    }
}

// During an import the dialog shows its abort button "中止(&O)" beside the box
// "起動確認(&O)": Alt+O moves between them and presses neither.
TEST(EditorCaptions, DuringAnImportAltOReachesBothOwnersOfTheLetter)
{
    KovrinAddWiz::TKovrinAddWizForm entry;
    entry.BTAbort.SetVisible(true);
    entry.Show();
    SetForegroundWindow(entry.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == entry.Handle(); }, 5000));
    int aborts = 0;
    entry.BTAbort.OnClick = [&] { ++aborts; };
    // The box's state before the presses is kept, so the test can prove Alt+O only moves the focus
    // and never toggles the box.
    const bool ticked = entry.CHKStartWait.Checked();
    const HWND stops[] = {entry.BTAbort.Handle(), entry.CHKStartWait.Handle()};
    std::vector<HWND> reached;
    // Three presses with two owners of the letter make the focus cycle between them, so both must
    // appear in reached at least once.
    for (int i = 0; i < 3; ++i) {
        const HWND before = GetFocus();
        test::PressKeyWith(VK_MENU, 'O');
        // Each press must change the focus; a press that leaves the focus where it was fails here.
        EXPECT_TRUE(test::PumpUntil([&] { return GetFocus() != before; }, 3000)) << "Alt+O did not move the focus";
        reached.push_back(GetFocus());
    }
    EXPECT_TRUE(std::find(reached.begin(), reached.end(), stops[0]) != reached.end()) << "\"中止(&O)\" not reached";
    EXPECT_TRUE(std::find(reached.begin(), reached.end(), stops[1]) != reached.end()) << "\"起動確認(&O)\" not reached";
    EXPECT_EQ(aborts, 0) << "Alt+O ended the import";
    EXPECT_EQ(entry.CHKStartWait.Checked(), ticked) << "Alt+O changed \"起動確認\"";
    entry.Hide();
}

} // namespace
