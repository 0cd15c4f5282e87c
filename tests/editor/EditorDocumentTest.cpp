// The editor's document commands: the save prompt before new, open, a
// history item and close; save, save as and their failures; open of files
// that are no batch file, malformed or locked; the caption; the error box.
#include "AddWizFixture.h"
#include "DocumentFixture.h"

#include "classlib/Exception.h"
#include "classlib/ModalResult.h"
#include "common/QuenbyFolders.h"
#include "support/FileSystemStandIns.h"

#include <commctrl.h>

namespace {

using namespace editortest;
using KovrinConfig::Command;

// The text of the confirmation box that new, open, a history item and close show for a changed
// document.
const wchar_t* const SavePrompt = L"データに変更があります。保存しますか？";
// The error text expected when a file with another extension, such as notes.txt, is opened.
const wchar_t* const NotABatchFile = L"Kovrin実行ファイルではありません。";

// Compares two paths, ignoring case and any trailing backslashes. For example, "C:\A\" and "c:\a"
// are equal.
bool SameFolder(std::wstring a, std::wstring b)
{
    while (!a.empty() && a.back() == L'\\')
        a.pop_back();
    while (!b.empty() && b.back() == L'\\')
        b.pop_back();
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

TEST_F(EditorDocument, TheSavePromptGuardsNewOpenHistoryAndClose)
{
    enum class Act { New, Open, History, Close };
    enum class State { Unmodified, Yes, No, Cancel };
    // The grid covers four commands in four states. Each pass rewrites both files, reopens a in
    // the window that is still open, and puts b at the top of the history.
    const std::wstring a = temp / L"a.kovrin", b = temp / L"b.kovrin";
    for (Act act : {Act::New, Act::Open, Act::History, Act::Close}) {
        for (State state : {State::Unmodified, State::Yes, State::No, State::Cancel}) {
            SCOPED_TRACE(testing::Message() << "command " << static_cast<int>(act) << ", state "
                                            << static_cast<int>(state));
            WriteBatch(a, {L"a1", L"a2"});
            WriteBatch(b, {L"b1"});
            // The bytes are kept so that the No and Cancel states can prove nothing was written.
            const std::string before = test::ReadBytes(a);
            OpenNext(a);
            form->ListBoxMRU.InsertItem(0, b);
            form->UpdateMRUMenu();
            if (state != State::Unmodified)
                ChangeSomething();
            // An unmodified document shows no prompt, so the IDCANCEL given for that state is
            // never used.
            int button = state == State::Yes ? IDYES : state == State::No ? IDNO : IDCANCEL;
            test::BoxAnswerer prompt(L"確認", button);
            test::BoxAnswerer errors(L"エラー", IDOK);
            // Only Open answers its dialog with b. For the other commands the one answer is
            // Cancel.
            FileDialogAnswerer dialogs({act == Act::Open ? b : L""});

            switch (act) {
            case Act::New: CtrlKey('N'); break;
            case Act::Open: CtrlKey('O'); break;
            case Act::History: Choose(form->PPMRU[0]); break;
            case Act::Close: SendMessageW(form->Handle(), WM_CLOSE, 0, 0); break;
            }
            test::PumpPending();

            ASSERT_EQ(prompt.Count(), state == State::Unmodified ? 0u : 1u);
            if (prompt.Count()) {
                EXPECT_EQ(prompt.Texts()[0], SavePrompt);
            }
            EXPECT_EQ(errors.Count(), 0u);
            if (state == State::Yes) {
                // Yes is checked by loading the file into a separate document. ChangeSomething
                // cleared the first row's box, so entry 1 comes back disabled.
                ME::BatchDocument saved;
                saved.BatchFileName = a;
                ME::LoadBatchFile(saved, {});
                EXPECT_FALSE(saved.Entry(1).Enabled) << "Yes saved the cleared box";
            } else {
                EXPECT_EQ(test::ReadBytes(a), before) << "the file stays as it was";
            }

            // Cancel ends the command, so name, entries, change mark and window all stay as they
            // were.
            if (state == State::Cancel) {
                EXPECT_EQ(ME::Document.BatchFileName, a);
                EXPECT_EQ(DocTitles(), (std::vector<std::wstring>{L"a1", L"a2"}));
                EXPECT_TRUE(form->FModify);
                EXPECT_TRUE(IsWindowVisible(form->Handle()));
                EXPECT_EQ(dialogs.Count(), 0u) << "Cancel ends the command before any dialog";
                continue;
            }
            // The change mark is not checked after a close.
            if (act != Act::Close) {
                EXPECT_FALSE(form->FModify);
            }
            switch (act) {
            case Act::New:
                EXPECT_EQ(ME::Document.BatchFileName, L"");
                EXPECT_EQ(form->ExeList.Count(), 0);
                EXPECT_EQ(form->Caption(), L"Kovrin");
                break;
            case Act::Open:
            case Act::History:
                // SameFolder is used because the opened name may differ from b in case.
                EXPECT_TRUE(SameFolder(ME::Document.BatchFileName, b)) << test::WideToUtf8(ME::Document.BatchFileName);
                EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"b1"}));
                EXPECT_EQ(form->Caption(), L"Kovrin - " + ME::Document.BatchFileName);
                EXPECT_TRUE(SameFolder(form->ListBoxMRU.Item(0), b)) << "the opened file tops the history";
                break;
            case Act::Close:
                EXPECT_FALSE(IsWindowVisible(form->Handle())) << "the window closed";
                break;
            }
        }
    }
}

