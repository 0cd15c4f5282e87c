// The entry dialog: creation from the entry buffer, the interlocks between
// its boxes, the OK validation and the close protocol.
#include "AddWizFixture.h"

#include "common/QuenbyFiles.h"

using namespace addwiz_test;
using namespace classlib;
using KovrinAddWiz::NewEntryValues;

namespace {

// What the boxes of the start/end group show.
struct BoxState {
    // The fields are listed in the order StateOf fills them and the braced literals in the tests
    // list them. Reordering or inserting a field silently changes what every expected value below
    // means.
    bool wexec, window, windowEnabled, startWait, endWait;
    // timeout and timeoutEnabled are the check and the enabled state of CHKStartWaitSW.
    // timeControlsEnabled stands for TXTStartTime, UDStartTime and both RBStartTime buttons, which
    // StateOf first checks agree.
    bool timeout, timeoutEnabled, timeControlsEnabled;
    // The raw text of TXTStartTime, unparsed, so a stored 900 compares as "600", the value the box
    // actually shows.
    std::wstring seconds;
    bool startChosen;   // "起動する(&S)" rather than "起動しない(&T)"
    // The item indexes of RGWinStyle and RGPriority, compared as plain numbers.
    int style, priority;
    // The defaulted comparison checks every field memberwise for EXPECT_EQ. The operator<< below
    // lets gtest print both sides when they differ.
    bool operator==(const BoxState&) const = default;
};

// Prints every field, bools as 0 or 1 by stream default; the seconds are converted to UTF-8
// because the stream is narrow.
std::ostream& operator<<(std::ostream& os, const BoxState& s)
{
    return os << "wexec " << s.wexec << " window " << s.window << "/" << s.windowEnabled << " start "
              << s.startWait << " end " << s.endWait << " timeout " << s.timeout << "/" << s.timeoutEnabled
              << " time controls " << s.timeControlsEnabled << " seconds " << test::WideToUtf8(s.seconds)
              << " start chosen " << s.startChosen << " style " << s.style << " priority " << s.priority;
}

// Reads the start/end group into a BoxState. Rules that must hold in every state are checked here
// as separate expectations rather than returned: the four time controls share one enabled state,
// and exactly one of the two answers is chosen.
BoxState StateOf(TKovrinAddWizForm& f)
{
    // TXTStartTime stands for the four time controls; the three checks below fail if any of the
    // others disagrees with it.
    const bool timeControls = f.TXTStartTime.Enabled();
    EXPECT_EQ(f.UDStartTime.Enabled(), timeControls);
    EXPECT_EQ(f.RBStartTime1.Enabled(), timeControls);
    EXPECT_EQ(f.RBStartTime2.Enabled(), timeControls);
    // EXPECT_NE on two bools passes only when exactly one is true, ruling out both and neither.
    EXPECT_NE(f.RBStartTime1.Checked(), f.RBStartTime2.Checked()) << "exactly one of the two answers is chosen";
    // Initialiser order must match BoxState: timeout comes from CHKStartWaitSW, startChosen from
    // RBStartTime1, seconds from the raw text.
    return {f.CHKWExec.Checked(), f.CHKWindow.Checked(), f.CHKWindow.Enabled(), f.CHKStartWait.Checked(),
            f.CHKEndWait.Checked(), f.CHKStartWaitSW.Checked(), f.CHKStartWaitSW.Enabled(), timeControls,
            f.TXTStartTime.RawText(), f.RBStartTime1.Checked(), f.RGWinStyle.ItemIndex(), f.RGPriority.ItemIndex()};
}

} // namespace

// ---- creation -------------------------------------------------------------------

