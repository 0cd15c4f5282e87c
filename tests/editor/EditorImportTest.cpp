// Entries from elsewhere and the recent-files history: the import command,
// files dropped on the window (batch files, programs, documents, shortcuts)
// through the entry dialog with its abort button, the 100-entry limit, and
// the history's order, duplicates, captions and vanished files.
#include "DocumentFixture.h"
#include "ShortcutLoading.h"

#include "classlib/ModalResult.h"
#include "common/QuenbyFiles.h"
#include "kovrin/components/MakeShortCut.h"

#include "support/DropBlocks.h"
#include "support/ShortcutFile.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

using namespace editortest;
using classlib::mrAbort;
using classlib::mrCancel;
using classlib::mrOk;

// The full-table warning text as the checks expect it, word for word.
const wchar_t* const TableFull = L"登録できるプログラム数は100個までです。";

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    // Case-insensitive, whole-string ordinal comparison, used here for paths and history items.
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

class EditorImport : public EditorDocument {
protected:
    void Drop(const std::vector<std::wstring>& files)
    {
        // The drop is sent synchronously, then pumped so that boxes and dialogs raised after it
        // have run.
        SendMessageW(form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
        test::PumpPending();
    }
    // An unnamed document with entries e1 to eN. Fill(0) gives an empty one.
    void Fill(int entries)
    {
        std::vector<std::wstring> titles;
        for (int i = 1; i <= entries; ++i)
            titles.push_back(L"e" + std::to_wstring(i));
        ShowUnnamed(titles);
    }
    // The history as a freshly read settings file leaves it: ten empty items.
    void EmptyHistory()
    {
        form->ListBoxMRU.ClearItems();
        for (int i = 0; i < 10; ++i)
            form->ListBoxMRU.AddItem(L"");
        form->UpdateMRUMenu();
    }
};

TEST_F(EditorImport, ImportAppendsAnotherFilesEntriesAndKeepsNameAndHistory)
{
    const std::wstring a = WriteBatch(temp / L"a.kovrin", {L"a1", L"a2"});
    CreateDirectoryW((temp / L"other").c_str(), nullptr);
    const std::wstring other = WriteBatch(temp / L"other\\More.Kovrin", {L"m1", L"m2", L"m3"});
    const std::wstring text = temp / L"other\\notes.txt";
    // A text file that only looks like a section header and an index line. Importing it must still
    // be refused.
    ASSERT_TRUE(test::WriteBytes(text, "[Index]\r\nIndex=1\r\n"));
    OpenNamed(a);
    const int historyItems = form->ListBoxMRU.ItemCount();
    {
        test::BoxAnswerer errors(L"エラー", IDOK);
        FileDialogAnswerer dialogs({text});
        Choose(form->MNInp);
        test::PumpPending();
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_EQ(errors.Texts()[0], L"Kovrin実行ファイルではありません。");
        EXPECT_EQ(DocTitles(), (std::vector<std::wstring>{L"a1", L"a2"}));
        EXPECT_FALSE(form->FModify);
    }
    FileDialogAnswerer dialogs({other});
    Choose(form->MNInp);
    test::PumpPending();
    ASSERT_EQ(dialogs.Count(), 1u);
    // The dialog folder has no trailing backslash and temp.Path() has one, so one is added before
    // the comparison.
    EXPECT_TRUE(SamePath(dialogs.Folders()[0] + L"\\", temp.Path())) << "the dialog starts in the document's folder";
    EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"a1", L"a2", L"m1", L"m2", L"m3"}));
    EXPECT_TRUE(form->FModify);
    EXPECT_EQ(ME::Document.BatchFileName, a);
    EXPECT_EQ(form->Caption(), L"Kovrin - " + a);
    // LastDir follows the imported file into its own folder and keeps its trailing backslash.
    EXPECT_TRUE(SamePath(ME::LastDir, temp / L"other\\")) << test::WideToUtf8(ME::LastDir);
    // The import leaves the history alone: the count stays the same and a remains item 0.
    EXPECT_EQ(form->ListBoxMRU.ItemCount(), historyItems);
    EXPECT_TRUE(SamePath(form->ListBoxMRU.Item(0), a));
}

