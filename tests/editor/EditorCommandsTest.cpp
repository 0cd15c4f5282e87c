// The editor's entry commands and their states: add, edit, copy, delete,
// up, down, the Enter key, and the check box of a row.
#include "EditorFiles.h"

#include "classlib/ModalResult.h"
#include "kovrin/editor/EntryBuffer.h"

#include <commctrl.h>

namespace {

using namespace editortest;
using KovrinConfig::Command;
using KovrinConfig::TKovrinConfigForm;

// An entry whose every field differs from entry k's of another k.
ME::BatchEntry FullEntry(int k)
{
    // Every field comes from k through its parity, a remainder or an offset, so entries of
    // different k never compare equal. For example, k=3 gives Title "t3", Enabled true,
    // InputOption false, WindowStyle 3, Priority 3, WaitTime 13, IconIndex 3 and X 103.
    ME::BatchEntry e;
    std::wstring s = std::to_wstring(k);
    e.Enabled = k % 2 == 1;
    e.Title = L"t" + s;
    // Command is the probe program in the test binaries' folder, so the entry names a program that
    // exists, unlike a MissingEntry.
    e.Command = test::BinPath(L"probe.exe");
    e.Option = L"o" + s;
    e.Work = L"C:\\w" + s;
    e.InputOption = k % 2 == 0;
    // The remainders keep WindowStyle in 0..3 and Priority in 0..4 for any positive k.
    e.WindowStyle = k % 4;
    e.Priority = k % 5;
    e.StartWait = k % 2 == 0;
    e.EndWait = k % 2 == 1;
    e.StartWaitSW = k % 2 == 0;
    e.WaitTime = 10 + k;
    e.WaitExec = k % 2 == 1;
    e.WExec = k % 2 == 0;
    e.Window = k % 2 == 1;
    e.IconFile = L"C:\\i" + s + L".ico";
    e.IconIndex = k;
    e.X = 100 + k;
    e.Y = 200 + k;
    e.W = 300 + k;
    e.H = 400 + k;
    return e;
}

// Entries returns entries 1..count in order. Up to ten entries it gives FullEntry(1..count),
// titled t1, t2 and so on. Above ten, every entry is a MissingEntry titled by its number in
// C:\nowhere\, so the 99- and 100-entry cases name no existing program.
std::vector<ME::BatchEntry> Entries(int count)
{
    std::vector<ME::BatchEntry> entries;
    for (int k = 1; k <= count; ++k)
        entries.push_back(count > 10 ? MissingEntry(std::to_wstring(k), L"C:\\nowhere\\") : FullEntry(k));
    return entries;
}

class EditorCommands : public EditorForm {
protected:
    // Answers of the entry dialog's stand-in, and what it saw.
    int dialogResult = classlib::mrCancel;
    int dialogShown = 0;
    // When set, dialogEdit changes the shared EntryBuffer as a user would before the result is
    // returned. dialogSaw keeps the buffer as the command filled it.
    std::function<void(KovrinAddWiz::EntryFields&)> dialogEdit;
    KovrinAddWiz::EntryFields dialogSaw;