TEST_F(AddWizTest, ANewEntryOpensEmptyWithOnlyTheDoubleStartBanChecked)
{
    // The form reads EntryBuffer while it is constructed, so the buffer is stored before the form
    // exists.
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    EXPECT_EQ(f.Caption(), L"プログラム追加／編集");
    EXPECT_EQ(f.ClientWidth(), 734);
    EXPECT_EQ(f.ClientHeight(), 539);
    // The style bits are read from the window itself, so the check covers what the system actually
    // created.
    LONG_PTR style = GetWindowLongPtrW(f.Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_SYSMENU) << "no system menu and no close button";
    EXPECT_FALSE(style & WS_THICKFRAME) << "single border";
    EXPECT_EQ(f.GetFont().name, MenuFontName());

    for (Edit* edit : std::initializer_list<Edit*>{&f.TXTTitle, &f.TXTExe, &f.TXTOpt, &f.TXTWork, &f.EditIcoFile})
        EXPECT_EQ(edit->Text(), L"");
    EXPECT_EQ(f.EditIcoIdx.Text(), L"0");
    EXPECT_EQ(f.EditPosSize.Text(), L"左:0,上:0,横:0,縦:0");
    // The expected state shows the double-start ban checked, the window wait unchecked but
    // enabled, no waits, seconds "1", the first answer chosen, and style and priority 0.
    EXPECT_EQ(StateOf(f), (BoxState{true, false, true, false, false, false, false, false, L"1", true, 0, 0}));
    EXPECT_TRUE(f.ImageIcon.Empty());
    // Each control's own text labels its failure, so a failing row names the button.
    for (Control* c : std::initializer_list<Control*>{&f.BtnIcon, &f.ImageIcon, &f.BtnReadme, &f.BtnHelp,
                                                      &f.BtnFind, &f.BtnExecute, &f.BtnGet})
        EXPECT_FALSE(c->Enabled()) << test::WideToUtf8(c->Text());
    EXPECT_TRUE(f.CHKAutoClip.Checked());
    // Outside an import the program field, its browse button and the toolbar are usable; the
    // import test below expects the opposite.
    EXPECT_TRUE(f.TXTExe.Enabled() && f.BtnRef.Enabled() && f.KovrinToolBar.Enabled());
    // SetUp clears ImportMode, so Abort must stay hidden here.
    EXPECT_FALSE(f.BTAbort.Visible()) << "the editor shows Abort for an import only";
}

// EnumChildWindows callback: the LPARAM carries the caption vector, and returning TRUE keeps the
// walk going. Windows inside group boxes are descendants, so their captions are collected too.
static BOOL CALLBACK CollectCaption(HWND child, LPARAM captions)
{
    reinterpret_cast<std::vector<std::wstring>*>(captions)->push_back(test::WindowText(child));
    return TRUE;
}

// Each shortcut letter stands in one pair of parentheses, as everywhere in
// the suite: read from the windows the dialog shows.
TEST_F(AddWizTest, EveryCaptionPutsItsShortcutInOnePairOfParentheses)
{
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    // Read through WindowText rather than the Caption property, so the check covers the text the
    // window really holds.
    EXPECT_EQ(test::WindowText(f.GroupBox3.Handle()), L"[ウィンドウの位置と大きさ(&U)]");
    std::vector<std::wstring> captions;
    EnumChildWindows(f.Handle(), CollectCaption, reinterpret_cast<LPARAM>(&captions));
    // Stops the test if too few windows were found, so the loop below cannot pass on an almost
    // empty list.
    ASSERT_GT(captions.size(), 40u);
    EXPECT_EQ(test::WindowText(f.GroupBox1.Handle()), L"[コマンドライン]");
    for (const std::wstring& caption : captions) {
        // Each "(" is closed before the next opens, and no ")" stands alone.
        int depth = 0;
        bool balanced = true;
        for (wchar_t c : caption) {
            // depth counts open parentheses. "…(&U)]" goes 0, 1, 0 and passes; "a(b(c))" reaches 2
            // and ")(" drops to -1, both failing. Once balanced is false it stays false.
            depth += c == L'(' ? 1 : c == L')' ? -1 : 0;
            balanced = balanced && depth >= 0 && depth <= 1;
        }
        // depth == 0 also catches a "(" that is never closed.
        EXPECT_TRUE(balanced && depth == 0) << test::WideToUtf8(caption);
    }
}