TEST_F(EditorImport, AFullTableRefusesImportsWithTheWarningAndOpensNoDialog)
{
    const std::wstring program = test::BinPath(L"probe.exe");
    const std::wstring batch = WriteBatch(temp / L"more.kovrin", {L"m1"});
    enum class Act { Import, DropPrograms, DropBatchYes };
    for (Act act : {Act::Import, Act::DropPrograms, Act::DropBatchYes}) {
        SCOPED_TRACE(static_cast<int>(act));
        // The table is filled again each time. The document is then named, so the batch drop asks
        // its question, is answered Yes and then meets the full table.
        Fill(100);
        ME::Document.BatchFileName = temp / L"full.kovrin";
        test::BoxAnswerer warnings(L"警告", IDOK);
        test::BoxAnswerer questions(L"確認", IDYES);
        FileDialogAnswerer dialogs({batch});
        switch (act) {
        case Act::Import: form->MNInpClick(); break;   // its menu item is disabled at 100
        case Act::DropPrograms: Drop({program, program}); break;
        case Act::DropBatchYes: Drop({batch}); break;
        }
        // The warning may come after a box or a dialog answer, so the test waits for it for up to
        // ten seconds.
        ASSERT_TRUE(test::PumpUntil([&] { return warnings.Count() == 1; }, 10000)) << "no warning";
        test::PumpPending();
        EXPECT_EQ(warnings.Count(), 1u);
        EXPECT_EQ(warnings.Texts()[0], TableFull);
        EXPECT_EQ(dialogs.Count(), 0u);
        // dialogSaw collects the fields of each entry dialog opened through the fixture, so an
        // empty list means no entry dialog came up.
        EXPECT_TRUE(dialogSaw.empty()) << "no entry dialog";
        EXPECT_EQ(ME::Document.EntryCount, 100);
        EXPECT_FALSE(form->FModify);
    }
}