TEST_F(EditorDocument, YesForAnUnnamedDocumentAsksForANameAndItsCancelEndsTheCommandSilently)
{
    enum class Act { New, Open, Close, Save };
    for (Act act : {Act::New, Act::Open, Act::Close, Act::Save}) {
        SCOPED_TRACE(static_cast<int>(act));
        // The document is unnamed, so Yes in the prompt, or a plain Save, has to ask for a name
        // first.
        ShowUnnamed({L"x1", L"x2"});
        ChangeSomething();
        test::BoxAnswerer prompt(L"確認", IDYES);
        test::BoxAnswerer errors(L"エラー", IDOK);
        // Both answers are Cancel. A count of 1 shows that the command ended after the cancelled
        // save dialog, before any open dialog.
        FileDialogAnswerer dialogs({L"", L""});
        switch (act) {
        case Act::New: CtrlKey('N'); break;
        case Act::Open: CtrlKey('O'); break;
        case Act::Close: SendMessageW(form->Handle(), WM_CLOSE, 0, 0); break;
        case Act::Save: CtrlKey('S'); break;
        }
        test::PumpPending();
        // Save shows no prompt of its own, while New, Open and Close each show one.
        EXPECT_EQ(prompt.Count(), act == Act::Save ? 0u : 1u);
        EXPECT_EQ(dialogs.Count(), 1u) << "only the save dialog opened";
        EXPECT_EQ(errors.Count(), 0u) << "a cancelled save dialog shows nothing";
        EXPECT_EQ(ME::Document.BatchFileName, L"");
        EXPECT_EQ(DocTitles(), (std::vector<std::wstring>{L"x1", L"x2"}));
        EXPECT_TRUE(form->FModify);
        EXPECT_TRUE(IsWindowVisible(form->Handle()));
        EXPECT_EQ(form->Caption(), L"Kovrin");
        ASSERT_EQ(dialogs.Folders().size(), 1u);
        // Without a last folder, the dialog must start in the folder that GetSpecialFolderPath(0)
        // returns.
        EXPECT_TRUE(SameFolder(dialogs.Folders()[0], Quenby::GetSpecialFolderPath(0)))
            << "without a last folder the dialog starts in the documents folder: "
            << test::WideToUtf8(dialogs.Folders()[0]);
    }
}

TEST_F(EditorDocument, ASaveThatFailsShowsTheErrorKeepsTheChangeMarkAndTheFile)
{
    enum class Why { ReadOnly, Locked };
    // There are two kinds of failure: the file's read-only attribute, and a file another program
    // holds open without sharing.
    for (Why why : {Why::ReadOnly, Why::Locked}) {
        SCOPED_TRACE(why == Why::ReadOnly ? "read-only" : "locked by another program");
        const std::wstring a = WriteBatch(temp / (why == Why::ReadOnly ? L"ro.kovrin" : L"locked.kovrin"), {L"a1"});
        const std::string before = test::ReadBytes(a);
        OpenNamed(a);
        ChangeSomething();
        std::unique_ptr<LockedFile> lock;
        if (why == Why::ReadOnly) {
            ASSERT_TRUE(SetFileAttributesW(a.c_str(), FILE_ATTRIBUTE_READONLY));
        } else {
            lock = std::make_unique<LockedFile>(a);
            ASSERT_TRUE(lock->Held()) << "the other program could not hold the file";
        }
        {
            test::BoxAnswerer errors(L"エラー", IDOK);
            CtrlKey('S');
            // The box is waited for for up to 15000 ms, not with a single pump.
            ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 15000)) << "no error box";
            EXPECT_FALSE(errors.Texts()[0].empty());
            // The box says what is in the way, not the system's "access denied".
            if (why == Why::ReadOnly) {
                // Only the read-only case has fixed text. For the locked file the box only needs
                // to be non-empty.
                EXPECT_TRUE(errors.Texts()[0] == L"ファイル \"" + a + L"\" を作成できません。このファイルは読み取り専用です。")
                    << test::WideToUtf8(errors.Texts()[0]);
            }
        }
        EXPECT_TRUE(form->FModify) << "the change is not saved";
        EXPECT_EQ(ME::Document.BatchFileName, a);
        // The lock is released and the attribute cleared before the bytes are read. Unchanged
        // bytes then show that the failed save wrote nothing.
        lock.reset();
        SetFileAttributesW(a.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(test::ReadBytes(a), before) << "the file on disk is unchanged";

        // Once the file can be written again, the same command saves.
        CtrlKey('S');
        // The same Ctrl+S now writes the file and clears the mark.
        EXPECT_FALSE(form->FModify);
        EXPECT_NE(test::ReadBytes(a), before);
    }
}

