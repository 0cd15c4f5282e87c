// The run-option group: how it shows a document, how a user's change is
// stored and marks the document changed, the rule that allows Hide only when
// nothing else needs the runner window, and the speed field.
#include "EditorFiles.h"

#include "classlib/Control.h"

namespace {

using namespace editortest;

// Adds click, key and save helpers over the editor form for the run-option group.
class EditorRunOptions : public EditorForm {
protected:
    // BM_CLICK toggles the box as a user click would and notifies the form. Pumping lets the
    // form's handler store the option before the test checks.
    void Click(classlib::Control& box)
    {
        SendMessageW(box.Handle(), BM_CLICK, 0, 0);
        test::PumpPending();
    }
    // Controls that Hide excludes: when Hide can't be ticked the group is enabled, and when Hide
    // is ticked the group is disabled.
    std::vector<classlib::Control*> LockedGroup()
    {
        return {&form->CHKMostTop, &form->CHKPause, &form->ChkWaitMin, &form->CHKMin,
                &form->LabelPos, &form->ComboBoxPos, &form->CHKTray};
    }
    // enabled is the group's expected state. Confirm and the speed controls must stay enabled in
    // every case.
    void ExpectLockedGroup(bool enabled)
    {
        for (classlib::Control* c : LockedGroup())
            EXPECT_EQ(c->Enabled(), enabled) << test::WideToUtf8(c->Text());
        for (classlib::Control* c : std::initializer_list<classlib::Control*>{
                 &form->ChkConfirm, &form->TXTSpeed, &form->UDSpeed, &form->LabelSpeed})
            EXPECT_TRUE(c->Enabled()) << "never locked: " << test::WideToUtf8(c->Text());
    }
    // The speed control stepped by the arrow keys in its focused field.
    void SpeedKey(WORD key)
    {
        form->TXTSpeed.SetFocus();
        ASSERT_EQ(GetFocus(), form->TXTSpeed.Handle());
        KeyToFocus(key);
        test::PumpPending();
    }
    // Writes under a new name in temp and reads the file into a separate document, so the result
    // holds only what reached the file.
    ME::RunOptions SavedAndReadBack()
    {
        form->StoreSpeed();
        ME::Document.BatchFileName = temp / L"saved.kovrin";
        ME::WriteBatchFile();
        ME::BatchDocument back;
        back.BatchFileName = ME::Document.BatchFileName;
        ME::LoadBatchFile(back, {});
        return back.RunOptions;
    }
};

// An entry with StartWait set. While it is enabled, Hide cannot be ticked.
ME::BatchEntry Asking(bool enabled)
{
    ME::BatchEntry e = ProbeEntry(L"asks");
    e.StartWait = true;
    e.Enabled = enabled;
    return e;
}

TEST_F(EditorRunOptions, HideIsAllowedOnlyWhenNoEnabledEntryAsksAndNoOptionNeedsTheWindow)
{
    // A null member pointer is the case with no other option set.
    struct Lock { const char* name; bool ME::RunOptions::*option; } locks[] = {
        {"none", nullptr},
        {"MostTop", &ME::RunOptions::MostTop},
        {"Pause", &ME::RunOptions::Pause},
        {"WaitMin", &ME::RunOptions::WaitMin},
        {"Min", &ME::RunOptions::Min},
        {"Tray", &ME::RunOptions::Tray},
    };
    // Twelve combinations. Hide is stored true in each, and the result follows whether anything
    // locks it.
    for (bool askingEnabled : {false, true}) {
        for (const Lock& lock : locks) {
            SCOPED_TRACE(testing::Message() << "asking entry " << (askingEnabled ? "enabled" : "disabled")
                                            << ", option " << lock.name);
            ME::RunOptions run;
            run.Hide = true;
            if (lock.option)
                run.*lock.option = true;
            ShowNext({ProbeEntry(L"plain"), Asking(askingEnabled)}, run);
            // Example: asking entry disabled and MostTop set gives locked. The box stays ticked
            // but disabled, the document's Hide becomes false, and FModify stays false.
            const bool locked = askingEnabled || lock.option;
            EXPECT_EQ(form->ChkHide.Enabled(), !locked);
            EXPECT_EQ(form->ChkHide.Checked(), !askingEnabled) << "only an asking entry clears the box";
            EXPECT_EQ(ME::Document.RunOptions.Hide, !locked);
            EXPECT_EQ(form->FModify, askingEnabled) << "only the cleared box marks the document changed";
            ExpectLockedGroup(locked);
            if (lock.option) {
                EXPECT_TRUE(ME::Document.RunOptions.*lock.option) << "showing changes no other option";
            }
        }
    }
}

TEST_F(EditorRunOptions, UntickingTheAskingEntryMakesHideAvailableAgain)
{
    Show({Asking(true)});
    EXPECT_FALSE(form->ChkHide.Enabled());
    form->ExeList.SetChecked(0, false);   // as the user's click on the row's box
    test::PumpPending();
    EXPECT_FALSE(ME::Document.Entry(1).Enabled);
    EXPECT_TRUE(form->ChkHide.Enabled());
    Click(form->ChkHide);
    EXPECT_TRUE(ME::Document.RunOptions.Hide);
    ExpectLockedGroup(false);
    form->ExeList.SetChecked(0, true);
    test::PumpPending();
    EXPECT_FALSE(form->ChkHide.Checked()) << "an enabled asking entry clears Hide again";
    EXPECT_FALSE(ME::Document.RunOptions.Hide);
    ExpectLockedGroup(true);
}

TEST_F(EditorRunOptions, EachBoxStoresItsOptionAndMarksTheDocumentChanged)
{
    // The first five boxes lock Hide while ticked; Confirm and PriHi don't.
    struct Case { const char* name; classlib::CheckBox KovrinConfig::TKovrinConfigForm::*box;
                  bool ME::RunOptions::*option; bool locksHide; } cases[] = {
        {"MostTop", &KovrinConfig::TKovrinConfigForm::CHKMostTop, &ME::RunOptions::MostTop, true},
        {"Pause", &KovrinConfig::TKovrinConfigForm::CHKPause, &ME::RunOptions::Pause, true},
        {"WaitMin", &KovrinConfig::TKovrinConfigForm::ChkWaitMin, &ME::RunOptions::WaitMin, true},
        {"Min", &KovrinConfig::TKovrinConfigForm::CHKMin, &ME::RunOptions::Min, true},
        {"Tray", &KovrinConfig::TKovrinConfigForm::CHKTray, &ME::RunOptions::Tray, true},
        {"Confirm", &KovrinConfig::TKovrinConfigForm::ChkConfirm, &ME::RunOptions::Confirm, false},
        {"PriHi", &KovrinConfig::TKovrinConfigForm::CHKPriHi, &ME::RunOptions::PriHi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowNext({ProbeEntry(L"plain")});
        classlib::CheckBox& box = (*form).*c.box;
        // ADD_FAILURE with continue reports a disabled box and still checks the remaining cases.
        if (!box.Enabled()) {
            ADD_FAILURE() << "box unavailable";
            continue;
        }
        Click(box);
        EXPECT_TRUE(ME::Document.RunOptions.*c.option);
        EXPECT_TRUE(form->FModify);
        EXPECT_EQ(form->ChkHide.Enabled(), !c.locksHide);
        // A default RunOptions with only this option set must equal the document, so one click
        // changes exactly one field.
        ME::RunOptions expected;
        expected.*c.option = true;
        EXPECT_EQ(ME::Document.RunOptions, expected) << "no other option changed";
        // Cleared so that the second click must mark the document again on its own.
        form->FModify = false;
        Click(box);
        EXPECT_FALSE(ME::Document.RunOptions.*c.option);
        EXPECT_TRUE(form->FModify);
        EXPECT_TRUE(form->ChkHide.Enabled());
    }
}

TEST_F(EditorRunOptions, TickedHideLocksTheGroupAndTheChoiceOfPositionIsStored)
{
    Show({ProbeEntry(L"plain")});
    Click(form->ChkHide);
    EXPECT_TRUE(ME::Document.RunOptions.Hide);
    EXPECT_TRUE(form->FModify);
    ExpectLockedGroup(false);
    Click(form->ChkHide);
    EXPECT_FALSE(ME::Document.RunOptions.Hide);
    ExpectLockedGroup(true);

    form->FModify = false;
    form->ComboBoxPos.SetFocus();
    ASSERT_EQ(GetFocus(), form->ComboBoxPos.Handle());
    // Two Down arrows from the first item select index 2, and that index is stored in the
    // document's Position.
    KeyToFocus(VK_DOWN);
    KeyToFocus(VK_DOWN);
    test::PumpPending();
    EXPECT_EQ(form->ComboBoxPos.ItemIndex(), 2);
    EXPECT_EQ(ME::Document.RunOptions.Position, 2);
    EXPECT_TRUE(form->FModify);
}

TEST_F(EditorRunOptions, TheSpeedStepsByAHundredAndWrapsAtBothEnds)
{
    // Each key steps by 100 without rounding (250 goes to 350). Past 9000 the value wraps to 0,
    // and below 0 it wraps to 9000.
    struct Case { int stored; WORD key; const wchar_t* shownBefore; const wchar_t* shownAfter; } cases[] = {
        {250, VK_UP, L"250", L"350"},
        {9000, VK_UP, L"9000", L"0"},
        {0, VK_DOWN, L"0", L"9000"},
        {300, VK_DOWN, L"300", L"200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ME::RunOptions run;
        run.Speed = c.stored;
        ShowNext({}, run);
        EXPECT_EQ(form->TXTSpeed.RawText(), c.shownBefore);
        EXPECT_FALSE(form->FModify);
        SpeedKey(c.key);
        EXPECT_EQ(form->TXTSpeed.RawText(), c.shownAfter);
        EXPECT_TRUE(form->FModify);
        // The read-back speed must equal the number the field shows after the key.
        EXPECT_EQ(SavedAndReadBack().Speed, std::stoi(c.shownAfter)) << "a save stores the shown speed";
    }
}

// 20000 lies above the range, so the field shows 9000 and the save writes 9000, not the stored
// value.
TEST_F(EditorRunOptions, AStoredSpeedAboveTheRangeIsShownAndSavedAsItsEnd)
{
    ME::RunOptions run;
    run.Speed = 20000;
    Show({}, run);
    EXPECT_EQ(form->TXTSpeed.RawText(), L"9000");
    EXPECT_EQ(SavedAndReadBack().Speed, 9000);
}

// The box keeps its stored tick but is disabled. The document's Hide is cleared, and the save
// writes false while keeping MostTop.
TEST_F(EditorRunOptions, AStoredHideWithMostTopIsShownDisabledAndSavedAsFalse)
{
    ME::RunOptions run;
    run.Hide = true;
    run.MostTop = true;
    Show({ProbeEntry(L"plain")}, run);
    EXPECT_TRUE(form->ChkHide.Checked());
    EXPECT_FALSE(form->ChkHide.Enabled());
    EXPECT_FALSE(ME::Document.RunOptions.Hide);
    ExpectLockedGroup(true);
    ME::RunOptions saved = SavedAndReadBack();
    EXPECT_FALSE(saved.Hide);
    EXPECT_TRUE(saved.MostTop);
}

// First the form shows every option true. The next document's options are then put in place and
// redisplayed; they must come through unchanged and unmarked, with Hide enabled because no locking
// option is left.
TEST_F(EditorRunOptions, ShowingTheNextDocumentChangesNoneOfItsOptions)
{
    ME::RunOptions first;
    first.MostTop = first.Pause = first.Confirm = first.WaitMin = first.Min = first.PriHi = first.Tray = true;
    first.Speed = 1200;
    first.Position = 5;
    Show({ProbeEntry(L"plain")}, first);
    ME::RunOptions next;
    next.Hide = true;
    next.Speed = 500;
    next.Position = 3;
    ME::Document.RunOptions = next;
    form->RefreshList();
    EXPECT_EQ(ME::Document.RunOptions, next);
    EXPECT_FALSE(form->FModify);
    EXPECT_TRUE(form->ChkHide.Checked() && form->ChkHide.Enabled());
    EXPECT_EQ(form->ComboBoxPos.ItemIndex(), 3);
    EXPECT_EQ(form->TXTSpeed.RawText(), L"500");
    ExpectLockedGroup(false);
}

// Each label's marked letter, sent as WM_SYSCHAR with bit 29 (Alt held) to the focused window,
// must move the focus to the label's field.
TEST_F(EditorRunOptions, TheLabelsShowTheirMarkedLetterAndAltLeadsToTheirField)
{
    Show({ProbeEntry(L"plain")});
    struct Case { classlib::Label* label; wchar_t key; classlib::Control* field; } cases[] = {
        {&form->LabelPos, L'n', &form->ComboBoxPos},
        {&form->LabelSpeed, L'O', &form->TXTSpeed},
    };
    // Starts from the list, so each move of the focus comes from the key and not from where the
    // focus already was.
    form->ExeList.SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.label->Text()));
        // Drawn with the letter underlined, not with a visible "&".
        EXPECT_EQ(GetWindowLongW(c.label->Handle(), GWL_STYLE) & SS_NOPREFIX, 0);
        SendMessageW(GetFocus(), WM_SYSCHAR, c.key, 1 << 29);
        EXPECT_EQ(GetFocus(), c.field->Handle());
    }
}

} // namespace