TEST_F(EditorImport, DroppedFilesBecomeEntriesOneDialogAtATimeAndAbortKeepsWhatWasAdded)
{
    const std::wstring program = test::BinPath(L"probe.exe");
    const std::wstring text = temp / L"readme.txt";
    ASSERT_TRUE(test::WriteBytes(text, "text"));
    struct Case {
        std::vector<int> answers;
        size_t dialogs;
        std::vector<std::wstring> added;   // Command or Option of each added entry
    } cases[] = {
        {{mrCancel, mrOk}, 2, {text}},
        {{mrAbort}, 1, {}},
        {{mrOk, mrAbort}, 2, {program}},
        {{mrOk, mrOk}, 2, {program, text}},
        {{mrCancel, mrCancel}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answers.size() << " answers, first " << c.answers[0]);
        Fill(1);
        dialogResults = c.answers;
        std::vector<bool> importing;
        // The wizard already in place is kept and called from the wrapper. The wrapper also
        // records whether import mode was on during each call.
        auto standIn = form->RunAddWizard;
        form->RunAddWizard = [&](bool abort) {
            importing.push_back(KovrinAddWiz::ImportMode);
            int result = standIn(abort);
            // What the user does in the dialog: a title, and for the
            // document the program that opens it.
            KovrinAddWiz::EntryBuffer.Title = L"d" + std::to_wstring(importing.size());
            // Only the text file comes with no command. It gets the probe so that the entry can be
            // added.
            if (KovrinAddWiz::EntryBuffer.Command.empty())
                KovrinAddWiz::EntryBuffer.Command = program;
            return result;
        };
        test::BoxAnswerer errors(L"エラー", IDOK);
        Drop({program, text});
        EXPECT_EQ(errors.Count(), 0u);
        ASSERT_EQ(dialogSaw.size(), c.dialogs);
        for (bool abort : dialogAbort)
            EXPECT_TRUE(abort) << "dropped files get the abort button";
        for (bool mode : importing)
            EXPECT_TRUE(mode);
        EXPECT_FALSE(KovrinAddWiz::ImportMode) << "the import mode ends with the import";
        EXPECT_TRUE(SamePath(dialogSaw[0].Command, program));
        EXPECT_EQ(dialogSaw[0].Option, L"");
        if (c.dialogs > 1) {
            EXPECT_EQ(dialogSaw[1].Command, L"") << "a document has no program yet";
            EXPECT_TRUE(SamePath(dialogSaw[1].Option, text));
            EXPECT_EQ(dialogSaw[1].WaitTime, 1) << "the dialog starts from a new entry's values";
        }
        // The 1 is the entry that Fill(1) made. The added entries follow it, from Entry(2) on.
        ASSERT_EQ(ME::Document.EntryCount, 1 + static_cast<int>(c.added.size()));
        for (size_t i = 0; i < c.added.size(); ++i) {
            const ME::BatchEntry& e = ME::Document.Entry(2 + static_cast<int>(i));
            // A program's path lands in Command, a document's path lands in Option.
            EXPECT_TRUE(SamePath(c.added[i] == text ? e.Option : e.Command, c.added[i]));
            EXPECT_TRUE(e.Enabled);
        }
        EXPECT_EQ(form->ExeList.Count(), ME::Document.EntryCount);
        EXPECT_EQ(form->FModify, !c.added.empty());
        if (!c.added.empty()) {
            EXPECT_EQ(form->ExeList.SelectedIndex(), ME::Document.EntryCount - 1) << "the last added row is selected";
        }
    }
}

TEST_F(EditorImport, ADroppedShortcutIsReadThroughToItsProgramOrKeptForItsDocument)
{
    const std::wstring program = test::BinPath(L"probe.exe");
    const std::wstring text = temp / L"letter.txt";
    ASSERT_TRUE(test::WriteBytes(text, "text"));
    CreateDirectoryW((temp / L"work").c_str(), nullptr);
    // Wine's shell link reports every show command as normal after a load:
    // the drop reads shortcuts as Windows does, from the file's header.
    ShortcutsLoadedAsWindowsDoes windowsLoader;
    struct Case {
        const wchar_t* name; std::wstring target; MakeShortCut::TShowMode show; int stored;
        bool toProgram; int style;
    } cases[] = {
        {L"Probe start.lnk", program, MakeShortCut::tsMin, SW_SHOWMINNOACTIVE, true, 1},
        {L"Big probe.lnk", program, MakeShortCut::tsMax, SW_SHOWMAXIMIZED, true, 2},
        {L"Letter.lnk", text, MakeShortCut::tsNormal, SW_SHOWNORMAL, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.name));
        const std::wstring lnk = temp / c.name;
        MakeShortCut::TMakeShortCut maker;
        maker.SCFileName = lnk;
        maker.SCExecFile = c.target;
        maker.SCArguments = L"/tag from-shortcut";
        maker.SCWorkDir = temp / L"work";
        maker.SCShowCmd = c.show;
        maker.SCSave();
        ASSERT_TRUE(test::FileExists(lnk));
        // This first checks that the shortcut file really holds the show command the case expects.
        ASSERT_EQ(test::StoredShowCommand(lnk), c.stored) << "the shortcut holds another show command";
        Fill(0);
        Drop({lnk});
        ASSERT_EQ(dialogSaw.size(), 1u);
        const KovrinAddWiz::EntryFields& seen = dialogSaw[0];
        // The title is the file name minus its four-character ".lnk": "Probe start.lnk" gives
        // "Probe start".
        EXPECT_EQ(seen.Title, std::wstring(c.name).substr(0, std::wstring(c.name).size() - 4));
        if (c.toProgram) {
            EXPECT_TRUE(SamePath(seen.Command, program)) << test::WideToUtf8(seen.Command);
            EXPECT_EQ(seen.Option, L"/tag from-shortcut");
        } else {
            // A shortcut to a document stays the command, and the document becomes the option.
            EXPECT_TRUE(SamePath(seen.Command, lnk)) << "the shortcut stays the program";
            EXPECT_TRUE(SamePath(seen.Option, text)) << test::WideToUtf8(seen.Option);
        }
        EXPECT_TRUE(SamePath(seen.Work, temp / L"work")) << test::WideToUtf8(seen.Work);
        EXPECT_EQ(seen.WindowStyle, c.style);
    }
}