TEST_F(AddWizTest, StoredEntriesOpenWithTheirBoxesAsTheInterlocksLeaveThem)
{
    struct Case {
        const char* name;
        std::function<void(EntryFields&)> change;
        BoxState expected;
    };
    // Creation only disables the window wait for a cause and keeps the stored check: priority 2
    // with Window off gives unchecked and disabled. A program named Kovrin.exe clears the
    // double-start ban that NewEntryValues sets, and WaitTime 900 shows as "600", the top of the
    // range.
    const Case cases[] = {
        {"style normal", [](EntryFields& e) { e.WindowStyle = 0; },
         {true, false, true, false, false, false, false, false, L"1", true, 0, 0}},
        {"style minimised, window wait on", [](EntryFields& e) { e.WindowStyle = 1; e.Window = true; },
         {true, true, true, false, false, false, false, false, L"1", true, 1, 0}},
        {"style maximised", [](EntryFields& e) { e.WindowStyle = 2; },
         {true, false, true, false, false, false, false, false, L"1", true, 2, 0}},
        {"style placed, window wait on", [](EntryFields& e) { e.WindowStyle = 3; e.Window = true; },
         {true, true, false, false, false, false, false, false, L"1", true, 3, 0}},
        {"priority high with window wait off",
         [](EntryFields& e) { e.Priority = 2; e.Window = false; },
         {true, false, false, false, false, false, false, false, L"1", true, 0, 2}},
        {"end wait, window wait on", [](EntryFields& e) { e.EndWait = true; e.Window = true; },
         {true, true, false, false, true, false, false, false, L"1", true, 0, 0}},
        {"start confirmation without timeout", [](EntryFields& e) { e.StartWait = true; },
         {true, false, true, true, false, false, true, false, L"1", true, 0, 0}},
        {"start confirmation skipping after 30 s",
         [](EntryFields& e) { e.StartWait = true; e.StartWaitSW = true; e.WaitTime = 30; e.WaitExec = false; },
         {true, false, true, true, false, true, true, true, L"30", false, 0, 0}},
        {"double start allowed", [](EntryFields& e) { e.WExec = false; },
         {false, false, true, false, false, false, false, false, L"1", true, 0, 0}},
        {"a program named Kovrin.exe", [](EntryFields& e) { e.Command = L"C:\\Tools\\Kovrin.exe"; },
         {false, false, true, false, false, false, false, false, L"1", true, 0, 0}},
        {"a wait time above the range", [](EntryFields& e) { e.StartWait = true; e.StartWaitSW = true; e.WaitTime = 900; },
         {true, false, true, true, false, true, true, true, L"600", true, 0, 0}},
    };
    // Each case starts from a fresh NewEntryValues and a fresh form, so nothing carries over
    // between rows; SCOPED_TRACE adds the row's name to any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = NewEntryValues();
        c.change(e);
        Store(e);
        TKovrinAddWizForm f;
        EXPECT_EQ(StateOf(f), c.expected);
    }
}

TEST_F(AddWizTest, BeforeWindows2000APriorityIsDroppedAndItsGroupDisabled)
{
    // Replaces the version query with one answering 4; TearDown restores the saved pointer so
    // later tests see the real system again.
    KovrinAddWiz::WindowsMajorVersion = [] { return DWORD{4}; };
    EntryFields e = ValidEntry();
    // The stored priority 2 shows as 0 with the group disabled, and OK then writes 0 into the
    // buffer.
    e.Priority = 2;
    Store(e);
    TKovrinAddWizForm f;
    EXPECT_EQ(f.RGPriority.ItemIndex(), 0);
    EXPECT_FALSE(f.RGPriority.Enabled());
    // One step with an empty ready runs on the first tick. The keys are posted, so only the
    // dialog's modal loop delivers them; that is why the press runs inside ShowDialog.
    int result = ShowDialog(f, {{{}, [&] { FocusAndPress(f.TXTTitle, VK_RETURN); }}});
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(EntryBuffer.Priority, 0);
}

TEST_F(AddWizTest, AStoredTitleStaysAndItsRectangleIsShown)
{
    EntryFields e = ValidEntry();
    e.Title = L"保存したタイトル";
    e.WindowStyle = 3;
    e.Window = true;
    // A negative top and a height larger than a screen are shown exactly as stored.
    e.X = 10, e.Y = -20, e.W = 300, e.H = 1200;
    Store(e);
    TKovrinAddWizForm f;
    EXPECT_EQ(f.TXTTitle.Text(), L"保存したタイトル");
    EXPECT_EQ(f.EditPosSize.Text(), L"左:10,上:-20,横:300,縦:1200");
    // With a placed style, an existing program and a rectangle, the try button is enabled while
    // the get button stays off.
    EXPECT_TRUE(f.BtnExecute.Enabled()) << "an existing program placed at a rectangle can be tried";
    EXPECT_TRUE(f.EditPosSize.Enabled());
    EXPECT_FALSE(f.BtnGet.Enabled());
    EXPECT_EQ(f.EditIcoFile.Text(), ProbePath());
    // The icon is loaded from probe.exe, the stored icon file.
    EXPECT_FALSE(f.ImageIcon.Empty());
}