TEST_F(EditorDocument, SaveAsWritesTheNewFileWithTheSpeedAndACancelChangesNothing)
{
    const std::wstring a = WriteBatch(temp / L"first.kovrin", {L"a1"});
    OpenNamed(a);
    // Speed is set through the up-down control, so the saved file's Speed shows that the control's
    // value is written.
    form->UDSpeed.SetPosition(1200);
    ChangeSomething();
    {
        test::BoxAnswerer errors(L"エラー", IDOK), warnings(L"警告", IDOK);
        FileDialogAnswerer dialogs({L""});
        // The first save as is cancelled. Name, mark and starting folder must stay.
        Choose(form->MNSaveAs);
        test::PumpPending();
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_EQ(errors.Count() + warnings.Count(), 0u) << "a cancelled save as shows nothing";
        EXPECT_EQ(ME::Document.BatchFileName, a);
        EXPECT_TRUE(form->FModify);
        ASSERT_EQ(dialogs.Folders().size(), 1u);
        EXPECT_TRUE(SameFolder(dialogs.Folders()[0], temp.Path())) << "the dialog starts in the document's folder";
    }
    const std::wstring b = temp / L"second";   // the dialog adds the extension
    FileDialogAnswerer dialogs({b});
    Choose(form->MNSaveAs);
    test::PumpPending();
    ASSERT_EQ(dialogs.Count(), 1u);
    // The answer had no extension, so the stored name and the history item end in .kovrin.
    EXPECT_TRUE(SameFolder(ME::Document.BatchFileName, b + L".kovrin")) << test::WideToUtf8(ME::Document.BatchFileName);
    EXPECT_FALSE(form->FModify);
    EXPECT_EQ(form->Caption(), L"Kovrin - " + ME::Document.BatchFileName);
    EXPECT_TRUE(SameFolder(form->ListBoxMRU.Item(0), b + L".kovrin"));
    // The new file is loaded into a separate document: it must hold Speed 1200 and the cleared box
    // of entry 1.
    ME::BatchDocument saved;
    saved.BatchFileName = b + L".kovrin";
    ME::LoadBatchFile(saved, {});
    EXPECT_EQ(saved.RunOptions.Speed, 1200) << "the speed control's value is stored";
    EXPECT_FALSE(saved.Entry(1).Enabled);
}

TEST_F(EditorDocument, OpenRefusesOtherFilesAcceptsAnyCaseAndKeepsTheDocumentWhenAFileCannotBeRead)
{
    // In each case, empty bytes mean a valid batch file holding u1 is written. A nullptr error
    // means the file opens. An empty error means one error box with any text. rows are the rows
    // expected afterwards.
    struct Case {
        const wchar_t* name; std::string bytes; bool locked;
        const wchar_t* error;   // nullptr: opened
        std::vector<std::wstring> rows;
    } cases[] = {
        {L"notes.txt", test::Utf16LeBom(L"[Index]\r\nIndex=1\r\n"), false, NotABatchFile, {L"a1", L"a2"}},
        {L"UPPER.KOVRIN", "", false, nullptr, {L"u1"}},
        // Bytes without any of the batch file's sections: no batch file.
        {L"garbage.kovrin", std::string("\x01\x02\xff\xfe[[[=\x00\x00zz", 12), false, L"", {L"a1", L"a2"}},
        {L"held.kovrin", "", true, L"", {L"a1", L"a2"}},
    };
    // a is reopened before every case, so a failed open must leave a's name, caption and rows.
    const std::wstring a = WriteBatch(temp / L"a.kovrin", {L"a1", L"a2"});
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.name));
        const std::wstring path = temp / c.name;
        if (c.bytes.empty())
            WriteBatch(path, {L"u1"});
        else
            ASSERT_TRUE(test::WriteBytes(path, c.bytes));
        OpenNamed(a);
        std::unique_ptr<LockedFile> lock;
        if (c.locked) {
            lock = std::make_unique<LockedFile>(path);
            ASSERT_TRUE(lock->Held());
        }
        test::BoxAnswerer errors(L"エラー", IDOK);
        FileDialogAnswerer dialogs({path});
        CtrlKey('O');
        test::PumpPending();
        EXPECT_EQ(dialogs.Count(), 1u);
        EXPECT_EQ(RowTitles(), c.rows);
        // The change mark is off after every case, whether the open succeeded or failed.
        EXPECT_FALSE(form->FModify);
        if (c.error) {
            ASSERT_EQ(errors.Count(), 1u);
            // An empty expected text checks only that one box appeared.
            if (*c.error) {
                EXPECT_EQ(errors.Texts()[0], c.error);
            }
            EXPECT_EQ(ME::Document.BatchFileName, a) << "the document keeps its name";
            EXPECT_EQ(form->Caption(), L"Kovrin - " + a);
            EXPECT_EQ(DocTitles(), (std::vector<std::wstring>{L"a1", L"a2"}));
        } else {
            EXPECT_EQ(errors.Count(), 0u);
            EXPECT_TRUE(SameFolder(ME::Document.BatchFileName, path));
        }
    }
}