TEST_F(EditorImport, ADroppedBatchFileIsAppendedOnYesElseOpenedAfterThePrompt)
{
    const std::wstring a = temp / L"a.kovrin";
    const std::wstring dropped = temp / L"Dropped.KOVRIN";
    struct Case {
        bool named; bool modified; int importAnswer; int saveAnswer;
        size_t questions, prompts;
        std::vector<std::wstring> rows; bool opened; bool modifiedAfter;
    } cases[] = {
        {true, false, IDYES, IDNO, 1, 0, {L"a1", L"d1", L"d2"}, false, true},
        {true, false, IDNO, IDNO, 1, 0, {L"d1", L"d2"}, true, false},
        {true, true, IDNO, IDCANCEL, 1, 1, {L"a1"}, false, true},
        {true, true, IDNO, IDNO, 1, 1, {L"d1", L"d2"}, true, false},
        {false, false, IDYES, IDNO, 0, 0, {L"d1", L"d2"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.named ? "named" : "unnamed") << (c.modified ? ", changed" : "")
                                        << ", import answer " << c.importAnswer << ", save answer " << c.saveAnswer);
        WriteBatch(a, {L"a1"});
        WriteBatch(dropped, {L"d1", L"d2"});
        if (c.named) {
            OpenNamed(a);
        } else {
            ShowUnnamed({L"a1"});
        }
        if (c.modified)
            ChangeSomething();
        const std::wstring nameBefore = ME::Document.BatchFileName;
        // Both boxes are confirmations: the import question (when asked),
        // then the save prompt (when the document has changes).
        std::vector<int> answers;
        if (c.questions)
            answers.push_back(c.importAnswer);
        if (c.prompts)
            answers.push_back(c.saveAnswer);
        // BoxesInTurn gives the answers in order, one per box, to the boxes with this title.
        BoxesInTurn boxes(L"確認", answers);
        Drop({dropped});
        test::PumpPending();
        ASSERT_EQ(boxes.Texts().size(), c.questions + c.prompts);
        if (c.questions) {
            EXPECT_EQ(boxes.Texts()[0], L"現在編集中のファイルにインポートしますか？");
        }
        if (c.prompts) {
            EXPECT_EQ(boxes.Texts().back(), L"データに変更があります。保存しますか？");
        }
        EXPECT_EQ(RowTitles(), c.rows);
        EXPECT_EQ(form->FModify, c.modifiedAfter);
        if (c.opened) {
            EXPECT_TRUE(SamePath(ME::Document.BatchFileName, dropped));
            EXPECT_TRUE(SamePath(form->ListBoxMRU.Item(0), dropped));
        } else {
            EXPECT_EQ(ME::Document.BatchFileName, nameBefore);
        }
    }
}