TEST_F(AddWizTest, AnImportLocksTheProgramFieldAndAClearedClipboardSettingShows)
{
    // ImportMode and ME::AutoInput are shared statics that SetUp resets before every test.
    KovrinAddWiz::ImportMode = true;
    ME::AutoInput = false;
    Store(ValidEntry());
    TKovrinAddWizForm f;
    EXPECT_FALSE(f.TXTExe.Enabled());
    EXPECT_FALSE(f.BtnRef.Enabled());
    EXPECT_FALSE(f.KovrinToolBar.Enabled());
    EXPECT_FALSE(f.CHKAutoClip.Checked());
}

// ---- the close protocol -----------------------------------------------------------

TEST_F(AddWizTest, EveryCloseCopiesTheControlsIntoTheBufferWithItsOwnResult)
{
    // Every field the dialog edits is moved off its default, so a field that a close fails to copy
    // back shows as a difference when the buffer is compared with stored.
    EntryFields stored = ValidEntry();
    stored.InputOption = true;
    stored.WindowStyle = 2;
    stored.Priority = 4;
    stored.Window = true;
    stored.StartWait = true;
    stored.StartWaitSW = true;
    stored.WaitTime = 45;
    stored.WaitExec = false;
    stored.WExec = false;
    stored.X = 1, stored.Y = 2, stored.W = 3, stored.H = 4;

    struct Case {
        const char* name;
        std::function<void(TKovrinAddWizForm&)> close;
        int result;
    };
    // Three closes through three different controls: Enter gives mrOk, Esc gives mrCancel, and
    // Space on the focused Abort button gives mrAbort.
    const Case cases[] = {
        {"Enter in the title", [](TKovrinAddWizForm& f) { FocusAndPress(f.TXTTitle, VK_RETURN); }, mrOk},
        {"Esc in the option field", [](TKovrinAddWizForm& f) { FocusAndPress(f.TXTOpt, VK_ESCAPE); }, mrCancel},
        {"Space on the focused Abort button", [](TKovrinAddWizForm& f) { FocusAndPress(f.BTAbort, VK_SPACE); },
         mrAbort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored again in every round because the previous close overwrote the buffer; AutoInput
        // is set back for the same reason.
        Store(stored);
        ME::AutoInput = true;
        TKovrinAddWizForm f;
        // Abort is hidden outside an import, and only a visible button can take the focus.
        f.BTAbort.SetVisible(true);
        int result = ShowDialog(f, {{{}, [&] {
                                         // The clipboard box is cleared before each close; the
                                         // expectation below shows it is copied to ME::AutoInput
                                         // on every result, cancel and abort included.
                                         f.CHKAutoClip.SetChecked(false);
                                         c.close(f);
                                     }}});
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(EntryBuffer, stored);
        EXPECT_FALSE(ME::AutoInput);
    }
}

// Cancel still writes the controls into the buffer; the expectations show the typed title and the
// forced window wait arriving there.
TEST_F(AddWizTest, CancelKeepsTheUsersChangesInTheBufferForTheEditorToDrop)
{
    Store(ValidEntry());
    TKovrinAddWizForm f;
    int result = ShowDialog(f, {{{}, [&] {
                                     SetFocus(f.TXTTitle.Handle());
                                     // Selecting all of the title makes the typed character
                                     // replace the stored title rather than add to it.
                                     SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
                                     TypeChars(L"新");
                                     // Checking the end wait forces the window wait on, which is
                                     // why the buffer shows Window although the stored entry had
                                     // it off.
                                     Click(f.CHKEndWait);
                                     FocusAndPress(f.BTCancel, VK_SPACE);
                                 }}});
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(EntryBuffer.Title, L"新");
    EXPECT_TRUE(EntryBuffer.EndWait);
    EXPECT_TRUE(EntryBuffer.Window);
}

TEST_F(AddWizTest, AClosingRequestOtherThanTheButtonsIsRefused)
{
    Store(ValidEntry());
    TKovrinAddWizForm f;
    bool stillOpen = false;
    // The second step's ready is true while the dialog has no result, so it runs only if WM_CLOSE
    // left the dialog open. If the dialog had closed, ShowDialog would report a step that never
    // ran.
    int result = ShowDialog(f, {{{}, [&] { PostMessageW(f.Handle(), WM_CLOSE, 0, 0); }},
                                {[&] { return f.ModalResult() == mrNone; },
                                 [&] {
                                     // Delivers the posted WM_CLOSE first, so the visibility read
                                     // after it shows what the request did.
                                     test::PumpPending();
                                     stillOpen = IsWindowVisible(f.Handle()) != FALSE;
                                     FocusAndPress(f.TXTExe, VK_ESCAPE);
                                 }}});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, mrCancel);
}