// A file whose name cannot be looked at just now (a share that dropped for a
// moment, a card reader without its card) is no missing file: opening it,
// with the open command or from the history, shows the read's error and
// leaves the document as it was. It never opens an empty document under the
// file's name, which the next save would write over the user's entries.
TEST_F(EditorDocument, AFileThatCannotBeLookedAtShowsTheErrorAndKeepsTheDocument)
{
    enum class Act { Open, History };
    struct Case {
        const char* name;
        Act act;
        // The error each case's name look-up fails with.
        DWORD error;
    } cases[] = {
        {"OpenFromADroppedShare", Act::Open, ERROR_BAD_NETPATH},
        {"HistoryItemOnACardReaderWithoutItsCard", Act::History, ERROR_NOT_READY},
    };
    const std::wstring a = WriteBatch(temp / L"a.kovrin", {L"a1", L"a2"});
    const std::wstring path = temp / L"away.kovrin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LockedFile> lock;
        if (c.act == Act::Open) {
            // The open dialog still sees the file; then its open fails, and
            // so does the look-up of its name.
            WriteBatch(path, {L"b1"});
            // For Open, the file exists and is held, and the look-up of its name fails with
            // ERROR_BAD_NETPATH.
            lock = std::make_unique<LockedFile>(path);
            ASSERT_TRUE(lock->Held());
        } else {
            // For the history case the file is deleted, and the look-up fails with ERROR_NOT_READY
            // rather than a not-found error.
            DeleteFileW(path.c_str());
        }
        OpenNamed(a);
        // The file is put first in the history in both cases, and it must stay there afterwards.
        form->ListBoxMRU.InsertItem(0, path);
        form->UpdateMRUMenu();
        // Within this scope, any name ending in \away.kovrin fails with the case's error; every
        // other name goes to the system look-up.
        test::NameLookupInPlace unseen([&c](const std::wstring& name) {
            return test::EndsWith(name, L"\\away.kovrin") ? test::LookUpFails(c.error) : test::SystemLookUp(name);
        });
        test::BoxAnswerer errors(L"エラー", IDOK);
        if (c.act == Act::Open) {
            FileDialogAnswerer dialogs({path});
            CtrlKey('O');
            test::PumpPending();
            EXPECT_EQ(dialogs.Count(), 1u);
        } else {
            Choose(form->PPMRU[0]);
            test::PumpPending();
        }
        EXPECT_EQ(errors.Count(), 1u) << "one error box";
        const std::wstring text = errors.Count() > 0 ? errors.Texts()[0] : std::wstring();
        // The box must not use the missing-file wording, and it must name the file.
        EXPECT_EQ(text.find(L"見つかりません"), std::wstring::npos) << test::WideToUtf8(text);
        EXPECT_NE(text.find(L"away.kovrin"), std::wstring::npos) << test::WideToUtf8(text);
        EXPECT_EQ(ME::Document.BatchFileName, a) << "the document keeps its name";
        EXPECT_EQ(form->Caption(), L"Kovrin - " + a);
        EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"a1", L"a2"}));
        EXPECT_EQ(DocTitles(), (std::vector<std::wstring>{L"a1", L"a2"}));
        EXPECT_TRUE(SameFolder(form->ListBoxMRU.Item(0), path)) << "the history keeps the file";
    }
}