TEST_F(EditorImport, TheHistoryKeepsTheNewestFirstWithoutDuplicatesAndShowsTen)
{
    ShowUnnamed({});
    EmptyHistory();
    CreateDirectoryW((temp / L"R&D").c_str(), nullptr);
    std::vector<std::wstring> files;
    for (int i = 0; i < 12; ++i)
        files.push_back(WriteBatch(temp / (L"R&D\\f" + std::to_wstring(i) + L".kovrin"), {L"x"}));
    // The files are opened oldest first, so the newest, files[11], ends up at item 0.
    for (const std::wstring& f : files)
        form->OpenBatchFile(f);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Item i holds files[11 - i]. Only the first ten are checked: item 0 is f11, item 9 is f2.
        const std::wstring& expected = files[static_cast<size_t>(11 - i)];
        EXPECT_EQ(form->ListBoxMRU.Item(i), expected);
        EXPECT_EQ(form->PPMRU[static_cast<size_t>(i)].Caption(),
                  L"&" + std::to_wstring(i) + L" " + Quenby::DoubleAmpersands(expected));
        EXPECT_TRUE(form->PPMRU[static_cast<size_t>(i)].Enabled());
        EXPECT_EQ(form->PPMRU[static_cast<size_t>(i)].Tag, i);
    }

    // The same file under another letter case moves to the top, once.
    std::wstring upper = files[5];
    for (wchar_t& ch : upper)
        ch = static_cast<wchar_t>(towupper(ch));
    ME::Document.BatchFileName = upper;
    form->AddToMRU();
    // The item keeps the spelling it was stored with, not the upper-case name just added.
    EXPECT_EQ(form->ListBoxMRU.Item(0), files[5]);
    int copies = 0;
    for (int i = 0; i < form->ListBoxMRU.ItemCount(); ++i)
        copies += SamePath(form->ListBoxMRU.Item(i), files[5]) ? 1 : 0;
    EXPECT_EQ(copies, 1);

    // A history file that has gone: its message, an empty document under
    // its name, and it leaves the history.
    const std::wstring gone = files[9];
    int index = -1;
    // The deleted file's index is found after the move above has changed the order.
    for (int i = 0; i < 10; ++i)
        if (form->ListBoxMRU.Item(i) == gone)
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_TRUE(DeleteFileW(gone.c_str()));
    test::BoxAnswerer errors(L"エラー", IDOK);
    Choose(form->PPMRU[static_cast<size_t>(index)]);
    ASSERT_EQ(errors.Count(), 1u);
    // The message names the file, with its '&' doubled, before a line break.
    EXPECT_EQ(errors.Texts()[0], Quenby::DoubleAmpersands(gone) + L"が\r\n見つかりません。");
    EXPECT_EQ(ME::Document.BatchFileName, gone);
    EXPECT_EQ(form->Caption(), L"Kovrin - " + gone);
    EXPECT_EQ(ME::Document.EntryCount, 0);
    EXPECT_EQ(form->ExeList.Count(), 0);
    EXPECT_FALSE(form->FModify);
    for (int i = 0; i < form->ListBoxMRU.ItemCount(); ++i)
        EXPECT_NE(form->ListBoxMRU.Item(i), gone) << "item " << i;
}

TEST_F(EditorImport, EmptyHistoryItemsShowOnlyTheirNumberAndAreDisabled)
{
    ShowUnnamed({});
    EmptyHistory();
    const std::wstring one = WriteBatch(temp / L"one.kovrin", {L"x"});
    form->OpenBatchFile(one);
    // The ten empty items stay, so the file goes to item 0 while the rest remain empty.
    EXPECT_GE(form->ListBoxMRU.ItemCount(), 10);
    EXPECT_EQ(form->PPMRU[0].Caption(), L"&0 " + one);
    EXPECT_TRUE(form->PPMRU[0].Enabled());
    for (size_t i = 1; i < 10; ++i) {
        // An empty item shows only "&" with its number and a space. It is disabled but still
        // visible.
        EXPECT_EQ(form->PPMRU[i].Caption(), L"&" + std::to_wstring(i) + L" ");
        EXPECT_FALSE(form->PPMRU[i].Enabled());
        EXPECT_TRUE(form->PPMRU[i].Visible());
    }
}

} // namespace