// ---- OK validation ----------------------------------------------------------------

TEST_F(AddWizTest, OkWithoutAProgramSaysSoAndStaysOpenWithAnEmptyTitle)
{
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    // The placeholder tells a step that never ran apart from a title read as empty.
    std::wstring titleAfter = L"<unread>";
    bool open = false;
    // The ready of the second step needs three things: the box answered, no box still open, and
    // the dialog still without a result. Only then has the validation finished and left the dialog
    // open.
    int result = ShowDialog(f, {{{}, [&] { FocusAndPress(f.TXTExe, VK_RETURN); }},
                                {[&] { return errors.Count() >= 1 && !BoxOpen() && f.ModalResult() == mrNone; },
                                 [&] {
                                     open = IsWindowVisible(f.Handle()) != FALSE;
                                     titleAfter = f.TXTTitle.Text();
                                     FocusAndPress(f.TXTExe, VK_ESCAPE);
                                 }}});
    EXPECT_TRUE(open);
    EXPECT_EQ(errors.Texts(), std::vector<std::wstring>{L"プログラムが入力されていません。"});
    // Without a program no default title is filled in.
    EXPECT_EQ(titleAfter, L"");
    EXPECT_EQ(result, mrCancel);
}

TEST_F(AddWizTest, ATextFileAsPlacedProgramWithoutRectangleGetsBothBoxesInOrder)
{
    test::TempDir dir;
    // The & in the name checks that the message doubles it, as DoubleAmpersands does, so the box
    // does not take it for a shortcut mark.
    const std::wstring text = dir / L"R&D notes.txt";
    ASSERT_TRUE(test::WriteBytes(text, "notes"));
    EntryFields e = NewEntryValues();
    // Blanks on both sides show the program is trimmed before it is checked.
    e.Command = L"  " + text + L" ";
    // A placed style with the all-zero rectangle of NewEntryValues causes the second message.
    e.WindowStyle = 3;
    Store(e);
    TKovrinAddWizForm f;
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    EntryFields fields;
    int result = ShowDialog(f, {{{}, [&] { FocusAndPress(f.TXTOpt, VK_RETURN); }},
                                {[&] { return errors.Count() >= 2 && !BoxOpen() && f.ModalResult() == mrNone; },
                                 [&] {
                                     fields.Command = f.TXTExe.Text();
                                     fields.Title = f.TXTTitle.Text();
                                     fields.Work = f.TXTWork.Text();
                                     FocusAndPress(f.TXTOpt, VK_ESCAPE);
                                 }}});
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(errors.Texts(),
              (std::vector<std::wstring>{Quenby::DoubleAmpersands(text) + L"は\r\n無効なファイル名です。",
                                         L"位置と大きさが指定されていません。"}));
    // The steps before the checks stay done: trimmed program, default title
    // and the program's folder as working folder.
    EXPECT_EQ(fields.Command, text);
    // The default title is the file name without its extension, with a single & as typed.
    EXPECT_EQ(fields.Title, L"R&D notes");
    std::wstring folder = dir.Path();
    // Drops the path's final separator, because the working folder is kept without one, as
    // BinFolder is.
    folder.pop_back();
    EXPECT_EQ(fields.Work, folder);
}