    void ShowDoc(const std::vector<ME::BatchEntry>& entries)
    {
        // The hook is installed after ShowNext, so it replaces the one from any earlier case in
        // the same window.
        ShowNext(entries);
        form->RunAddWizard = [this](bool showAbort) {
            // A true showAbort fails the test: only dropped files may ask for the abort button.
            EXPECT_FALSE(showAbort) << "the abort button is for dropped files only";
            ++dialogShown;
            // The copy is taken before dialogEdit runs, so dialogSaw holds the command's starting
            // values and not the simulated edits.
            dialogSaw = KovrinAddWiz::EntryBuffer;
            if (dialogEdit)
                dialogEdit(KovrinAddWiz::EntryBuffer);
            return dialogResult;
        };
    }
    void Select(int r)
    {
        // Pumping after the selection lets the list's change notification update the command
        // states before the test checks them.
        SelectRowOf(form->ExeList.Handle(), r);
        test::PumpPending();
    }
    // The user clicks into the list and presses a key (with Ctrl held).
    void ListKey(WORD key, bool ctrl = false)
    {
        // KeyToFocus sends to whatever has the focus, so the focus is set and asserted first.
        // Without it, the key would miss the list.
        form->ExeList.SetFocus();
        ASSERT_EQ(GetFocus(), form->ExeList.Handle());
        if (ctrl) {
            // CtrlHeld keeps Ctrl down for this scope only, so the key arrives as Ctrl+key and
            // Ctrl is released before the pump.
            CtrlHeld held;
            KeyToFocus(key);
        } else {
            KeyToFocus(key);
        }
        test::PumpPending();
    }
    std::vector<ME::BatchEntry> DocEntries() const
    {
        std::vector<ME::BatchEntry> v;
        // Entry is 1-based and is read up to EntryCount. Slots past the count, such as one emptied
        // by a delete, are not in the result.
        for (int n = 1; n <= ME::Document.EntryCount; ++n)
            v.push_back(ME::Document.Entry(n));
        return v;
    }
};

// Reading the table: Add is off at 100 entries. Copy needs a selection and room below 100. Edit
// and Delete need a selection. Up needs a row above the selected one and Down a row below it. Run
// needs a file name and at least one entry.
TEST_F(EditorCommands, CommandStatesFollowEntriesSelectionAndFileNameOnButtonsAndMenus)
{
    struct Case {
        int entries; int selected; bool named;
        bool add, edit, copy, del, up, down, run;
    } cases[] = {
        {0, -1, false, true, false, false, false, false, false, false},
        {0, -1, true, true, false, false, false, false, false, false},
        {1, -1, true, true, false, false, false, false, false, true},
        {1, 0, true, true, true, true, true, false, false, true},
        {2, 0, false, true, true, true, true, false, true, false},
        {2, 1, true, true, true, true, true, true, false, true},
        {99, 49, false, true, true, true, true, true, true, false},
        {99, 98, true, true, true, true, true, true, false, true},
        {100, 0, true, false, true, false, true, false, true, true},
        {100, 50, false, false, true, false, true, true, true, false},
        {100, 99, true, false, true, false, true, true, false, true},
        {100, -1, true, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, row " << c.selected << (c.named ? ", named" : ""));
        ShowDoc(Entries(c.entries));
        // The name is assigned directly and UpdateCommands called, so the no-selection states are
        // set without any file on disk.
        ME::Document.BatchFileName = c.named ? temp / L"x.kovrin" : L"";
        form->UpdateCommands();
        if (c.selected >= 0)
            Select(c.selected);   // the list's change notification updates the commands
        TKovrinConfigForm& f = *form;
        // Each command is checked through CommandEnabled and through every menu item bound to it.
        // Run has no items here, so only CommandEnabled is checked for it.
        struct Expect { Command cmd; bool on; std::vector<classlib::MenuItem*> items; } expects[] = {
            {Command::Add, c.add, {&f.MNAdd, &f.PPAdd, &f.MNInp}},
            {Command::Edit, c.edit, {&f.MNReAdd, &f.PPEdit}},
            {Command::Copy, c.copy, {&f.MNCopy, &f.PPCopy}},
            {Command::Del, c.del, {&f.MNDel, &f.PPDel}},
            {Command::Up, c.up, {&f.MNMUp, &f.PPUp}},
            {Command::Down, c.down, {&f.MNMDown, &f.PPDown}},
            {Command::Run, c.run, {}},
        };
        for (const Expect& e : expects) {
            SCOPED_TRACE(static_cast<int>(e.cmd));
            EXPECT_EQ(f.CommandEnabled(e.cmd), e.on);
            for (classlib::MenuItem* item : e.items)
                EXPECT_EQ(item->Enabled(), e.on) << test::WideToUtf8(item->Caption());
        }
        // New, Open, Save and Exit stay enabled in every case.
        EXPECT_TRUE(f.TBNew->Enabled() && f.TBOpen->Enabled() && f.TBSave->Enabled() && f.TBExit->Enabled());
    }
}

TEST_F(EditorCommands, DeleteAsksAndOnYesMovesTheLaterEntriesUpAndEmptiesTheLastSlot)
{
    // No runs first, then Yes. Each pass shows a fresh document.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        std::vector<ME::BatchEntry> entries = Entries(3);
        // In the confirmation text, the ampersand in the title appears doubled and followed by a
        // comma.
        entries[0].Title = L"A&B";
        ShowDoc(entries);
        Select(0);
        test::BoxAnswerer box(L"確認", answer);
        ListKey(VK_DELETE);
        ASSERT_EQ(box.Count(), 1u) << "the confirmation box did not show";
        EXPECT_EQ(box.Texts()[0], L"A&&,Bを\r\n削除してもよろしいですか？") << "the title as every message shows one";
        if (answer == IDNO) {
            EXPECT_EQ(DocEntries(), entries);
            EXPECT_FALSE(form->FModify);
            continue;
        }
        // Yes removes the first entry and moves the later two up one slot. Slot 3, now past
        // EntryCount, holds EmptySlotValues, not a leftover copy of the last entry.
        EXPECT_EQ(DocEntries(), (std::vector<ME::BatchEntry>{entries[1], entries[2]}));
        EXPECT_EQ(ME::Document.Entry(3), KovrinConfig::EmptySlotValues());
        EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"t2", L"t3"}));
        // No row stays selected after the delete, so every selection-dependent command turns off.
        EXPECT_EQ(form->ExeList.SelCount(), 0);
        EXPECT_TRUE(form->FModify);
        for (Command c : {Command::Edit, Command::Copy, Command::Del, Command::Up, Command::Down})
            EXPECT_FALSE(form->CommandEnabled(c)) << static_cast<int>(c);
    }
}