TEST_F(EditorDocument, NewEmptiesTheDocumentAndResetsTheRunOptionsButHighPriority)
{
    const std::wstring a = WriteBatch(temp / L"a.kovrin", {L"a1"});
    OpenNamed(a);
    ME::RunOptions& run = ME::Document.RunOptions;
    // Every run option is set away from its default so that the reset shows. Speed 2500 and
    // Position 3 do the same for the numeric ones.
    run.MostTop = run.Pause = run.Confirm = run.WaitMin = run.Min = run.Tray = run.PriHi = true;
    run.Speed = 2500;
    run.Position = 3;
    // RefreshList puts the options into the controls before New, so the controls' reset is checked
    // as well.
    form->RefreshList();
    CtrlKey('N');
    EXPECT_EQ(ME::Document.EntryCount, 0);
    EXPECT_EQ(ME::Document.Entry(1), KovrinConfig::EmptySlotValues());
    ME::RunOptions expected;
    expected.PriHi = true;
    // Only PriHi survives New; every other run option equals a default RunOptions.
    EXPECT_EQ(ME::Document.RunOptions, expected);
    // New also clears the last folder.
    EXPECT_EQ(ME::LastDir, L"");
    EXPECT_EQ(form->Caption(), L"Kovrin");
    EXPECT_FALSE(form->CHKMostTop.Checked());
    EXPECT_EQ(form->UDSpeed.Position(), 300);
    EXPECT_FALSE(form->CommandEnabled(Command::Run));
}