TEST_F(AddWizTest, OkReplacesAMissingWorkingFolderByTheProgramsFolder)
{
    struct Case {
        const char* name;
        std::wstring work;
        std::wstring expected;
    };
    // None of the three rows may show a box: a missing folder, an empty one, and a padded existing
    // folder that is only trimmed.
    const Case cases[] = {
        {"missing folder", L"C:\\no such folder here", BinFolder()},
        {"empty", L"", BinFolder()},
        {"blanks around an existing folder", L"  " + BinFolder() + L" ", BinFolder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = ValidEntry();
        e.Work = c.work;
        Store(e);
        TKovrinAddWizForm f;
        test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
        int result = ShowDialog(f, {{{}, [&] { FocusAndPress(f.TXTWork, VK_RETURN); }}});
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(EntryBuffer.Work, c.expected);
        EXPECT_EQ(errors.Count(), 0u);
    }
}

TEST_F(AddWizTest, APlacedWindowNeedsSomeNonZeroPartOfItsRectangle)
{
    struct Case {
        int x, y, w, h;
        size_t boxes;
    };
    // Only the all-zero rectangle is refused with one box. A single non-zero part, as in
    // {5,0,0,0}, lets OK pass with none.
    const Case cases[] = {{0, 0, 0, 0, 1}, {5, 0, 0, 0, 0}, {0, 7, 0, 0, 0}, {0, 0, 0, 9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
        EntryFields e = ValidEntry();
        e.WindowStyle = 3;
        e.Window = true;
        e.X = c.x, e.Y = c.y, e.W = c.w, e.H = c.h;
        Store(e);
        TKovrinAddWizForm f;
        test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
        std::vector<Step> steps{{{}, [&] { FocusAndPress(f.TXTTitle, VK_RETURN); }}};
        // The second step exists only when a box is expected. Otherwise OK closes the dialog on
        // the first step, and an extra step would stay unrun and fail the run.
        if (c.boxes)
            steps.push_back({[&] { return errors.Count() >= 1 && !BoxOpen() && f.ModalResult() == mrNone; },
                             [&] { FocusAndPress(f.TXTTitle, VK_ESCAPE); }});
        int result = ShowDialog(f, steps);
        EXPECT_EQ(result, c.boxes ? mrCancel : mrOk);
        EXPECT_EQ(errors.Count(), c.boxes);
    }
}

// ---- interlocks -------------------------------------------------------------------

namespace {

// Names for the clicks the interlock tables use; per the case names, Style3 is the placed style,
// Prio1 low and Prio2 high.
enum Act { EndWait, Window, Style0, Style3, Prio0, Prio1, Prio2, StartWait, Timeout };

// Click sends BM_CLICK synchronously, so the handlers have run by the time Do returns and no modal
// loop is needed.
void Do(TKovrinAddWizForm& f, Act a)
{
    switch (a) {
    case EndWait: Click(f.CHKEndWait); break;
    case Window: Click(f.CHKWindow); break;
    case Style0: Click(f.RGWinStyle.Button(0)); break;
    case Style3: Click(f.RGWinStyle.Button(3)); break;
    case Prio0: Click(f.RGPriority.Button(0)); break;
    case Prio1: Click(f.RGPriority.Button(1)); break;
    case Prio2: Click(f.RGPriority.Button(2)); break;
    case StartWait: Click(f.CHKStartWait); break;
    case Timeout: Click(f.CHKStartWaitSW); break;
    }
}

} // namespace

TEST_F(AddWizTest, TheWindowWaitIsForcedWhileACauseHoldsAndKeepsItsCheckAfterwards)
{
    struct Case {
        const char* name;
        std::vector<Act> clicks;
        bool checked, enabled;
    };
    // Any cause checks and disables the window wait; losing the last cause re-enables it but keeps
    // the check. In {EndWait, Prio1, EndWait} the low priority still holds, so the box stays
    // disabled.
    const Case cases[] = {
        {"nothing", {}, false, true},
        {"end wait", {EndWait}, true, false},
        {"end wait on and off", {EndWait, EndWait}, true, true},
        {"style placed", {Style3}, true, false},
        {"style placed, then normal", {Style3, Style0}, true, true},
        {"priority high", {Prio2}, true, false},
        {"priority low, then normal", {Prio1, Prio0}, true, true},
        {"end wait and priority, end wait off", {EndWait, Prio1, EndWait}, true, false},
        {"cause gone, then the user unchecks", {EndWait, EndWait, Window}, false, true},
        {"the user checks it freely", {Window}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(ValidEntry());
        TKovrinAddWizForm f;
        for (Act a : c.clicks)
            Do(f, a);
        EXPECT_EQ(f.CHKWindow.Checked(), c.checked);
        EXPECT_EQ(f.CHKWindow.Enabled(), c.enabled);
    }
}

TEST_F(AddWizTest, TheTimeoutFollowsTheStartConfirmation)
{
    struct Case {
        const char* name;
        std::vector<Act> clicks;
        bool timeout, timeoutEnabled, timeControls;
    };
    // The timeout is enabled only while the start confirmation is checked, and unchecking the
    // confirmation also clears it. The time controls follow the timeout's check.
    const Case cases[] = {
        {"nothing", {}, false, false, false},
        {"confirmation on", {StartWait}, false, true, false},
        {"confirmation and timeout on", {StartWait, Timeout}, true, true, true},
        {"timeout on, then off", {StartWait, Timeout, Timeout}, false, true, false},
        {"confirmation off drops the timeout", {StartWait, Timeout, StartWait}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(ValidEntry());
        TKovrinAddWizForm f;
        for (Act a : c.clicks)
            Do(f, a);
        EXPECT_EQ(f.CHKStartWaitSW.Checked(), c.timeout);
        EXPECT_EQ(f.CHKStartWaitSW.Enabled(), c.timeoutEnabled);
        EXPECT_EQ(f.TXTStartTime.Enabled(), c.timeControls);
        EXPECT_EQ(f.UDStartTime.Enabled(), c.timeControls);
        EXPECT_EQ(f.RBStartTime1.Enabled(), c.timeControls);
        EXPECT_EQ(f.RBStartTime2.Enabled(), c.timeControls);
    }
}

TEST_F(AddWizTest, TheSecondsWrapAtBothEndsAndAreStored)
{
    EntryFields e = ValidEntry();
    e.StartWait = e.StartWaitSW = true;
    // Starting at the bottom of the range: Down wraps 1 to 600, Up wraps 600 to 1, and a second Up
    // gives 2.
    e.WaitTime = 1;
    Store(e);
    TKovrinAddWizForm f;
    std::vector<std::wstring> shown;
    int result = ShowDialog(f, {{{}, [&] {
                                     SetFocus(f.TXTStartTime.Handle());
                                     for (WORD key : {VK_DOWN, VK_UP, VK_UP}) {
                                         // Sent, not posted, so each reading below sees the effect
                                         // of its own key. The lParam values mean a repeat count
                                         // of 1, plus the previous-state and transition bits on
                                         // key-up.
                                         SendMessageW(GetFocus(), WM_KEYDOWN, key, 1);
                                         SendMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
                                         shown.push_back(f.TXTStartTime.RawText());
                                     }
                                     FocusAndPress(f.TXTTitle, VK_RETURN);
                                 }}});
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"600", L"1", L"2"}));
    EXPECT_EQ(result, mrOk);
    // The wrapped value the user ended on is what OK stores.
    EXPECT_EQ(EntryBuffer.WaitTime, 2);
}

// ---- the title ----------------------------------------------------------------------

TEST_F(AddWizTest, ATitleSetFromCodeIsCutTo20UnitsWithoutSplittingAPair)
{
    struct Case {
        const char* name;
        std::wstring title, expected;
    };
    // Twenty UTF-16 units; pair is one surrogate pair, two units.
    const std::wstring twenty = L"一二三四五六七八九十一二三四五六七八九十";
    const std::wstring pair = L"\xD842\xDFB7";   // one character outside the basic plane
    // "a pair across the cut" is 19 units plus a pair, 21 in all, so the whole pair is dropped and
    // 19 remain. With 18 units in front the pair ends at unit 20 and is kept.
    const Case cases[] = {
        {"25 characters", twenty + L"ABCDE", twenty},
        {"exactly 20", twenty, twenty},
        {"a pair across the cut", twenty.substr(0, 19) + pair + L"X", twenty.substr(0, 19)},
        {"a pair just inside", twenty.substr(0, 18) + pair + L"XY", twenty.substr(0, 18) + pair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        // Set from code rather than typed, which is the path this limit covers.
        f.TXTTitle.SetText(c.title);
        EXPECT_EQ(f.TXTTitle.Text(), c.expected);
    }
}

// ---- keyboard -----------------------------------------------------------------------

TEST_F(AddWizTest, TheCommandLineGroupIsWalkedInItsOwnTabOrder)
{
    Store(ValidEntry());
    TKovrinAddWizForm f;
    const Control* order[] = {&f.TXTExe, &f.BtnRef, &f.TXTOpt, &f.BtnRefF, &f.BtnFind,
                              &f.CHKOptQ, &f.TXTWork, &f.BtnRefW, &f.BtnReadme, &f.BtnHelp};
    // Only strictly increasing order is required; other controls may sit between the listed ones.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(order[i - 1]->TabOrder(), order[i]->TabOrder()) << "control " << i;
}

TEST_F(AddWizTest, AltAndALabelsMarkedLetterFocusItsField)
{
    Store(ValidEntry());
    TKovrinAddWizForm f;
    int result = ShowDialog(f, {{{}, [&] {
                                     struct Case {
                                         wchar_t key;
                                         Control* field;
                                     };
                                     const Case cases[] = {{L'c', &f.TXTExe}, {L'a', &f.TXTTitle},
                                                           {L'H', &f.TXTOpt}, {L'k', &f.TXTWork}};
                                     SetFocus(f.TXTWork.Handle());
                                     for (const Case& c : cases) {
                                         // Bit 29 of lParam marks Alt as held. Each press goes to
                                         // whichever window has the focus after the previous one,
                                         // starting from TXTWork.
                                         SendMessageW(GetFocus(), WM_SYSCHAR, c.key, 1 << 29);
                                         EXPECT_EQ(GetFocus(), c.field->Handle()) << char(c.key);
                                     }
                                     FocusAndPress(f.TXTTitle, VK_ESCAPE);
                                 }}});
    EXPECT_EQ(result, mrCancel);
}

// ---- values no button stands for ------------------------------------------------

// A style or priority written by hand (or by a later version) selects no
// button; OK keeps it, unless the user chooses a button. An unknown priority
// runs at normal priority, so it holds no window wait either.
TEST_F(AddWizTest, AStyleOrPriorityNoButtonStandsForIsKeptUnlessTheUserChoosesOne)
{
    struct Case {
        const char* name;
        int style, priority;
        std::function<void(TKovrinAddWizForm&)> user;   // null: the user changes nothing
        int storedStyle, storedPriority;
        bool windowEnabled;
    };
    // Values outside the buttons survive OK unchanged, while a click replaces them. Choosing low
    // priority forces the window wait, hence windowEnabled false in that row.
    const Case cases[] = {
        {"style 7", 7, 0, nullptr, 7, 0, true},
        {"priority 9", 0, 9, nullptr, 0, 9, true},
        {"style -2 and priority -1", -2, -1, nullptr, -2, -1, true},
        {"style 7, the user chooses 最大化", 7, 0, [](TKovrinAddWizForm& f) { Click(f.RGWinStyle.Button(2)); }, 2, 0,
         true},
        {"priority 9, the user chooses 低", 0, 9, [](TKovrinAddWizForm& f) { Click(f.RGPriority.Button(1)); }, 0, 1,
         false},
        {"style 7 and priority 9, the user chooses 通常 twice", 7, 9,
         [](TKovrinAddWizForm& f) {
             Click(f.RGWinStyle.Button(0));
             Click(f.RGPriority.Button(0));
         },
         0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = ValidEntry();
        e.WindowStyle = c.style;
        e.Priority = c.priority;
        Store(e);
        TKovrinAddWizForm f;
        int result = ShowDialog(f, {{{}, [&] {
                                         if (c.user)
                                             c.user(f);
                                         // Checked inside the loop after the user's clicks and
                                         // before OK, so it sees the interlock the choice left.
                                         EXPECT_EQ(f.CHKWindow.Enabled(), c.windowEnabled) << "表示待ち";
                                         FocusAndPress(f.TXTTitle, VK_RETURN);
                                     }}});
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(EntryBuffer.WindowStyle, c.storedStyle);
        EXPECT_EQ(EntryBuffer.Priority, c.storedPriority);
    }
}