// Any program can post a drop that names no file. It changes nothing, and
// the editor closes as usual afterwards and writes its settings.
TEST_F(EditorImport, ADropThatNamesNoFileChangesNothingAndTheEditorStillCloses)
{
    const std::wstring a = WriteBatch(temp / L"a.kovrin", {L"a1", L"a2"});
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named document" : "unnamed document");
        if (named)
            OpenNamed(a);
        else
            ShowUnnamed({L"x1"});
        const std::wstring name = ME::Document.BatchFileName;
        const std::vector<std::wstring> titles = DocTitles();
        // The settings file is removed or already missing, so its existence after the close shows
        // that the close wrote it.
        ASSERT_TRUE(DeleteFileW(ME::SettingsIniPath.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND);
        test::BoxAnswerer errors(L"エラー", IDOK);
        test::BoxAnswerer questions(L"確認", IDNO);
        test::BoxAnswerer warnings(L"警告", IDOK);

        // Posted, not sent, as another program would. The pump then lets the editor handle it.
        PostMessageW(form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({})), 0);
        test::PumpPending();
        EXPECT_TRUE(dialogSaw.empty()) << "the entry dialog opened for a drop of no file";
        EXPECT_EQ(errors.Count() + questions.Count() + warnings.Count(), 0u);
        EXPECT_EQ(ME::Document.BatchFileName, name);
        EXPECT_EQ(DocTitles(), titles);
        EXPECT_FALSE(form->FModify);

        // The editor counts as closed once its window is hidden, and the test waits up to ten
        // seconds for that.
        PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(test::PumpUntil([&] { return !IsWindowVisible(form->Handle()); }, 10000))
            << "the editor did not close after the drop";
        EXPECT_TRUE(Quenby::FileExistsEx(ME::SettingsIniPath)) << "Kovrin.ini was not written";
    }
}

namespace {

// Watches for the entry dialog of this process from a background thread:
// records the texts of the fields of each one that opens, and closes one
// that is still open after `patienceMs`, so that a test whose thread sits in
// the dialog's modal loop goes on and fails on what it finds.
class EntryDialogWatch {
public:
    // thread_ is assigned in the body, after the other members have been set up, so Run sees
    // patienceMs_ and stop_ ready.
    explicit EntryDialogWatch(DWORD patienceMs) : patienceMs_(patienceMs) { thread_ = std::thread([this] { Run(); }); }
    ~EntryDialogWatch()
    {
        // The thread checks stop_ between searches. join can still wait out a dialog's patience if
        // one is open at the time.
        stop_ = true;
        thread_.join();
    }
    EntryDialogWatch(const EntryDialogWatch&) = delete;
    EntryDialogWatch& operator=(const EntryDialogWatch&) = delete;
    // Per dialog that opened: its edit fields' texts, joined by " | ".
    std::vector<std::wstring> Shown() const
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    static BOOL CALLBACK AddEditText(HWND child, LPARAM texts)
    {
        // The buffer of 16 covers "Edit" with room to spare. A longer class name is cut short and
        // then does not match.
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (lstrcmpiW(className, L"Edit") == 0) {
            std::wstring text = test::WindowText(child);
            // Empty fields are left out. Each text that is kept ends with " | ", the last one
            // included.
            if (!text.empty())
                *reinterpret_cast<std::wstring*>(texts) += text + L" | ";
        }
        return TRUE;
    }
    static BOOL CALLBACK FindCancelButton(HWND child, LPARAM found)
    {
        if (test::WindowText(child) != L"キャンセル[Esc]")
            return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        // FALSE ends the search at the first child whose text matches.
        return FALSE;
    }
    void Run()
    {
        std::vector<HWND> seen;
        while (!stop_) {
            // The search covers windows of this process with this title, with no class given, and
            // uses a short timeout so stop_ is read often.
            HWND dialog = test::WaitForWindow(L"", L"プログラム追加／編集", GetCurrentProcessId(), 20);
            // seen keeps an open dialog from being recorded again on the next turn of the loop.
            if (!dialog || std::find(seen.begin(), seen.end(), dialog) != seen.end())
                continue;
            seen.push_back(dialog);
            std::wstring texts;
            EnumChildWindows(dialog, AddEditText, reinterpret_cast<LPARAM>(&texts));
            {
                std::lock_guard lock(mutex_);
                shown_.push_back(texts);
            }
            // The test's thread sits in the dialog's modal loop meanwhile. The
            // dialog takes no close request but its buttons'.
            if (!test::PumpUntil([&] { return !IsWindowVisible(dialog); }, patienceMs_)) {
                HWND cancel = nullptr;
                // BM_CLICK is posted, so the click runs on the dialog's own thread inside its
                // modal loop.
                EnumChildWindows(dialog, FindCancelButton, reinterpret_cast<LPARAM>(&cancel));
                if (cancel)
                    PostMessageW(cancel, BM_CLICK, 0, 0);
            }
        }
    }

