// The entry dialog's shortcut resolution (real .lnk files made by the
// shortcut maker), its icon button with the icon picker, the icon image's
// return to the program's own icon, and the working-folder browse button
// with the shell's folder dialog.
#include "AddWizFixture.h"
#include "EditorFiles.h"
#include "ShortcutLoading.h"

#include "common/QuenbyFiles.h"
#include "kovrin/components/MakeShortCut.h"
#include "kovrin/document/EntryIcon.h"
#include "kovrin/editor/IconSel.h"
#include "kovrin/editor/KovrinConfig.h"

#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace addwiz_test;
using namespace classlib;
using KovrinAddWiz::NewEntryValues;
using MakeShortCut::TMakeShortCut;
using MakeShortCut::TShowMode;

namespace {

// Used as an entry's icon file. The picker test treats indices below 5 as icons this file holds
// and index 9 as one it lacks.
std::wstring FiveIconsPath() { return test::BinPath(L"five_icons.exe"); }

// Compares ordinally and ignoring letter case, because a resolved shortcut target can come back in
// a different case than it was written. A length of -1 makes both strings run to their terminating
// null.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

void MakeLink(const std::wstring& lnk, const std::wstring& target, const std::wstring& arguments,
              const std::wstring& work, TShowMode mode)
{
    // Every field of the writer is filled before SCSave writes the file. Callers check that the
    // file exists before relying on it.
    TMakeShortCut writer;
    writer.SCFileName = lnk;
    writer.SCExecFile = target;
    writer.SCArguments = arguments;
    writer.SCWorkDir = work;
    writer.SCShowCmd = mode;
    writer.SCSave();
}

// Each test gets a temporary folder holding a working folder whose name has a blank and non-ASCII
// characters, plus a small text document to link to. Resolution must carry such paths through
// unchanged.
class ShortcutIconTest : public AddWizTest {
protected:
    void SetUp() override
    {
        AddWizTest::SetUp();
        // The loader lives for the whole test. TearDown drops it before the base fixture's own
        // teardown, the reverse of the order used here.
        loader_.emplace();
        work_ = temp_ / L"作業 フォルダ";
        CreateDirectoryW(work_.c_str(), nullptr);
        document_ = temp_ / L"メモ.txt";
        // Written so that the document case links to a file that exists.
        test::WriteBytes(document_, "text");
    }
    void TearDown() override
    {
        loader_.reset();
        AddWizTest::TearDown();
    }
    test::TempDir temp_;
    std::wstring work_;
    std::wstring document_;

private:
    std::optional<editortest::ShortcutsLoadedAsWindowsDoes> loader_;
};

TEST_F(ShortcutIconTest, AShortcutChosenAsProgramBecomesItsTarget)
{
    struct Case {
        const char* name;
        std::wstring lnk, target, arguments, work;
        TShowMode mode;
        std::wstring program, option, title;
        // Whether the link's working folder is expected to reach the working-folder field. It does
        // not when that folder was never created.
        bool workTaken;
        // The window-style choice the link's show mode should select. The cases map normal to 0,
        // minimised to 1 and maximised to 2.
        int style;
    };
    // In the document case the program field ends empty and the document's path moves to the
    // option. In every case the title is the link's file name without its extension, whatever that
    // extension's letter case.
    const Case cases[] = {
        {"a program with arguments, a working folder and minimised", L"道具 A.lnk", ProbePath(),
         L"/stay 1 \"x y\"", work_, MakeShortCut::tsMin, ProbePath(), L"/stay 1 \"x y\"", L"道具 A", true, 1},
        {"maximised, its working folder gone", L"Max.lnk", ProbePath(), L"", temp_ / L"gone",
         MakeShortCut::tsMax, ProbePath(), L"", L"Max", false, 2},
        {"the extension in capitals", L"NORMAL.LNK", ProbePath(), L"/x", L"", MakeShortCut::tsNormal, ProbePath(),
         L"/x", L"NORMAL", false, 0},
        {"a document", L"メモを開く.lnk", document_, L"", work_, MakeShortCut::tsNormal, L"", document_,
         L"メモを開く", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring lnk = temp_ / c.lnk;
        MakeLink(lnk, c.target, c.arguments, c.work, c.mode);
        ASSERT_TRUE(test::FileExists(lnk));
        EntryFields e = NewEntryValues();
        // A title set beforehand shows that resolution replaces it rather than only filling an
        // empty field.
        e.Title = L"前のタイトル";
        Store(e);
        TKovrinAddWizForm f;
        // Index 3 is no case's expected value, so each style expectation below proves that the
        // link's show mode was applied.
        f.RGWinStyle.SetItemIndex(3);
        f.TXTExe.SetText(lnk);   // as the browse button does
        EXPECT_TRUE(SamePath(f.TXTExe.Text(), c.program)) << test::WideToUtf8(f.TXTExe.Text());
        EXPECT_TRUE(SamePath(f.TXTOpt.Text(), c.option)) << test::WideToUtf8(f.TXTOpt.Text());
        EXPECT_TRUE(SamePath(f.TXTWork.Text(), c.workTaken ? c.work : L"")) << test::WideToUtf8(f.TXTWork.Text());
        EXPECT_EQ(f.TXTTitle.Text(), c.title);
        EXPECT_EQ(f.RGWinStyle.ItemIndex(), c.style);
        // The icon button is enabled just when a program was resolved, so it is off in the
        // document case.
        EXPECT_EQ(f.BtnIcon.Enabled(), !c.program.empty()) << "the icon follows the target";
        // The entry's icon file follows the resolved program, so in the document case it is empty
        // too.
        EXPECT_TRUE(SamePath(EntryBuffer.IconFile, c.program));
    }
}

TEST_F(ShortcutIconTest, ADocumentShortcutLeavesNoProgramForOk)
{
    // A link to a document leaves the program field empty, so OK must be refused with an error box
    // and the dialog must stay open.
    const std::wstring lnk = temp_ / L"メモを開く.lnk";
    MakeLink(lnk, document_, L"", L"", MakeShortCut::tsNormal);
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    // Answers every box titled エラー in this process with OK, keeping a count and the box texts.
    test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
    // The steps are: set the link; press Enter in the title, which is OK; then, once exactly one
    // box has been answered and closed, press Esc so the dialog ends with Cancel.
    const int result = ShowDialog(f, {{{}, [&] { f.TXTExe.SetText(lnk); }},
                                      {{}, [&] { FocusAndPress(f.TXTTitle, VK_RETURN); }},
                                      {[&] { return boxes.Count() == 1 && !BoxOpen(); },
                                       [&] { FocusAndPress(f.TXTTitle, VK_ESCAPE); }}});
    EXPECT_EQ(result, mrCancel) << "the dialog stayed open after the refused OK";
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Texts()[0], L"プログラムが入力されていません。");
}

TEST_F(ShortcutIconTest, AStoredShortcutIsResolvedWhenTheDialogOpens)
{
    const std::wstring lnk = temp_ / L"保存済み.lnk";
    // The link carries its own option, folder and maximised mode. The stored entry carries
    // different ones, and the dialog's open must keep those stored values.
    MakeLink(lnk, ProbePath(), L"/from-link", work_, MakeShortCut::tsMax);
    EntryFields e = NewEntryValues();
    e.Title = L"保存したタイトル";
    e.Command = lnk;
    e.Option = L"/stored";
    e.Work = BinFolder();
    e.WindowStyle = 3;
    e.Window = true;
    // A non-zero position and size is stored, so the zeroed field below shows that opening the
    // dialog cleared them.
    e.X = 1, e.Y = 2, e.W = 300, e.H = 200;
    Store(e);
    TKovrinAddWizForm f;
    EXPECT_TRUE(SamePath(f.TXTExe.Text(), ProbePath()));
    EXPECT_EQ(f.TXTTitle.Text(), L"保存済み");
    // 2 is the maximised mode taken from the link, not the stored style 3.
    EXPECT_EQ(f.RGWinStyle.ItemIndex(), 2);
    EXPECT_EQ(f.EditPosSize.Text(), L"左:0,上:0,横:0,縦:0");
    EXPECT_EQ(f.TXTOpt.Text(), L"/stored") << "the stored option is put back";
    EXPECT_EQ(f.TXTWork.Text(), BinFolder()) << "the stored working folder is put back";
}

// However the dialog closes, the entry holds the shortcut's target and
// title with the stored option, folder and the shortcut's show mode.
TEST_F(ShortcutIconTest, AStoredShortcutClosesWithItsTarget)
{
    const std::wstring lnk = temp_ / L"保存済み.lnk";
    // One link, written minimised, serves all three ways of closing.
    MakeLink(lnk, ProbePath(), L"/from-link", work_, MakeShortCut::tsMin);
    struct Case {
        const char* name;
        std::function<void(TKovrinAddWizForm&)> close;
        int result;
    };
    const Case cases[] = {
        {"OK", [](TKovrinAddWizForm& f) { FocusAndPress(f.TXTTitle, VK_RETURN); }, mrOk},
        {"Cancel", [](TKovrinAddWizForm& f) { FocusAndPress(f.TXTOpt, VK_ESCAPE); }, mrCancel},
        {"Abort", [](TKovrinAddWizForm& f) { Click(f.BTAbort); }, mrAbort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = ValidEntry();
        e.Title = L"保存したタイトル";
        e.Command = lnk;
        e.Option = L"/stored";
        e.WindowStyle = 3;
        e.Window = true;
        e.X = 1, e.Y = 2, e.W = 300, e.H = 200;
        e.IconFile = FiveIconsPath();
        e.IconIndex = 2;
        Store(e);
        // Abort is offered only in import mode. So import mode and the Abort button are switched
        // on for that case alone, and import mode is switched off again at the end of each pass.
        KovrinAddWiz::ImportMode = c.result == mrAbort;
        TKovrinAddWizForm f;
        f.BTAbort.SetVisible(KovrinAddWiz::ImportMode);
        EXPECT_EQ(ShowDialog(f, {{{}, [&] { c.close(f); }}}), c.result);
        EXPECT_TRUE(SamePath(EntryBuffer.Command, ProbePath())) << test::WideToUtf8(EntryBuffer.Command);
        EXPECT_EQ(EntryBuffer.Title, L"保存済み");
        EXPECT_EQ(EntryBuffer.Option, L"/stored");
        EXPECT_EQ(EntryBuffer.Work, BinFolder());
        // 1 is the link's minimised mode. The stored style 3 is not kept.
        EXPECT_EQ(EntryBuffer.WindowStyle, 1);
        // The four position and size values are expected to add up to zero, as the opened dialog
        // cleared them.
        EXPECT_EQ(EntryBuffer.X + EntryBuffer.Y + EntryBuffer.W + EntryBuffer.H, 0);
        EXPECT_EQ(EntryBuffer.IconFile, FiveIconsPath()) << "a stored icon that still exists stays";
        EXPECT_EQ(EntryBuffer.IconIndex, 2);
        KovrinAddWiz::ImportMode = false;
    }
}

// A shortcut to a shortcut (or to itself) is resolved one step only: the
// field must not be resolved again and again without end.
TEST_F(ShortcutIconTest, AShortcutToAShortcutIsFollowedOnce)
{
    // inner.lnk links to the program and outer.lnk links to inner.lnk, so resolving outer one step
    // yields inner.lnk.
    const std::wstring inner = temp_ / L"inner.lnk";
    MakeLink(inner, ProbePath(), L"/inner", L"", MakeShortCut::tsNormal);
    const std::wstring outer = temp_ / L"outer.lnk";
    MakeLink(outer, inner, L"/outer", L"", MakeShortCut::tsNormal);
    const std::wstring self = temp_ / L"self.lnk";
    // self.lnk is first written pointing at the program so that the file exists, then rewritten to
    // point at itself.
    MakeLink(self, ProbePath(), L"", L"", MakeShortCut::tsNormal);
    MakeLink(self, self, L"/self", L"", MakeShortCut::tsNormal);
    struct Case {
        const char* name;
        std::wstring lnk, title, option;
    };
    const Case cases[] = {
        {"to another shortcut", outer, L"outer", L"/outer"},
        {"to itself", self, L"self", L"/self"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        f.TXTExe.SetText(c.lnk);
        // Title and option come from the link that was named, not from the one it points at.
        EXPECT_EQ(f.TXTTitle.Text(), c.title);
        EXPECT_EQ(f.TXTOpt.Text(), c.option);
        const std::wstring program = f.TXTExe.Text();
        // The program field holds the link one step away (inner.lnk, or self.lnk itself), so
        // resolution stopped after one step.
        EXPECT_EQ(Quenby::ExtractFileTitle(program), c.lnk == outer ? L"inner" : L"self")
            << "the target stays a shortcut: " << test::WideToUtf8(program);
    }
}

TEST_F(ShortcutIconTest, AShortcutNameThatIsNotThereStaysAsTyped)
{
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    SetFocus(f.TXTExe.Handle());
    // Typed one character at a time, the field passes through partial paths before it reaches a
    // .lnk name that names no file.
    TypeChars(temp_ / L"まだない.lnk");
    EXPECT_EQ(f.TXTExe.Text(), temp_ / L"まだない.lnk");
    // The title holds just the first character typed, the temp path's first letter. The later
    // keystrokes leave it alone.
    EXPECT_EQ(f.TXTTitle.Text(), temp_.Path().substr(0, 1)) << "the title came from the first keystroke";
}

// With the editor window open, its own shortcut component reads the file.
class ShortcutWithEditor : public editortest::EditorForm {};

TEST_F(ShortcutWithEditor, TheEditorsShortcutComponentReadsTheShortcut)
{
    // With the editor form shown and registered as KovrinConfigForm, the entry dialog reads links
    // with that form's MakeShortCut component.
    Show({});
    ASSERT_EQ(KovrinConfig::KovrinConfigForm, form.get());
    const std::wstring lnk = temp / L"編集.lnk";
    MakeLink(lnk, ProbePath(), L"/e", L"", MakeShortCut::tsNormal);
    // EntryBuffer is shared state. It is reset before and after, so this test neither inherits nor
    // leaves an entry.
    EntryBuffer = NewEntryValues();
    TKovrinAddWizForm f;
    f.TXTExe.SetText(lnk);
    // The component's file name is the link, which shows that the editor's component did the
    // reading.
    EXPECT_EQ(form->MakeShortCut.SCFileName, lnk);
    EXPECT_TRUE(SamePath(f.TXTExe.Text(), ProbePath()));
    EXPECT_EQ(f.TXTOpt.Text(), L"/e");
    EntryBuffer = NewEntryValues();
}

// ---- the icon button and the icon picker ----

struct PickerScript {
    // The steps, in the order they run while the picker is open. Each may wait on its ready test.
    std::vector<Step> steps;
    // Index of the next step to run. It is also reported when the deadline passes.
    size_t next = 0;
    // Set by the deadline timer when the picker had to be closed by force rather than by the
    // script.
    bool deadlinePassed = false;
};
// Global because timer callbacks get no context pointer. ClickIconButton resets it before each
// use.
PickerScript pickerScript;

void CALLBACK PickerTick(HWND, UINT, UINT_PTR, DWORD)
{
    // Runs at most one step per tick, in order. A step with a ready test waits, tick after tick,
    // until that test returns true.
    PickerScript& s = pickerScript;
    if (s.next >= s.steps.size())
        return;
    Step& step = s.steps[s.next];
    if (step.ready && !step.ready())
        return;
    // The index moves on before the action runs. A tick delivered while the action is still
    // running therefore goes to the following step instead of repeating this one.
    ++s.next;
    step.action();
}

void CALLBACK PickerDeadline(HWND, UINT, UINT_PTR id, DWORD)
{
    // The deadline fires once, since its timer is killed first. The picker then gets WM_CLOSE so
    // that the click that opened it can return.
    KillTimer(nullptr, id);
    pickerScript.deadlinePassed = true;
    if (IconSel::IconSelForm)
        PostMessageW(IconSel::IconSelForm->Handle(), WM_CLOSE, 0, 0);
}

// Clicks the icon button and runs the steps while the picker is open.
void ClickIconButton(TKovrinAddWizForm& f, std::vector<Step> steps)
{
    pickerScript = PickerScript{};
    pickerScript.steps = std::move(steps);
    // Timers without a window are delivered by whatever message loop runs on this thread,
    // including the picker's own while Click waits. The ticks come every 20 ms.
    const UINT_PTR tick = SetTimer(nullptr, 0, 20, PickerTick);
    const UINT_PTR deadline = SetTimer(nullptr, 0, DialogDeadlineMs, PickerDeadline);
    // Click returns only after the picker has closed, either by the script's keys or by the
    // deadline.
    Click(f.BtnIcon);
    // Both timers are killed so that neither can fire in later code on this thread.
    KillTimer(nullptr, tick);
    KillTimer(nullptr, deadline);
    EXPECT_FALSE(pickerScript.deadlinePassed)
        << "the icon picker was still open after " << DialogDeadlineMs << " ms, waiting at step "
        << pickerScript.next + 1 << " of " << pickerScript.steps.size();
    EXPECT_EQ(IconSel::IconSelForm, nullptr) << "the picker is released after it closed";
}

bool PickerSelected(int index)
{
    // True only while the picker exists, its list has been filled and the selection is the given
    // index. An index of -1 matches a filled list with nothing selected.
    return IconSel::IconSelForm && IconSel::IconSelForm->ListView.Count() > 0 &&
           IconSel::IconSelForm->ListView.SelectedIndex() == index;
}

// Assumes the picker is open. It is called only from script steps, which run inside the click.
void PressInPicker(WORD key) { FocusAndPress(IconSel::IconSelForm->ListView, key); }

TEST_F(ShortcutIconTest, TheIconButtonOpensThePickerOnTheEntrysIcon)
{
    struct Case {
        const char* name;
        int storedIndex;
        int openedWith;   // selected when the picker is up (-1: none)
        std::vector<WORD> keys;
        std::wstring file;
        int index;
    };
    // Right moves from icon 1 to icon 2 and Enter takes it. Esc keeps the stored choice, even the
    // index 9 that the file lacks.
    const Case cases[] = {
        {"move to icon 2, Enter", 1, 1, {VK_RIGHT, VK_RETURN}, FiveIconsPath(), 2},
        {"Esc", 1, 1, {VK_ESCAPE}, FiveIconsPath(), 1},
        {"an index the file does not have, Esc", 9, -1, {VK_ESCAPE}, FiveIconsPath(), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = ValidEntry();
        e.IconFile = FiveIconsPath();
        e.IconIndex = c.storedIndex;
        Store(e);
        TKovrinAddWizForm f;
        ASSERT_TRUE(f.BtnIcon.Enabled());
        // The first step only waits until the picker is up with the expected selection, so no key
        // reaches a list that is still filling.
        std::vector<Step> steps{{[&] { return PickerSelected(c.openedWith); }, [] {}}};
        for (WORD key : c.keys)
            steps.push_back({{}, [key] { PressInPicker(key); }});
        ClickIconButton(f, steps);
        EXPECT_EQ(EntryBuffer.IconFile, c.file);
        EXPECT_EQ(EntryBuffer.IconIndex, c.index);
        EXPECT_EQ(f.EditIcoFile.Text(), c.file);
        EXPECT_EQ(f.EditIcoIdx.Text(), std::to_wstring(c.index));
        // An icon shows only for indices the file holds, so index 9 leaves the image empty.
        EXPECT_EQ(f.ImageIcon.Icon() != nullptr, c.index < 5) << "the entry shows the icon it now has";
    }
}

TEST_F(ShortcutIconTest, ClickingTheIconReturnsToTheProgramsOwnIcon)
{
    EntryFields e = ValidEntry();
    e.IconFile = FiveIconsPath();
    e.IconIndex = 4;
    Store(e);
    TKovrinAddWizForm f;
    // Confirms that the stored choice reached the field before the click.
    ASSERT_EQ(f.EditIcoIdx.Text(), L"4");
    // Button down and up at one point, sent straight to the image's window, make the click.
    // Afterwards the entry is back at ProbePath, index 0.
    const LPARAM at = MAKELPARAM(10, 10);
    SendMessageW(f.ImageIcon.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(f.ImageIcon.Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(f.EditIcoFile.Text(), ProbePath());
    EXPECT_EQ(f.EditIcoIdx.Text(), L"0");
    EXPECT_EQ(EntryBuffer.IconFile, ProbePath());
    EXPECT_EQ(EntryBuffer.IconIndex, 0);
}

// The icon image reads the entry's icon file only when it is a usable icon:
// a damaged one used to crash the dialog inside the system's icon code.
TEST_F(ShortcutIconTest, ADamagedIconFileShowsTheErrorPictureAndStaysTheEntrysChoice)
{
    // A well-formed single-colour icon is the undamaged case. Each malformed file is a damaged
    // one.
    const std::wstring sound = temp_ / L"sound.ico";
    ASSERT_TRUE(test::WriteBytes(sound, test::OneColourIconFile(0x10, 0xE0, 0x10)));
    // The error picture's pixels over white are the reference for recognising it in the dialog.
    const std::vector<COLORREF> error = test::IconPixels(EntryIcon::ErrorPicture(), RGB(255, 255, 255));
    std::vector<std::pair<std::wstring, bool>> cases = {{sound, false}};
    for (const test::MalformedIcon& bad : test::MalformedIconFiles()) {
        ASSERT_TRUE(test::WriteBytes(temp_ / bad.name, bad.bytes));
        cases.emplace_back(temp_ / bad.name, true);
    }
    for (const auto& [file, damaged] : cases) {
        SCOPED_TRACE(test::WideToUtf8(file));
        EntryFields e = ValidEntry();
        e.IconFile = file;
        Store(e);
        TKovrinAddWizForm f;
        // Every case, damaged or not, shows some icon.
        ASSERT_NE(f.ImageIcon.Icon(), nullptr);
        // The image matches the error picture exactly when the file is damaged.
        EXPECT_EQ(test::IconPixels(f.ImageIcon.Icon(), RGB(255, 255, 255)) == error, damaged);
        EXPECT_EQ(f.EditIcoFile.Text(), file) << "the entry keeps its choice until the user changes it";
    }
}

// ---- the working-folder browse button ----

HWND BrowseDialog(DWORD timeoutMs) { return test::WaitForWindow(L"#32770", L"", GetCurrentProcessId(), timeoutMs); }

std::wstring SelectedFolderText(HWND dialog)
{
    // Reads the text of the tree's caret item. The result is empty when the dialog has no tree or
    // nothing is selected.
    HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    auto item = tree ? reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) : nullptr;
    if (!item)
        return {};
    // Text longer than MAX_PATH is cut to fit the buffer.
    wchar_t text[MAX_PATH]{};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

struct FolderSeen {
    // Written by the helper thread and read by the test after the join.
    std::atomic<bool> found{false};
    // The dialog's owner window, checked against the entry dialog.
    HWND owner = nullptr;
    // Every static text of the dialog, each followed by |, searched for the prompt.
    std::wstring texts;
};

// Answers the shell's folder dialog from a helper thread: selects `folder`
// (when given) until the tree shows it, then presses `button`.
std::thread AnswerFolderDialog(FolderSeen& seen, std::wstring folder, std::wstring leaf, int button)
{
    // The thread holds seen by reference, so the caller must join it before seen goes out of
    // scope.
    return std::thread([&seen, folder, leaf, button] {
        // Waits up to 30 s for a #32770 window with an empty title in this process.
        HWND dialog = BrowseDialog(30000);
        if (!dialog)
            return;
        seen.owner = GetWindow(dialog, GW_OWNER);
        for (HWND c = FindWindowExW(dialog, nullptr, L"Static", nullptr); c;
             c = FindWindowExW(dialog, c, L"Static", nullptr))
            seen.texts += test::WindowText(c) + L"|";
        // An empty leaf means no selection is wanted, as in the Cancel case, so the loop is
        // skipped.
        bool selected = leaf.empty();
        for (ULONGLONG end = GetTickCount64() + 10000; !selected && GetTickCount64() < end;) {
            // TRUE says the last parameter is a path string. The selection is set again on each
            // pass until the tree's caret item shows the leaf or 10 s pass.
            SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
            selected = SelectedFolderText(dialog) == leaf;
            if (!selected)
                Sleep(50);   // polling the dialog's tree from this helper thread
        }
        seen.found = selected;
        // Even when the folder never showed, Cancel is pressed so that the click waiting on the
        // dialog can return.
        PostMessageW(dialog, WM_COMMAND, selected ? button : IDCANCEL, 0);
        EXPECT_TRUE(test::CloseAfterAnswer(dialog, 10000)) << "the folder dialog stayed open after the answer";
    });
}

TEST_F(ShortcutIconTest, TheWorkingFolderButtonTakesTheFolderChosenInTheShellsDialog)
{
    struct Case {
        const char* name;
        int button;
        std::wstring work;
    };
    const Case cases[] = {
        {"OK on a folder", IDOK, work_},
        {"Cancel", IDCANCEL, BinFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(ValidEntry());
        TKovrinAddWizForm f;
        FolderSeen seen;
        // The helper starts before the click because Click does not return while the shell's
        // dialog is open.
        std::thread answer = AnswerFolderDialog(seen, work_, c.button == IDOK ? L"作業 フォルダ" : L"", c.button);
        Click(f.BtnRefW);
        // Joined before seen is read.
        answer.join();
        ASSERT_TRUE(seen.found) << "the folder dialog never appeared or never showed the folder selected";
        EXPECT_EQ(seen.owner, f.Handle());
        EXPECT_NE(seen.texts.find(L"フォルダを選択してください。"), std::wstring::npos) << test::WideToUtf8(seen.texts);
        EXPECT_TRUE(SamePath(f.TXTWork.Text(), c.work)) << test::WideToUtf8(f.TXTWork.Text());
    }
}

} // namespace