TEST_F(EditorCommands, EmptySlotValuesDifferFromANewEntryInWindowAndEnabledOnly)
{
    // An emptied slot has Enabled, WaitExec, WExec and Window set and a WaitTime of 1.
    ME::BatchEntry slot = KovrinConfig::EmptySlotValues();
    EXPECT_TRUE(slot.Enabled && slot.WaitExec && slot.WExec && slot.Window);
    EXPECT_EQ(slot.WaitTime, 1);
    // Apart from Window and Enabled, which are forced true here, a new entry's values converted to
    // a slot must equal the empty slot.
    ME::BatchEntry fresh = KovrinAddWiz::SlotOf(KovrinAddWiz::NewEntryValues());
    fresh.Window = true;
    fresh.Enabled = true;
    EXPECT_EQ(slot, fresh);
}

TEST_F(EditorCommands, UpAndDownExchangeEveryFieldAndFollowTheEntryWithTheSelection)
{
    std::vector<ME::BatchEntry> e = Entries(3);
    ShowDoc(e);
    Select(1);
    ListKey('U', true);
    // Whole entries are compared, so every field must move with the row, not only the title.
    EXPECT_EQ(DocEntries(), (std::vector<ME::BatchEntry>{e[1], e[0], e[2]}));
    EXPECT_EQ(form->ExeList.SelectedIndex(), 0);
    EXPECT_FALSE(form->CommandEnabled(Command::Up)) << "the first row cannot move up";
    EXPECT_TRUE(form->FModify);
    // At row 0, Up is disabled, and its shortcut must leave the order alone.
    ListKey('U', true);   // unavailable now: nothing moves
    EXPECT_EQ(DocEntries(), (std::vector<ME::BatchEntry>{e[1], e[0], e[2]}));

    Select(1);
    ListKey('D', true);
    EXPECT_EQ(DocEntries(), (std::vector<ME::BatchEntry>{e[1], e[2], e[0]}));
    EXPECT_EQ(form->ExeList.SelectedIndex(), 2);
    EXPECT_FALSE(form->CommandEnabled(Command::Down)) << "the last row cannot move down";
    ListKey('D', true);
    EXPECT_EQ(DocEntries(), (std::vector<ME::BatchEntry>{e[1], e[2], e[0]}));
    EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"t2", L"t3", L"t1"}));
    // Odd k gives Enabled true, so the check boxes alternate. After the moves each box must still
    // match its entry's Enabled.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(form->ExeList.Checked(r), ME::Document.Entry(r + 1).Enabled) << "row " << r;
}