    DWORD patienceMs_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::wstring> shown_;
    std::thread thread_;
};

} // namespace

// The shell's own reader of a drop goes on past the drop's block when the
// list does not end inside it, and takes what lies there for file names.
// Such a drop, posted to the editor as the shell posts one and followed by a
// close request, shows nothing (no entry dialog, no box) and the editor
// closes; so does an empty list that ends inside its block.
TEST_F(EditorImport, ADropWhoseListDoesNotEndInsideItsBlockShowsNothingAndTheEditorCloses)
{
    const std::wstring a = WriteBatch(temp / L"a.kovrin", {L"a1", L"a2"});
    std::vector<test::DropOfNoFile> cases = test::DropsOfNoFile();
    // The extra case is a wide list that ends in two NULs inside its block, with a path placed
    // just after the block. Only a reader that runs past the end would find a name there.
    cases.push_back({"an empty UTF-16 list ending in two NULs inside its block",
                     test::DropBlock(sizeof(DROPFILES), true, test::WideBytes(std::wstring(2, L'\0'))),
                     test::WideBytes(std::wstring(L"C:\\past\\the-end.kovrin\0\0", 24))});
    for (const test::DropOfNoFile& c : cases) {
        SCOPED_TRACE(c.name);
        OpenNext(a);
        // With no wizard set, the drop would open the real entry dialog. The watch closes it after
        // three seconds so the test thread can go on.
        form->RunAddWizard = nullptr;   // the real entry dialog
        const std::vector<std::wstring> titles = DocTitles();
        test::BoxAnswerer errors(L"エラー", IDOK);
        test::BoxAnswerer questions(L"確認", IDNO);
        test::BoxAnswerer warnings(L"警告", IDOK);
        EntryDialogWatch dialogs(3000);

        HDROP drop = test::DropWithBytesPastItsEnd(c.block, c.pastTheEnd);
        ASSERT_NE(drop, nullptr);
        PostMessageW(form->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        // The close request is posted right after the drop, so the editor handles the two in that
        // order.
        PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        const bool closed = test::PumpUntil([&] { return !IsWindowVisible(form->Handle()); }, 10000);
        // Each dialog the watch saw is reported separately, with the texts its fields showed.
        for (const std::wstring& fields : dialogs.Shown())
            ADD_FAILURE() << "the entry dialog opened, showing: " << test::WideToUtf8(fields);
        EXPECT_EQ(errors.Count() + questions.Count() + warnings.Count(), 0u);
        EXPECT_EQ(ME::Document.BatchFileName, a);
        EXPECT_EQ(DocTitles(), titles);
        // The window's state is asserted last, so the checks above are recorded even when the
        // editor did not close.
        ASSERT_TRUE(closed) << "the editor stayed open after the drop and the close request";
    }
}