TEST_F(EditorDocument, TheCaptionAndLastFolderFollowTheFileName)
{
    // The caption is "Kovrin" without a name and "Kovrin - " plus the name as it stands, ampersand
    // included. LastDir is the name's folder with its trailing backslash, e.g. "D:\x.kovrin" gives
    // "D:\". Run also needs at least one row.
    struct Case { std::wstring name; int rows; std::wstring caption, lastDir; bool run; } cases[] = {
        {L"", 0, L"Kovrin", L"", false},
        {L"", 2, L"Kovrin", L"", false},
        {L"C:\\batch files\\a&b.kovrin", 0, L"Kovrin - C:\\batch files\\a&b.kovrin", L"C:\\batch files\\", false},
        {L"C:\\batch files\\a&b.kovrin", 1, L"Kovrin - C:\\batch files\\a&b.kovrin", L"C:\\batch files\\", true},
        {L"D:\\x.kovrin", 1, L"Kovrin - D:\\x.kovrin", L"D:\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.name) + " " + std::to_string(c.rows));
        std::vector<std::wstring> titles;
        for (int i = 0; i < c.rows; ++i)
            titles.push_back(L"r" + std::to_wstring(i));
        ShowUnnamed(titles);
        ME::Document.BatchFileName = c.name;
        form->UpdateCaption();
        EXPECT_EQ(form->Caption(), c.caption);
        EXPECT_EQ(ME::LastDir, c.lastDir);
        EXPECT_EQ(form->CommandEnabled(Command::Run), c.run);
    }
}

// The text the status line shows (its simple part answers as part 0).
std::wstring StatusLine(const KovrinConfig::TKovrinConfigForm& form)
{
    // SB_GETTEXTW copies the text into this zeroed 1024-character buffer.
    wchar_t text[1024] = {};
    SendMessageW(form.StatusBar.Handle(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(EditorDocument, TheStatusLineForgetsTheOldProgramWhenTheListIsBuiltAgain)
{
    enum class Act { New, Open, History, Delete };
    const std::wstring a = WriteBatch(temp / L"a.kovrin", {L"a1", L"a2"});
    const std::wstring b = WriteBatch(temp / L"b.kovrin", {L"b1"});
    for (Act act : {Act::New, Act::Open, Act::History, Act::Delete}) {
        SCOPED_TRACE(static_cast<int>(act));
        OpenNamed(a);
        form->ListBoxMRU.InsertItem(0, b);
        form->UpdateMRUMenu();
        // Selecting the second row makes the status line show that entry's program; the short pump
        // lets the list's notification do it.
        SelectRowOf(form->ExeList.Handle(), 1);
        test::PumpFor(10);
        const ME::BatchEntry& shown = ME::Document.Entry(2);
        // The simple text is the entry's command, a space, then its option.
        ASSERT_EQ(form->StatusBar.SimpleText(), shown.Command + L" " + shown.Option) << "a selected row names its program";
        ASSERT_EQ(StatusLine(*form), form->StatusBar.SimpleText());
        // Yes answers the delete's confirmation box. The other acts work on an unchanged document.
        test::BoxAnswerer confirm(L"確認", IDYES);
        FileDialogAnswerer dialogs({act == Act::Open ? b : L""});
        switch (act) {
        case Act::New: CtrlKey('N'); break;
        case Act::Open: CtrlKey('O'); break;
        case Act::History: Choose(form->PPMRU[0]); break;
        case Act::Delete:
            form->ExeList.SetFocus();
            KeyToFocus(VK_DELETE);
            break;
        }
        test::PumpFor(20);
        // After New the document is empty. After open or history it holds b's one entry, and after
        // the delete one of a's two entries remains.
        ASSERT_EQ(ME::Document.EntryCount, act == Act::New ? 0 : 1) << "the command did its work";
        EXPECT_EQ(form->ExeList.SelCount(), 0);
        // Each act rebuilds the list, and the status line must not keep naming the row that was
        // selected before.
        EXPECT_EQ(StatusLine(*form), L"") << "the status line names a program of the list before";
        EXPECT_EQ(form->StatusBar.SimpleText(), L"");
    }
}

TEST_F(EditorDocument, AHistoryItemOpensTheChosenFileAlsoWhenThePromptSavesUnderANewName)
{
    const std::wstring a = WriteBatch(temp / L"a.kovrin", {L"a1"});
    const std::wstring b = WriteBatch(temp / L"b.kovrin", {L"b1", L"b2"});
    const std::wstring saved = temp / L"saved.kovrin";
    ShowUnnamed({L"x1", L"x2"});
    ChangeSomething();
    // The history is b, then a, padded to ten items with empty strings.
    form->ListBoxMRU.ClearItems();
    for (const std::wstring& item : {b, a})
        form->ListBoxMRU.AddItem(item);
    while (form->ListBoxMRU.ItemCount() < 10)
        form->ListBoxMRU.AddItem(L"");
    form->UpdateMRUMenu();

    test::BoxAnswerer prompt(L"確認", IDYES);
    test::BoxAnswerer errors(L"エラー", IDOK);
    FileDialogAnswerer dialogs({saved});
    // Item 1 is a.kovrin.
    Choose(form->PPMRU[1]);   // a.kovrin
    test::PumpFor(20);

    ASSERT_EQ(prompt.Count(), 1u);
    ASSERT_EQ(dialogs.Count(), 1u) << "the unnamed document asks for a name";
    EXPECT_EQ(errors.Count(), 0u);
    // The prompt's Yes saved the unnamed document's entries under the name given in the save
    // dialog.
    EXPECT_EQ(TitlesIn(saved), (std::vector<std::wstring>{L"x1", L"x2"})) << "the changes were saved";
    EXPECT_TRUE(SameFolder(ME::Document.BatchFileName, a)) << "opened " << test::WideToUtf8(ME::Document.BatchFileName);
    EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"a1"}));
    EXPECT_FALSE(form->FModify);
    ASSERT_GE(form->ListBoxMRU.ItemCount(), 3);
    // Afterwards the history runs a (opened last), then saved, then b.
    EXPECT_TRUE(SameFolder(form->ListBoxMRU.Item(0), a));
    EXPECT_TRUE(SameFolder(form->ListBoxMRU.Item(1), saved));
    EXPECT_TRUE(SameFolder(form->ListBoxMRU.Item(2), b));
}

TEST_F(EditorDocument, AFileThatCannotBeReadAtStartUpLeavesTheEditorUnnamedAndTheFileAlone)
{
    const std::wstring held = WriteBatch(temp / L"held.kovrin", {L"h1", L"h2", L"h3"});
    const std::string before = test::ReadBytes(held);
    {
        LockedFile lock(held);
        ASSERT_TRUE(lock.Held()) << "the other program could not hold the file";
        test::BoxAnswerer errors(L"エラー", IDOK);
        // As the start-up with "/e" and the file leaves the document.
        ME::Document = ME::BatchDocument{};
        ME::Document.BatchFileName = held;
        form = std::make_unique<KovrinConfig::TKovrinConfigForm>();
        form->Show();
        // The failing read may report late, so the box is waited for for up to 15000 ms.
        ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 15000)) << "the unreadable file is not told";
        EXPECT_FALSE(errors.Texts()[0].empty());
    }
    EXPECT_EQ(ME::Document.BatchFileName, L"") << "the editor starts unnamed";
    EXPECT_EQ(form->Caption(), L"Kovrin");
    EXPECT_EQ(form->ExeList.Count(), 0);
    EXPECT_FALSE(form->FModify);
    EXPECT_FALSE(form->CommandEnabled(Command::Run));
    // No history item may name the unreadable file.
    for (int i = 0; i < form->ListBoxMRU.ItemCount(); ++i)
        EXPECT_FALSE(SameFolder(form->ListBoxMRU.Item(i), held)) << "the file went into the history";

    // The file can be read again: a save asks for a name, and the file keeps
    // its entries and run options.
    test::BoxAnswerer errors(L"エラー", IDOK);
    // The save of the unnamed editor is cancelled in its dialog, and the file's bytes must stay
    // exactly as before.
    FileDialogAnswerer dialogs({L""});
    CtrlKey('S');
    test::PumpFor(20);
    EXPECT_EQ(dialogs.Count(), 1u) << "the save did not ask for a name";
    EXPECT_EQ(errors.Count(), 0u);
    EXPECT_EQ(test::ReadBytes(held), before);
}