TEST_F(EditorCommands, CopyAppendsTheDialogsValuesAndLeavesTheSource)
{
    std::vector<ME::BatchEntry> e = Entries(2);
    ShowDoc(e);
    Select(1);
    dialogResult = classlib::mrOk;
    dialogEdit = [](KovrinAddWiz::EntryFields& f) { f.Title = L"copy"; };
    ListKey('C', true);
    ASSERT_EQ(dialogShown, 1);
    // The dialog opens with the selected entry's fields; the copy is appended as the last entry
    // and becomes the selection.
    EXPECT_EQ(dialogSaw, KovrinAddWiz::FieldsOf(e[1])) << "the dialog starts from the source's fields";
    ASSERT_EQ(ME::Document.EntryCount, 3);
    EXPECT_EQ(ME::Document.Entry(2), e[1]) << "the source stays as it was";
    ME::BatchEntry copy = e[1];
    copy.Title = L"copy";
    // e[1] is FullEntry(2) and so is disabled, yet the copy comes out enabled.
    copy.Enabled = true;
    EXPECT_EQ(ME::Document.Entry(3), copy);
    EXPECT_EQ(form->ExeList.SelectedIndex(), 2);
    EXPECT_TRUE(form->FModify);
}

TEST_F(EditorCommands, CancelInTheDialogLeavesTheDocumentAndTheChangeMark)
{
    // Each of the three dialog commands runs twice, first on an unchanged document and then on one
    // already marked changed. Cancel must keep the mark as it was in both.
    struct Case { const char* command; bool modified; } cases[] = {
        {"add", false}, {"edit", false}, {"copy", false}, {"add", true}, {"edit", true}, {"copy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.modified ? " after a change" : ""));
        std::vector<ME::BatchEntry> e = Entries(2);
        ShowDoc(e);
        form->FModify = c.modified;
        Select(0);
        dialogResult = classlib::mrCancel;
        // The buffer is changed before Cancel is returned, so the test shows those changes are
        // thrown away.
        dialogEdit = [](KovrinAddWiz::EntryFields& f) { f.Title = L"changed"; f.X = 999; };
        std::string command = c.command;
        // Each command takes a different path to the dialog: add through the menu item, edit
        // through Enter in the list, copy through the pop-up item.
        if (command == "add")
            form->MNAdd.Click();
        else if (command == "edit")
            ListKey(VK_RETURN);
        else
            form->PPCopy.Click();
        EXPECT_EQ(dialogShown, 1);
        EXPECT_EQ(DocEntries(), e);
        // Comparing slot 3 with a default BatchEntry shows that neither add nor copy wrote past
        // the two entries.
        EXPECT_EQ(ME::Document.Entry(3), ME::BatchEntry{}) << "no slot was written";
        EXPECT_EQ(form->FModify, c.modified);
        // dialogShown is reset here because ShowDoc does not reset the fixture's counters.
        dialogShown = 0;
    }
}

TEST_F(EditorCommands, EditStoresTheDialogsValuesAndEnablesTheEntryAndEnterWithoutSelectionDoesNothing)
{
    std::vector<ME::BatchEntry> e = Entries(2);
    // The entry is disabled first, so the test can show that an OK from the dialog enables it.
    e[1].Enabled = false;
    ShowDoc(e);
    // Enter with no row selected comes first, while dialogShown is still 0.
    ListKey(VK_RETURN);
    EXPECT_EQ(dialogShown, 0) << "Enter without a selected row opens nothing";
    Select(1);
    dialogResult = classlib::mrOk;
    dialogEdit = [](KovrinAddWiz::EntryFields& f) { f.Option = L"/new"; };
    ListKey(VK_RETURN);
    ASSERT_EQ(dialogShown, 1);
    EXPECT_EQ(dialogSaw, KovrinAddWiz::FieldsOf(e[1]));
    ME::BatchEntry edited = e[1];
    edited.Option = L"/new";
    edited.Enabled = true;
    EXPECT_EQ(ME::Document.Entry(2), edited);
    EXPECT_TRUE(form->ExeList.Checked(1));
    EXPECT_EQ(form->ExeList.SelectedIndex(), 1);
    // The row's option column is rebuilt from the new option, with the bracketed note that this
    // entry's column shows.
    EXPECT_EQ(form->ExeList.ItemText(1, 2), L"/new [起動時にオプションを入力する]");
    EXPECT_TRUE(form->FModify);
}

TEST_F(EditorCommands, AddFillsTheHundredthSlotAndThenAddCopyAndImportAreUnavailable)
{
    // With 99 missing-program entries, one add reaches the limit of 100.
    ShowDoc(Entries(99));
    dialogResult = classlib::mrOk;
    dialogEdit = [](KovrinAddWiz::EntryFields& f) { f.Title = L"last"; f.Command = test::BinPath(L"probe.exe"); };
    {
        form->ExeList.SetFocus();
        CtrlHeld ctrl;
        KeyToFocus('A');
    }
    ASSERT_EQ(dialogShown, 1);
    // A new entry starts the dialog from NewEntryValues, not from a selected row.
    EXPECT_EQ(dialogSaw, KovrinAddWiz::NewEntryValues());
    ASSERT_EQ(ME::Document.EntryCount, 100);
    EXPECT_EQ(ME::Document.Entry(100).Title, L"last");
    EXPECT_TRUE(ME::Document.Entry(100).Enabled);
    EXPECT_EQ(form->ExeList.SelectedIndex(), 99);
    // At 100 entries, add, import (MNInp) and copy are off in both menus and on the tool bar.
    for (classlib::MenuItem* item : {&form->MNAdd, &form->PPAdd, &form->MNInp, &form->MNCopy, &form->PPCopy})
        EXPECT_FALSE(item->Enabled()) << test::WideToUtf8(item->Caption());
    EXPECT_FALSE(form->TBAdd->Enabled());
    EXPECT_FALSE(form->TBCopy->Enabled());
    form->ExeList.SetFocus();
    {
        // Both shortcuts are sent with Ctrl held. dialogShown staying 1 shows that neither one
        // opened the dialog.
        CtrlHeld ctrl;
        KeyToFocus('A');
        KeyToFocus('C');
    }
    EXPECT_EQ(dialogShown, 1) << "the shortcuts of unavailable commands do nothing";
    EXPECT_EQ(ME::Document.EntryCount, 100);
}

TEST_F(EditorCommands, TickingTheBoxOfAMissingProgramIsRefusedAndMarksTheDocumentChanged)
{
    // The second entry names a program in the temp folder that does not exist, so ticking its box
    // is refused.
    std::vector<ME::BatchEntry> e{FullEntry(1), MissingEntry(L"gone", temp.Path())};
    e[0].Enabled = false;
    e[0].StartWait = false;
    ShowDoc(e);
    // tick sets the row's state image directly, as a click on the box would: image 2 is checked
    // and image 1 unchecked. The pump then lets the editor handle the change notification.
    auto tick = [&](int row, bool on) {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
        SendMessageW(form->ExeList.Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        test::PumpPending();
    };
    {
        // The box answerer is scoped, so it stops before the next part begins.
        test::BoxAnswerer box(L"エラー", IDOK);
        tick(1, true);
        ASSERT_EQ(box.Count(), 1u) << "the refusal box did not show";
        EXPECT_EQ(box.Texts()[0], e[1].Command + L"は\r\n無効なファイル名です。");
    }
    // The refused tick leaves the row and the entry unticked but still marks the document changed.
    EXPECT_FALSE(form->ExeList.Checked(1));
    EXPECT_FALSE(ME::Document.Entry(2).Enabled);
    EXPECT_TRUE(form->FModify);

    // This answerer must see no box at all while the present program's box is ticked and cleared.
    test::BoxAnswerer none(L"エラー", IDOK);
    tick(0, true);
    EXPECT_TRUE(ME::Document.Entry(1).Enabled) << "a present program's box is taken";
    tick(0, false);
    EXPECT_FALSE(ME::Document.Entry(1).Enabled);
    EXPECT_EQ(none.Count(), 0u);
}

} // namespace