TEST_F(EditorDocument, AStoredLastFolderIsGivenToTheFileDialogsOnlyWhenItExistsAndFits)
{
    // The long folder: one that exists, with a path longer than a file dialog
    // takes (made through the long-path form).
    std::wstring longFolder = temp / L"long\\";
    CreateDirectoryW((L"\\\\?\\" + longFolder).c_str(), nullptr);
    while (longFolder.size() < 1200) {
        longFolder += std::wstring(120, L'd') + L"\\";
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + longFolder).c_str(), nullptr)) << longFolder.size();
    }
    const std::wstring existing = temp / L"docs\\";
    ASSERT_TRUE(CreateDirectoryW(existing.c_str(), nullptr));
    // The folder that every case without a usable last folder must fall back to.
    const std::wstring documents = Quenby::GetSpecialFolderPath(0);

    struct Folder {
        const char* name;
        std::wstring lastDir;
        bool used;
    };
    // Only the existing short folder may reach the dialog. The damaged value, the overlong folder
    // and the vanished one all fall back.
    const Folder folders[] = {
        {"a damaged value of 5,000 characters", L"C:\\" + std::wstring(4995, L'x') + L"\\", false},
        {"an existing folder too long for the dialog", longFolder, false},
        {"a folder that is gone", temp / L"gone\\", false},
        {"an existing folder", existing, true},
    };
    enum class Act { Open, SaveAs, Import };
    for (const Folder& f : folders) {
        for (Act act : {Act::Open, Act::SaveAs, Act::Import}) {
            SCOPED_TRACE(testing::Message() << f.name << ", command " << static_cast<int>(act));
            // The settings file is rewritten before each Show, so ME::LastDir is read from it as
            // stored.
            ASSERT_TRUE(test::WriteBytes(ME::SettingsIniPath, "[File]\r\nLastDir=" + test::WideToUtf8(f.lastDir) + "\r\n"));
            Show({ProbeEntry(L"p1")});
            ASSERT_EQ(ME::LastDir, f.lastDir) << "the settings file's folder is read as it stands";
            test::BoxAnswerer errors(L"エラー", IDOK);
            FileDialogAnswerer dialogs({L""});
            switch (act) {
            case Act::Open: CtrlKey('O'); break;
            case Act::SaveAs: Choose(form->MNSaveAs); break;
            case Act::Import: Choose(form->MNInp); break;
            }
            test::PumpFor(20);
            ASSERT_EQ(dialogs.Count(), 1u) << "the file dialog did not open";
            // A used folder must be the dialog's start; otherwise the dialog must start in the
            // documents folder.
            EXPECT_TRUE(SameFolder(dialogs.Folders()[0], f.used ? f.lastDir : documents))
                << "the dialog started in " << test::WideToUtf8(dialogs.Folders()[0]);
            EXPECT_EQ(errors.Count(), 0u);
            EXPECT_TRUE(IsWindowVisible(form->Handle()));
            EXPECT_EQ(DocTitles(), std::vector<std::wstring>{L"p1"});
        }
    }
    form.reset();
    test::RemoveTree(L"\\\\?\\" + temp / L"long");
}

// The entry dialog of this process when it is open (found without pumping
// messages, so a step's readiness check never runs other steps).
HWND EntryDialogWindow()
{
    // The window is found by caption, then checked to belong to this process and to be visible.
    // Without a match the function returns nullptr.
    HWND dialog = FindWindowW(nullptr, L"プログラム追加／編集");
    DWORD pid = 0;
    GetWindowThreadProcessId(dialog, &pid);
    return dialog && pid == GetCurrentProcessId() && IsWindowVisible(dialog) ? dialog : nullptr;
}

// Whatever keeps the entry dialog open, it must not hang the test run.
bool entryDialogDeadlinePassed = false;
void CALLBACK CloseEntryDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer is killed first, so the callback runs once.
    KillTimer(nullptr, id);
    HWND dialog = EntryDialogWindow();
    if (!dialog)
        return;
    entryDialogDeadlinePassed = true;
    // OnCloseQuery is cleared so that nothing can refuse the close, then WM_CLOSE is posted. The
    // flag records that the deadline was hit.
    if (auto* form = dynamic_cast<classlib::Form*>(classlib::Control::FromHandle(dialog)))
        form->OnCloseQuery = nullptr;
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

// Another program, or a shutdown, asks the editor to close while the entry
// dialog is open: the editor waits for the dialog, keeps the new entry and
// then asks about the change as any close does.
TEST_F(EditorDocument, ACloseRequestWhileTheEntryDialogIsOpenWaitsForItAndThenAsksToSave)
{
    for (int answer : {IDNO, IDCANCEL}) {
        SCOPED_TRACE(answer == IDNO ? "No" : "Cancel");
        ShowUnnamed({L"x1"});
        // RunAddWizard is cleared, so Ctrl+A opens the real entry dialog.
        form->RunAddWizard = nullptr;   // the real entry dialog
        ME::AutoInput = false;          // nothing of the clipboard comes into the dialog
        ASSERT_FALSE(form->FModify);
        const HWND editor = form->Handle();
        HWND dialog = nullptr;
        bool editorShownDuringDialog = false;
        bool dialogShownAfterRequest = false;
        // The first step waits for the dialog to show, then posts a close request to the editor.
        // The second step records whether both windows are still visible, fills in a title and the
        // probe program, and presses OK.
        addwiz_test::NestedSteps steps({
            {[&] { return (dialog = EntryDialogWindow()) != nullptr; },
             [&] { PostMessageW(editor, WM_CLOSE, 0, 0); }},
            // A timer tick comes only when no posted message waits: the close
            // request has been handled by now.
            {nullptr,
             [&] {
                 editorShownDuringDialog = IsWindowVisible(editor) != FALSE;
                 dialogShownAfterRequest = IsWindowVisible(dialog) != FALSE;
                 auto* wizard = dynamic_cast<KovrinAddWiz::TKovrinAddWizForm*>(classlib::Control::FromHandle(dialog));
                 ASSERT_NE(wizard, nullptr);
                 wizard->TXTTitle.SetText(L"新しい");
                 wizard->TXTExe.SetText(test::BinPath(L"probe.exe"));
                 addwiz_test::Click(wizard->BTOk);
             }},
        });
        test::BoxAnswerer prompt(L"確認", answer);
        test::BoxAnswerer errors(L"エラー", IDOK);
        entryDialogDeadlinePassed = false;
        // The thread timer closes the entry dialog after 15000 ms if it is still open.
        const UINT_PTR deadline = SetTimer(nullptr, 0, 15000, CloseEntryDialog);
        // CtrlKey returns only when the modal entry dialog has ended. The steps run inside its
        // message loop.
        CtrlKey('A');
        KillTimer(nullptr, deadline);
        EXPECT_FALSE(entryDialogDeadlinePassed) << "the entry dialog was still open after 15 s, steps done: "
                                                << steps.Done();
        // The deferred close runs after the dialog and shows the save prompt.
        ASSERT_TRUE(test::PumpUntil([&] { return prompt.Count() == 1; }, 15000))
            << "no save prompt after the entry dialog (steps done: " << steps.Done() << ")";
        test::PumpFor(20);
        EXPECT_EQ(steps.Done(), 2u);
        EXPECT_TRUE(editorShownDuringDialog) << "the editor closed under the entry dialog";
        EXPECT_TRUE(dialogShownAfterRequest);
        EXPECT_EQ(prompt.Texts()[0], SavePrompt);
        EXPECT_EQ(errors.Count(), 0u);
        EXPECT_EQ(DocTitles(), (std::vector<std::wstring>{L"x1", L"新しい"})) << "the new entry was kept";
        // Cancel keeps the editor open; No lets the close go on.
        EXPECT_EQ(IsWindowVisible(editor) != FALSE, answer == IDCANCEL) << "the close went on as the answer said";
    }
}

TEST_F(EditorDocument, AnUncaughtErrorShowsItsMessageWithAmpersandsMarked)
{
    ShowUnnamed({});
    test::BoxAnswerer errors(L"エラー", IDOK);
    // Exceptions thrown from a tool button's handler reach the editor's error handling.
    form->TBNew->OnClick = [] { throw classlib::EFileError(L"C:\\a&b.kovrin を作成できません。"); };
    Press(*form->TBNew);
    form->TBSave->OnClick = [] { throw classlib::EAbort(); };
    Press(*form->TBSave);
    // The EAbort shows no box. The file error's message is shown with its ampersand doubled and
    // followed by a comma.
    ASSERT_EQ(errors.Count(), 1u) << "the abort shows nothing";
    EXPECT_EQ(errors.Texts()[0], L"C:\\a&&,b.kovrin を作成できません。");
}

} // namespace
