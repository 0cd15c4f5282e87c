// The runner window in this process: the start question, the countdown,
// pause, resume, skip and the keys, failed starts and passed-over entries,
// the keyboard after mouse clicks and minimised waits, and the hints.
#include "RunnerFiles.h"

#include "classlib/Application.h"
#include "classlib/PathShorten.h"
#include "classlib/Timer.h"
#include "common/AppExecute.h"
#include "common/Quenby.h"
#include "common/XMLIniFiles.h"
#include "kovrin/document/ME.h"
#include "kovrin/runner/ExeCmd.h"
#include "kovrin/runner/KovrinExe.h"

#include <commctrl.h>
#include <shellapi.h>

#include "support/CaptionFit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace runnertest;
using KovrinExe::TKovrinExeForm;

// Runs `action` on this thread once `ready` answers true, also inside a modal
// loop or an end wait that the test's own pump does not see (a thread timer
// ticks in every message loop of the thread).
class WhenReady {
public:
    // All state except the timer id is static, because the timer callback gets no object. Only one
    // WhenReady may be alive at a time: constructing another replaces ready_ and action_ and
    // resets done_.
    WhenReady(std::function<bool()> ready, std::function<void()> action)
    {
        ready_ = std::move(ready);
        action_ = std::move(action);
        done_ = false;
        // With no window and id 0, SetTimer returns a fresh id. Tick is then dispatched by any
        // message loop on this thread, including the modal loops of the option dialog and the
        // error boxes.
        timer_ = SetTimer(nullptr, 0, 20, Tick);
    }
    // Clears the statics so that lambdas capturing the test's locals by reference are not kept
    // after those locals end. Killing an already-killed timer is harmless.
    ~WhenReady()
    {
        KillTimer(nullptr, timer_);
        ready_ = nullptr;
        action_ = nullptr;
    }
    WhenReady(const WhenReady&) = delete;
    WhenReady& operator=(const WhenReady&) = delete;
    // done_ stays readable after destruction and is reset only by the next constructor. Tests
    // therefore check it while the instance is still in scope.
    static bool Done() { return done_; }

private:
    // Polls `ready` every 20 ms and runs the action at most once.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        if (done_ || !ready_ || !ready_())
            return;
        // done_ is set and the timer killed before the action runs, because actions pump messages
        // themselves (PumpUntil, modal keys). A nested Tick then returns at the first check
        // instead of running the action again.
        done_ = true;
        KillTimer(nullptr, id);
        // Moving the action out leaves action_ empty, so the static no longer holds it once it has
        // run.
        auto action = std::move(action_);
        action();
    }
    static inline std::function<bool()> ready_;
    static inline std::function<void()> action_;
    static inline bool done_ = false;
    UINT_PTR timer_ = 0;
};

// The 32 x 32 pixels of an icon drawn on white.
std::vector<COLORREF> IconPixels(HICON icon)
{
    // Drawing on a fixed white background makes transparent pixels compare equal whatever the
    // icon's source.
    return test::IconPixels(icon, RGB(255, 255, 255));
}

// The pixels of picture `index` of an image list.
std::vector<COLORREF> ListPixels(HIMAGELIST list, int index)
{
    // ImageList_GetIcon creates a new icon that the caller owns, so it is destroyed once its
    // pixels have been read.
    HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
    std::vector<COLORREF> pixels = IconPixels(icon);
    DestroyIcon(icon);
    return pixels;
}

// Each test gets its own temporary folder holding the probe's report and the batch file. form is
// owned here so that each case can reset it and start a fresh runner.
class RunnerForm : public testing::Test {
protected:
    test::TempDir temp;
    std::wstring report = temp / L"report.txt";
    std::wstring batch = temp / L"run.kovrin";
    std::unique_ptr<TKovrinExeForm> form;
    // Runs between the form's creation and its showing: where a test takes
    // over a timer's clock before the timer starts.
    std::function<void()> beforeShow;

    // Redirects the app-data base folder, whatever its argument, into the temporary folder.
    // Anything the runner writes under app data then stays inside this test's folder.
    void SetUp() override
    {
        std::wstring base = temp / L"appdata";
        CreateDirectoryW(base.c_str(), nullptr);
        Quenby::AppDataBaseFolder = [base](int) { return base; };
        ASSERT_TRUE(Quenby::CreateAppDataFolder(L"Kovrin", false));
    }
    // The form goes first, while the temporary folder and the redirected app-data hook still
    // exist.
    void TearDown() override { form.reset(); }

    // Order matters: write the batch, reset ME::Document so nothing from a previous case carries
    // over, load it, create the form, run beforeShow, then show. beforeShow needs the form to
    // exist but must run before Show starts its timers.
    void Open(const Keys& run, const std::vector<Keys>& entries, bool show = true)
    {
        WriteBatch(batch, run, entries);
        ME::Document = ME::BatchDocument{};
        ME::Document.BatchFileName = batch;
        ME::LoadBatchForRun();
        form = std::make_unique<TKovrinExeForm>();
        if (beforeShow)
            beforeShow();
        // A hidden runner's start-up never shows the window.
        if (show)
            form->Show();
        // What the showing posted is handled.
        test::PumpUntil([] { return true; }, 0);
    }
    // The countdown's clock in the test's hands: the system's ticks of Timer2
    // are held back, and each call of the returned tick is one tick of it
    // (the handler the form wired to the timer). Set before Open.
    std::function<void()> OwnCountdownClock()
    {
        // Shared because the beforeShow lambda and the returned tick both use the handler, and
        // both outlive this call. The handler is only known once the form exists. Calling the
        // returned tick before Open calls an empty std::function, which throws bad_function_call.
        auto tick = std::make_shared<std::function<void()>>();
        // std::exchange leaves a no-op as Timer2's handler, so the system's ticks do nothing. The
        // form's own handler is kept in *tick for the test to call.
        beforeShow = [this, tick] { *tick = std::exchange(form->Timer2.OnTimer, [] {}); };
        return [tick] { (*tick)(); };
    }
    // One tick of the running step timer, as the system's WM_TIMER gives it.
    void Step()
    {
        // Fails when Timer1 is off. Fire runs the handler bound to the id just as a WM_TIMER for
        // it would.
        ASSERT_NE(form->Timer1.Id(), 0u) << "the step timer is not running";
        classlib::Timer::Fire(form->Timer1.Id());
    }
    RECT Place() const
    {
        RECT r{};
        // In screen coordinates, which is what the stored RunTop and RunLeft are compared against.
        GetWindowRect(form->Handle(), &r);
        return r;
    }
    // Re-reads the report on each call; the probe adds one record per start.
    size_t Runs() const { return test::ReadProbeReport(report).size(); }
    std::wstring Label() const { return form->TxtExe.Text(); }
    // The start question is open when both answer buttons are enabled and the step timer is off.
    bool Asking() const { return form->BTOk.Enabled() && form->BTCancel.Enabled() && !form->Timer1.Enabled(); }
    // A finished run hides the form; the object stays alive until form.reset().
    bool Closed() const { return !form->Visible(); }
};

TEST_F(RunnerForm, StartQuestionIsAnsweredByEnterEscAndTheButtons)
{
    struct Case { const char* how; bool starts; } cases[] = {
        {"Enter", true}, {"Esc", false}, {"BTOk", true}, {"BTCancel", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        DeleteFileW(report.c_str());
        // The second entry has no StartWait, so once the question is answered the run moves on to
        // it without asking.
        Open({}, {ProbeEntry(report, L"asked", {{L"StartWait", L"1"}}), ProbeEntry(report, L"after")});
        ASSERT_TRUE(Asking());
        EXPECT_EQ(Label(), L"Probe asked 起動");
        EXPECT_EQ(form->StateColor(), RGB(255, 255, 0));
        EXPECT_EQ(form->TxtTime.Text(), L"---");
        // Past the due ticks of the 50 ms step timer, had the question left it on.
        ASSERT_TRUE(test::PumpPastTimers(100)) << "a timer of 100 ms never ticked";
        EXPECT_EQ(Runs(), 0u) << "an asking entry must not start by itself";
        std::string how = c.how;
        // Keys are posted to the form's own handler; buttons get BM_CLICK sent to their window, as
        // a click would.
        if (how == "Enter" || how == "Esc")
            PostMessageW(form->Handle(), WM_KEYDOWN, how == "Enter" ? VK_RETURN : VK_ESCAPE, 0);
        else
            SendMessageW((how == "BTOk" ? form->BTOk : form->BTCancel).Handle(), BM_CLICK, 0, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 5000)) << "the run did not reach its end";
        auto runs = test::ReadProbeReport(report);
        // Cancel passes over only the asking entry, so "after" still runs: one record after Esc or
        // BTCancel, two after Enter or BTOk. Either way "after" is last.
        ASSERT_EQ(runs.size(), c.starts ? 2u : 1u);
        EXPECT_EQ(runs.back().Get("tag"), "after");
        form.reset();
    }
}

TEST_F(RunnerForm, CountdownShowsEachSecondAndAnswersAtTheTickAfterZero)
{
    for (bool waitExec : {true, false}) {
        SCOPED_TRACE(waitExec ? "WaitExec" : "no WaitExec");
        DeleteFileW(report.c_str());
        // The test owns the clock: a loaded machine may deliver a tick late,
        // but what each tick does is the countdown's own business.
        auto tick = OwnCountdownClock();
        // WaitTime 3: the label starts at "3", three ticks show "2", "1" and "0", and the fourth
        // tick answers and shows "---". WaitExec picks the answer: start (one run) or pass over
        // (none).
        Open({}, {ProbeEntry(report, L"counted", {{L"StartWait", L"1"}, {L"StartWaitSW", L"1"}, {L"WaitTime", L"3"},
                                                 {L"WaitExec", waitExec ? L"1" : L"0"}})});
        std::vector<std::wstring> seen{form->TxtTime.Text()};
        // The entry is the only one, so the answer ends the run and Closed() ends the loop.
        for (int ticks = 0; !Closed(); ++ticks) {
            // Ten ticks is well past the four the countdown needs, so a countdown that never
            // answers fails here instead of hanging.
            ASSERT_LT(ticks, 10) << "the countdown never answered";
            // One second per step: each step is one tick of the running
            // one-second timer, and "0" stays for a whole tick before the
            // answer.
            ASSERT_NE(form->Timer2.Id(), 0u) << "the countdown timer is not running at step " << ticks;
            EXPECT_EQ(form->Timer2.Interval(), 1000u);
            EXPECT_TRUE(Asking()) << "step " << ticks;
            EXPECT_EQ(Runs(), 0u) << "answered before the tick after 0";
            tick();
            seen.push_back(form->TxtTime.Text());
        }
        ASSERT_EQ(seen, (std::vector<std::wstring>{L"3", L"2", L"1", L"0", L"---"}));
        EXPECT_EQ(Runs(), waitExec ? 1u : 0u);
        form.reset();
        // Cleared so the next case's Open starts from its own clock alone.
        beforeShow = nullptr;
    }
}

TEST_F(RunnerForm, ACountdownFromBelowOneAnswersAtTheFirstTick)
{
    // The lowest value the file can hold must not wrap around into a
    // countdown that never ends.
    for (const wchar_t* waitTime : {L"0", L"-1", L"-2147483648"}) {
        SCOPED_TRACE(test::WideToUtf8(waitTime));
        DeleteFileW(report.c_str());
        auto tick = OwnCountdownClock();
        Open({}, {ProbeEntry(report, L"counted", {{L"StartWait", L"1"}, {L"StartWaitSW", L"1"},
                                                 {L"WaitTime", waitTime}, {L"WaitExec", L"1"}})});
        ASSERT_TRUE(Asking());
        // A tick that does not answer would show its count: the first tick
        // answers, so the number goes straight to "---".
        std::vector<std::wstring> seen{form->TxtTime.Text()};
        for (int ticks = 0; !Closed(); ++ticks) {
            ASSERT_LT(ticks, 4) << "the question was not answered in time";
            ASSERT_NE(form->Timer2.Id(), 0u) << "the countdown timer is not running";
            tick();
            seen.push_back(form->TxtTime.Text());
        }
        // The label first shows the stored value unchanged, even INT_MIN. Then the first tick
        // answers, with no count shown in between.
        EXPECT_EQ(seen, (std::vector<std::wstring>{waitTime, L"---"}));
        EXPECT_EQ(Runs(), 1u);
        form.reset();
        beforeShow = nullptr;
    }
}

TEST_F(RunnerForm, PauseFreezesTheCountdownAndResumeContinuesIt)
{
    auto tick = OwnCountdownClock();
    // WaitTime 2 and no WaitExec key: one tick leaves "1", and the eventual answer starts the
    // program (one run expected).
    Open({}, {ProbeEntry(report, L"counted", {{L"StartWait", L"1"}, {L"StartWaitSW", L"1"}, {L"WaitTime", L"2"}})});
    tick();
    ASSERT_EQ(form->TxtTime.Text(), L"1");
    form->BtnPause.Click();
    EXPECT_TRUE(form->BtnPause.Down());
    EXPECT_FALSE(form->BtnPlay.Down());
    // Grey for a paused question. A key press keeps the current colour instead (see the keys
    // test).
    EXPECT_EQ(form->StateColor(), RGB(192, 192, 192)) << "a click on pause shows the paused colour";
    // Two ticks of the running countdown pass while paused.
    for (int i = 0; i < 2; ++i) {
        // The countdown timer keeps ticking while paused; only its handler holds the count.
        ASSERT_NE(form->Timer2.Id(), 0u) << "the countdown timer stopped";
        tick();
    }
    EXPECT_EQ(form->TxtTime.Text(), L"1");
    EXPECT_EQ(Runs(), 0u);
    form->BtnPause.Click();  // a second click on pause resumes
    EXPECT_TRUE(form->BtnPlay.Down());
    EXPECT_EQ(form->StateColor(), RGB(255, 255, 0));
    // From "1": one tick shows "0", the next answers. Five is a margin over those two.
    for (int ticks = 0; !Closed(); ++ticks) {
        ASSERT_LT(ticks, 5) << "the resumed countdown never answered";
        tick();
    }
    EXPECT_EQ(Runs(), 1u);
}

TEST_F(RunnerForm, KeysPauseResumeSkipTopmostAndClose)
{
    // The test owns the step clock: a step of a minute never comes by itself
    // during the test, and each step the test fires is the timer's own tick.
    Open({{L"Speed", L"60000"}}, {ProbeEntry(report, L"a"), ProbeEntry(report, L"b"), ProbeEntry(report, L"c")});
    // WM_CHAR is sent rather than posted, so each key has taken effect when SendMessageW returns.
    auto key = [&](wchar_t k) { SendMessageW(form->Handle(), WM_CHAR, k, 0); };
    key(L'p');
    EXPECT_TRUE(form->BtnPause.Down());
    // Cyan is the colour the first entry had before the key. A key press changes the pause state
    // but not the colour.
    EXPECT_EQ(form->StateColor(), RGB(0, 255, 255)) << "a key keeps the colour until the next entry";
    Step();
    Step();
    EXPECT_EQ(Runs(), 0u) << "paused runs take no step";
    // Entries count from 1; the run is still on its first entry.
    EXPECT_EQ(form->CurrentEntry(), 1) << "paused runs take no step";
    // Space toggles: once to play, once back to pause.
    key(L' ');
    EXPECT_TRUE(form->BtnPlay.Down());
    key(L' ');
    EXPECT_TRUE(form->BtnPause.Down());
    key(L'Q');
    // Q moves to entry 2 without starting entry 1 and without leaving the pause.
    EXPECT_EQ(form->CurrentEntry(), 2) << "skip works while paused";
    EXPECT_EQ(Label(), L"Probe b 起動");
    std::string before = test::ReadBytes(batch);
    // 't' turns always-on-top on and 'T' turns it off again. Only the in-memory document changes;
    // the file bytes are compared below.
    key(L't');
    EXPECT_TRUE(ME::Document.RunOptions.MostTop);
    key(L'T');
    EXPECT_FALSE(ME::Document.RunOptions.MostTop);
    EXPECT_EQ(test::ReadBytes(batch), before) << "always-on-top is for this run only";
    // S resumes, and the next step starts entry b. The probe is another process, so its record is
    // waited for up to 10 s.
    key(L'S');
    Step();
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    EXPECT_EQ(test::ReadProbeReport(report)[0].Get("tag"), "b");
    // z closes the runner at once.
    key(L'z');
    EXPECT_TRUE(Closed());
}

TEST_F(RunnerForm, StepIntervalIsTheSpeedButAtLeast50)
{
    struct Case { const wchar_t* speed; UINT interval; } cases[] = {
        {L"0", 50}, {L"20", 50}, {L"-5", 50}, {L"50", 50}, {L"300", 300},
    };
    for (const auto& c : cases) {
        Open({{L"Speed", c.speed}, {L"Pause", L"1"}}, {ProbeEntry(report, L"a")});
        EXPECT_EQ(form->Timer1.Interval(), c.interval) << test::WideToUtf8(c.speed);
        EXPECT_EQ(form->Timer2.Interval(), 1000u);
        form.reset();
    }
}

TEST_F(RunnerForm, FailedStartShowsTheErrorHaltsAndSkipContinues)
{
    // The "&" in the folder and in the title check that ampersands reach the error text and the
    // label as the expectations state.
    std::wstring folder = temp / L"A&B";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring notProgram = folder + L"\\notes.exe";
    ASSERT_TRUE(test::WriteBytes(notProgram, "just text, not a program"));
    // Counts and records the error boxes of this process. The test then waits for each box to
    // close before it goes on.
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    Open({}, {ProbeEntry(report, L"bad", {{L"Command", notProgram}, {L"Option", L"/x"}, {L"Title", L"T&T"}}),
              ProbeEntry(report, L"next")});
    ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 5000)) << "no error box";
    // The error names the command with its option. DoubleAmpersands makes the "&" in the path show
    // literally in the box.
    EXPECT_EQ(errors.Texts()[0], Quenby::DoubleAmpersands(notProgram + L" /xを起動できません。"));
    ASSERT_TRUE(test::PumpUntil([] { return !test::WaitForWindow(L"#32770", L"エラー", GetCurrentProcessId(), 0); },
                                10000)) << "the error box stayed open";
    // Past the due ticks of the 50 ms step timer, had the failed start left it on.
    ASSERT_TRUE(test::PumpPastTimers(100)) << "a timer of 100 ms never ticked";
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_EQ(form->CurrentEntry(), 1) << "the run halts at the failed entry";
    EXPECT_EQ(Label(), L"T&&,T 表示待ち");
    EXPECT_EQ(Runs(), 0u);
    // Skip is the way past a failed entry: the run continues with "next", which starts, and then
    // ends.
    form->BtnSkip.Click();
    ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 5000));
    EXPECT_EQ(Runs(), 1u);
}

TEST_F(RunnerForm, FailedShellStartNamesTheBareProgram)
{
    // An extension no program is registered for, started through the shell (Window 0), so the
    // shell start fails.
    std::wstring document = temp / L"paper.kovrinnoassoc";
    ASSERT_TRUE(test::WriteBytes(document, "x"));
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    Open({}, {ProbeEntry(report, L"shell", {{L"Command", document}, {L"Option", L"/opt"}, {L"Window", L"0"}})});
    ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 5000)) << "no error box";
    // Unlike the direct start, the message names only the file and leaves out the option /opt.
    EXPECT_EQ(errors.Texts()[0], document + L"を起動できません。");
}

TEST_F(RunnerForm, MissingAndRunningProgramsArePassedOverSilently)
{
    // A probe held open for 20 s, so the WExec entry finds its program already running.
    auto running = test::Child::Start(test::Quote(ProbePath()) + L" /window /stay:20000");
    ASSERT_TRUE(test::WaitForWindow(L"ProbeWindow", L"", running.Pid(), 5000));
    // An empty title here catches boxes of any title; the count must stay zero.
    test::BoxAnswerer boxes(L"", IDOK, GetCurrentProcessId());
    // A step of 60000 ms keeps each entry on screen until Skip moves on.
    Open({{L"Speed", L"60000"}}, {
        ProbeEntry(report, L"missing", {{L"Command", temp / L"nothere.exe"}, {L"StartWait", L"1"}}),
        ProbeEntry(report, L"running", {{L"WExec", L"1"}, {L"StartWait", L"1"}}),
        ProbeEntry(report, L"bare", {{L"Command", L"probe.exe"}}),
        ProbeEntry(report, L"started"),
    });
    EXPECT_EQ(Label(), L"Probe missing 無効");
    // Grey with "無効" marks a missing program; it asks nothing and does not halt the run.
    EXPECT_EQ(form->StateColor(), RGB(128, 128, 128));
    form->BtnSkip.Click();
    EXPECT_EQ(Label(), L"Probe running 実行中");
    // White with "実行中" for a WExec entry whose program runs. The step timer stays on, so the entry
    // is passed over despite its StartWait.
    EXPECT_EQ(form->StateColor(), RGB(255, 255, 255));
    EXPECT_FALSE(form->BTOk.Enabled()) << "a running WExec entry asks nothing";
    EXPECT_TRUE(form->Timer1.Enabled());
    form->BtnSkip.Click();
    // Without a folder, "probe.exe" is not looked up anywhere and counts as missing.
    EXPECT_EQ(Label(), L"Probe bare 無効") << "a bare program name counts as missing";
    form->BtnSkip.Click();
    // The same entries at the step timer's pace: each is passed over at its step.
    form.reset();
    // At the default 50 ms step, the run passes over the missing and the running entries without
    // any box, and starts only "started".
    Open({}, {
        ProbeEntry(report, L"missing", {{L"Command", temp / L"nothere.exe"}}),
        ProbeEntry(report, L"running", {{L"WExec", L"1"}, {L"StartWait", L"1"}}),
        ProbeEntry(report, L"started"),
    });
    ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 5000));
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Get("tag"), "started");
    EXPECT_EQ(boxes.Count(), 0u);
    running.Kill();
}

TEST_F(RunnerForm, DesktopSwitchHoldsTheStepsWhileItsWindowExists)
{
    Open({{L"Pause", L"1"}}, {ProbeEntry(report, L"a")});
    HWND secure = CreateWindowExW(0, L"STATIC", L"secure desktop", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // Wine installs the hook but never calls it: call it as the system would.
    KovrinExe::WinEventProc(form->hEventHook, EVENT_SYSTEM_DESKTOPSWITCH, secure, 0, 0, 0, 0);
    // MAdminDlg keeps the window while it exists; the step timer's ticks take no step meanwhile.
    EXPECT_EQ(form->MAdminDlg, secure);
    form->BtnPlay.Click();
    ASSERT_TRUE(form->BtnPlay.Down());
    // Past several due ticks of the 50 ms step timer.
    ASSERT_TRUE(test::PumpPastTimers(200)) << "a timer of 200 ms never ticked";
    EXPECT_EQ(Runs(), 0u) << "a step was taken while the switched desktop's window exists";
    // Once the window is gone, the held step goes ahead: the single entry starts and the run ends.
    DestroyWindow(secure);
    EXPECT_TRUE(test::PumpUntil([&] { return Closed(); }, 3000));
    EXPECT_EQ(Runs(), 1u);
}

TEST_F(RunnerForm, AskingMovesTheCursorOntoTheChosenAnswer)
{
    for (bool waitExec : {true, false}) {
        // Paused on a first entry, so the Skip below is what brings the asking entry up.
        Open({{L"Pause", L"1"}}, {ProbeEntry(report, L"a"),
                                  ProbeEntry(report, L"asked", {{L"StartWait", L"1"}, {L"WaitExec", waitExec ? L"1" : L"0"}})});
        RECT list;
        GetWindowRect(form->ListBox.Handle(), &list);
        // Puts the cursor over the list first, so a cursor left where it was cannot pass.
        SetCursorPos(list.left + 20, list.top + 20);
        form->BtnSkip.Click();
        ASSERT_TRUE(Asking());
        RECT button;
        GetWindowRect((waitExec ? form->BTOk : form->BTCancel).Handle(), &button);
        POINT cursor;
        GetCursorPos(&cursor);
        // The centre uses integer halves: a button from 10 to 85 puts the cursor at 10 + 37 = 47.
        // WaitExec 1 aims at BTOk, WaitExec 0 at BTCancel.
        EXPECT_EQ(cursor.x, button.left + (button.right - button.left) / 2) << waitExec;
        EXPECT_EQ(cursor.y, button.top + (button.bottom - button.top) / 2) << waitExec;
        form.reset();
    }
}

TEST_F(RunnerForm, OptionInputAsksBeforeTheStartOkTakesTheTypedOptionCancelTheStored)
{
    auto dialog = std::make_unique<ExeCmd::TExeCmdForm>();
    // The runner uses the dialog held in this global. It is cleared after the loop so no later
    // test uses the dialog once it is destroyed.
    ExeCmd::ExeCmdForm = dialog.get();
    struct Case { const char* how; WORD key; const char* started; } cases[] = {
        {"OK", VK_RETURN, "typed"},
        {"Cancel", VK_ESCAPE, "stored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        DeleteFileW(report.c_str());
        const std::wstring typed = L"/report:\"" + report + L"\" /tag:typed";
        std::wstring caption, name, boxText;
        // Starts at 99, so an action that never ran cannot pass as "no run yet".
        size_t runsWhenAsked = 99;
        // The action runs inside the dialog's modal loop, which the test's own pump does not
        // reach.
        WhenReady script([&] { return dialog->Visible(); }, [&] {
            caption = dialog->Caption();
            name = dialog->EditName.Text();
            boxText = dialog->ComboBox.Text();
            runsWhenAsked = Runs();
            // The box has the focus when the dialog opens: type over its text
            // and press the key there.
            HWND focus = GetFocus();
            // An ASSERT in the lambda returns from the lambda only; the missing dialog is reported
            // by Done() and the run's end.
            ASSERT_NE(focus, nullptr) << "nothing has the focus in the option dialog";
            // Selecting 0 to -1 selects all the text, so the typed characters replace the stored
            // option.
            SendMessageW(focus, EM_SETSEL, 0, -1);
            for (wchar_t ch : typed)
                SendMessageW(focus, WM_CHAR, ch, 1);
            // Posted so the dialog's own loop handles the key once the action has returned.
            PostMessageW(focus, WM_KEYDOWN, c.key, 1);
        });
        // InputOption opens the dialog before the program starts. runsWhenAsked checks that no run
        // happened by the time it opened.
        Open({}, {ProbeEntry(report, L"stored", {{L"InputOption", L"1"}, {L"Title", L"A&B"}})});
        ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 10000)) << "the run did not end";
        EXPECT_TRUE(WhenReady::Done()) << "the option dialog never opened";
        EXPECT_EQ(caption, L"Kovrin - A&&,Bのオプション入力");
        EXPECT_EQ(name, ProbePath());
        // The box opens with the entry's stored option. OK takes the typed text (tag "typed");
        // Cancel starts with the stored one (tag "stored").
        EXPECT_EQ(boxText, L"/report:\"" + report + L"\" /tag:stored") << "the box opens with the stored option";
        EXPECT_EQ(runsWhenAsked, 0u) << "the program started before the options were asked";
        auto runs = test::ReadProbeReport(report);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].Get("tag"), c.started);
        form.reset();
    }
    ExeCmd::ExeCmdForm = nullptr;
}

TEST_F(RunnerForm, OptionInputStartsTheProgramWithTheItemTheListFilledIntoTheBox)
{
    auto dialog = std::make_unique<ExeCmd::TExeCmdForm>();
    ExeCmd::ExeCmdForm = dialog.get();
    // Clears the global on every way out, including a failed ASSERT that leaves the test early.
    struct Forget {
        ~Forget() { ExeCmd::ExeCmdForm = nullptr; }
    } forget;
    // The entry's option begins the stored item: opening the list fills the
    // item into the box, without any notification of its own.
    const std::wstring option = L"/report:\"" + report + L"\" /tag:HI";
    // With option ending "/tag:HI", the stored item ends "/tag:HIST". A start with the box's text
    // is thus told apart from one with the entry's own option.
    const std::wstring item = option + L"ST";
    {
        // The history file is written in its own scope, so the XML object is gone before the
        // runner reads the file.
        XMLIniFiles::TXMLIniFile xml(ExeCmd::HistoryFilePath());
        xml.OpenNode(L"/probe.exe", true);
        xml.WriteInteger(L"Count", 1);
        xml.WriteString(L"Option0", item);
        xml.UpdateFile();
    }
    std::wstring boxAtOk, statusAtOk;
    bool delAtOk = false;
    WhenReady script([&] { return dialog->Visible(); }, [&] {
        // ClickAt and PressKey go through real input, which reaches only the foreground window.
        SetForegroundWindow(dialog->Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == dialog->Handle(); }, 5000))
            << "the option dialog did not come to the foreground";
        COMBOBOXINFO combo{};
        combo.cbSize = sizeof combo;
        // rcButton is the drop-down arrow's rectangle within the combo box.
        GetComboBoxInfo(dialog->ComboBox.Handle(), &combo);
        test::ClickAt(dialog->ComboBox.Handle(), combo.rcButton);
        ASSERT_TRUE(test::PumpUntil([&] { return dialog->ComboBox.DroppedDown(); }, 5000))
            << "the click on the arrow did not open the list";
        test::PressKey(VK_RETURN);
        ASSERT_TRUE(test::PumpUntil([&] { return !dialog->ComboBox.DroppedDown(); }, 5000))
            << "Enter did not close the list";
        // Handles what closing the list posted, so the text, status and delete button are read
        // after the box has updated.
        test::PumpPending();
        boxAtOk = dialog->ComboBox.Text();
        statusAtOk = dialog->StatusBar.SimpleText();
        delAtOk = dialog->BtnDel.Enabled();
        test::ClickAt(dialog->BtnOK.Handle());
    });
    Open({}, {ProbeEntry(report, L"HI", {{L"InputOption", L"1"}})});
    ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 10000)) << "the run did not end";
    ASSERT_TRUE(WhenReady::Done()) << "the option dialog never opened";
    EXPECT_EQ(boxAtOk, item) << "the list did not fill its item into the box";
    EXPECT_EQ(statusAtOk, ProbePath() + L" " + boxAtOk);
    EXPECT_TRUE(delAtOk) << "the box shows the selected item, so it can be deleted";
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    // The started command line must equal the program plus the box text, so the start used the
    // filled-in item.
    EXPECT_EQ(runs[0].WGet("cmdline"), ProbePath() + L" " + boxAtOk) << "started with another option than the box showed";
    EXPECT_EQ(runs[0].Get("tag"), "HIST");
}

TEST_F(RunnerForm, WindowOpensWhereTheFileSaysAndClosingWritesItsPlace)
{
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const char* what;
        Keys run;
        std::function<bool(const RECT&)> placed;
    } cases[] = {
        {"stored position", {{L"RunTop", L"150"}, {L"RunLeft", L"120"}},
         [](const RECT& r) { return r.top == 150 && r.left == 120; }},
        {"stored top only", {{L"RunTop", L"140"}, {L"RunLeft", L"0"}},
         [](const RECT& r) { return r.top == 140 && r.left == 311; }},
        {"top-left", {{L"Position", L"2"}, {L"RunTop", L"150"}, {L"RunLeft", L"120"}},
         [&](const RECT& r) { return r.left == work.left && r.top == work.top; }},
        {"top-right", {{L"Position", L"3"}}, [&](const RECT& r) { return r.right == work.right && r.top == work.top; }},
        {"bottom-left", {{L"Position", L"4"}},
         [&](const RECT& r) { return r.left == work.left && r.bottom == work.bottom; }},
        {"bottom-right", {{L"Position", L"5"}},
         [&](const RECT& r) { return r.right == work.right && r.bottom == work.bottom; }},
        {"off every monitor", {{L"RunTop", L"30000"}, {L"RunLeft", L"30000"}},
         [&](const RECT& r) { return r.left >= 0 && r.top >= 0 && r.right <= screenW && r.bottom <= screenH; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keys run = c.run;
        // Paused, so the single entry never starts while the place is checked.
        run[L"Pause"] = L"1";
        Open(run, {ProbeEntry(report, L"a")});
        RECT r = Place();
        EXPECT_TRUE(c.placed(r)) << "at " << r.left << ", " << r.top << " - " << r.right << ", " << r.bottom;
        // Closing writes the window's place to the batch file; ReadRunnerPosition reads it back
        // into a fresh document.
        form->Close();
        ME::BatchDocument stored;
        stored.BatchFileName = batch;
        ME::ReadRunnerPosition(stored);
        EXPECT_EQ(stored.RunOptions.RunTop, r.top);
        EXPECT_EQ(stored.RunOptions.RunLeft, r.left);
        form.reset();
    }
}

// Always-on-top and the process priority are checked on the real program,
// whose runner window has no owner.
TEST_F(RunnerForm, HideAndMinShowInTheRealWindow)
{
    struct Case {
        const char* what;
        Keys run;
        bool shown, listed, iconic;
    } cases[] = {
        {"plain", {}, true, true, false},
        {"Hide", {{L"Hide", L"1"}}, false, false, false},
        {"Min", {{L"Min", L"1"}}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(report.c_str());
        Keys run = c.run;
        // 300 ms steps give the probe starts time apart while the window's state is read.
        run[L"Speed"] = L"300";
        // The show argument follows the case, so a Hide run is never shown, as at the program's
        // start-up.
        Open(run, {ProbeEntry(report, L"a"), ProbeEntry(report, L"b")}, c.shown);
        EXPECT_EQ(form->Visible(), c.shown);
        // A hidden runner fills no list lines but still starts both entries.
        EXPECT_EQ(form->ListBox.Count(), c.listed ? 2 : 0);
        EXPECT_EQ(IsIconic(form->Handle()) != FALSE, c.iconic);

        // Hidden or not, the run goes on by its steps.
        EXPECT_TRUE(test::WaitProbeRuns(report, 2, 5000)) << "the run did not start its entries";
        form.reset();
    }
}

TEST_F(RunnerForm, ListIconsComeFromTheIconFileTheProgramOrTheMissingPicture)
{
    const std::wstring shell32 = Quenby::GetSystemDir() + L"shell32.dll";
    // Six entries: two shell32 icons, the probe's own icon (empty IconFile), a missing program
    // with an IconFile, an entry after it, and a missing program without one.
    Open({{L"Pause", L"1"}}, {
        ProbeEntry(report, L"icon 3", {{L"IconFile", shell32}, {L"IconIndex", L"3"}}),
        ProbeEntry(report, L"icon 4", {{L"IconFile", shell32}, {L"IconIndex", L"4"}}),
        ProbeEntry(report, L"own", {{L"IconFile", L""}}),
        ProbeEntry(report, L"missing", {{L"Command", temp / L"nothere.exe"}, {L"IconFile", shell32}}),
        ProbeEntry(report, L"after", {{L"IconFile", shell32}, {L"IconIndex", L"4"}}),
        ProbeEntry(report, L"missing too", {{L"Command", temp / L"nothere2.exe"}}),
    });
    HIMAGELIST list = form->ImageList.Handle();
    // One picture per entry, whatever its source.
    ASSERT_EQ(ImageList_GetImageCount(list), 6);
    auto expected = [&](const std::wstring& file, WORD index) {
        std::vector<wchar_t> path(file.begin(), file.end());
        // ExtractAssociatedIconW takes a writable path buffer it may fill, so the path is copied
        // into one of MAX_PATH + 1 characters.
        path.resize(MAX_PATH + 1, L'\0');
        HICON icon = ExtractAssociatedIconW(GetModuleHandleW(nullptr), path.data(), &index);
        std::vector<COLORREF> pixels = IconPixels(icon);
        DestroyIcon(icon);
        return pixels;
    };
    SHFILEINFOW info{};
    SHGetFileInfoW(ProbePath().c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SHELLICONSIZE);
    std::vector<COLORREF> own = IconPixels(info.hIcon);
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    std::vector<COLORREF> three = expected(shell32, 3), four = expected(shell32, 4);
    std::vector<COLORREF> missing = IconPixels(form->ImageErr.Icon());
    // Preconditions: if the pictures compared were equal, the checks below could not tell the
    // sources apart.
    ASSERT_NE(three, four) << "the two icon numbers must give two pictures for this test to mean anything";
    ASSERT_NE(own, missing);
    EXPECT_EQ(ListPixels(list, 0), three) << "IconFile and IconIndex 3";
    EXPECT_EQ(ListPixels(list, 1), four) << "IconFile and IconIndex 4";
    EXPECT_EQ(ListPixels(list, 2), own) << "the program's own icon";
    // A missing program shows the missing picture even with an IconFile given.
    EXPECT_EQ(ListPixels(list, 3), missing) << "the missing program's picture";
    EXPECT_EQ(ListPixels(list, 4), four) << "a program after a missing one";
    EXPECT_EQ(ListPixels(list, 5), missing) << "a second missing program";
    // The current entry's picture beside its title is its list icon.
    EXPECT_EQ(IconPixels(form->Image1.Icon()), three);
}

// A damaged icon file is never handed to the system's icon code: its row
// shows the missing picture, as the editor's list does, and the rows around
// it keep the program's own icon.
TEST_F(RunnerForm, ADamagedIconFileShowsTheMissingPictureInItsRowAlone)
{
    SHFILEINFOW info{};
    SHGetFileInfoW(ProbePath().c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SHELLICONSIZE);
    std::vector<COLORREF> own = IconPixels(info.hIcon);
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    for (const test::MalformedIcon& bad : test::MalformedIconFiles()) {
        SCOPED_TRACE(test::WideToUtf8(bad.name));
        const std::wstring path = temp / bad.name;
        // Each damaged file is written under its own name, and a fresh runner is opened on it.
        ASSERT_TRUE(test::WriteBytes(path, bad.bytes));
        Open({{L"Pause", L"1"}}, {
            ProbeEntry(report, L"before", {{L"IconFile", L""}}),
            ProbeEntry(report, L"damaged", {{L"IconFile", path}}),
            ProbeEntry(report, L"after", {{L"IconFile", L""}}),
            ProbeEntry(report, L"damaged again", {{L"IconFile", path}}),
        });
        HIMAGELIST list = form->ImageList.Handle();
        // Two rows use the damaged file, and the picture after each must not be affected by it.
        ASSERT_EQ(ImageList_GetImageCount(list), 4);
        const std::vector<COLORREF> missing = IconPixels(form->ImageErr.Icon());
        ASSERT_NE(own, missing);
        EXPECT_EQ(ListPixels(list, 0), own);
        EXPECT_EQ(ListPixels(list, 1), missing);
        EXPECT_EQ(ListPixels(list, 2), own);
        EXPECT_EQ(ListPixels(list, 3), missing);
        form.reset();
    }
}

TEST_F(RunnerForm, StartingAndEndWaitingShowTheirColours)
{
    // A text file named .exe fails a direct start; the unregistered extension fails a shell start.
    std::wstring notProgram = temp / L"notes.exe";
    ASSERT_TRUE(test::WriteBytes(notProgram, "just text, not a program"));
    std::wstring notShellable = temp / L"paper.kovrinnoassoc";
    ASSERT_TRUE(test::WriteBytes(notShellable, "x"));
    // A start that fails leaves the label as the start set it.
    struct Case { const char* what; Keys entry; std::wstring label; COLORREF color; } cases[] = {
        {"window awaited", {{L"Command", notProgram}}, L"Probe x 表示待ち", RGB(255, 0, 255)},
        {"end awaited", {{L"Command", notProgram}, {L"EndWait", L"1"}}, L"Probe x 終了待ち", RGB(255, 0, 0)},
        {"end awaited, shell", {{L"Command", notShellable}, {L"EndWait", L"1"}, {L"Window", L"0"}},
         L"Probe x 終了待ち", RGB(255, 0, 0)},
    };
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    // One BoxAnswerer serves all cases, so each case waits for its count to rise by one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = errors.Count();
        Open({}, {ProbeEntry(report, L"x", c.entry)});
        ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == before + 1; }, 5000)) << "no error box";
        EXPECT_EQ(Label(), c.label);
        EXPECT_EQ(form->StateColor(), c.color);
        form.reset();
    }
    // During a real end wait: red "終了待ち" while the program runs.
    const std::wstring event = L"KovrinRunnerColour" + std::to_wstring(GetCurrentProcessId());
    // A manual-reset event, not set at first: the probe stays running until it is set.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    // Set on every way out, so the probe never waits for good.
    struct SetOnExit {
        HANDLE event;
        ~SetOnExit()
        {
            SetEvent(event);
            CloseHandle(event);
        }
    } setOnExit{release};
    std::wstring label;
    COLORREF color = 0;
    // The probe's record shows the program has started. The end wait is then under way, and the
    // label and colour are read inside the runner's wait loop before the probe is let go.
    WhenReady during([&] { return test::ReadProbeReport(report).size() == 1; }, [&] {
        label = Label();
        color = form->StateColor();
        SetEvent(release);
    });
    DeleteFileW(report.c_str());
    // EndWait makes the runner wait for the probe, which stays until the event is set.
    Open({}, {ProbeEntry(report, L"waited", {{L"EndWait", L"1"}}, L"/window /event:" + event)});
    ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 10000)) << "the end wait did not end";
    EXPECT_EQ(label, L"Probe waited 終了待ち");
    EXPECT_EQ(color, RGB(255, 0, 0));
}

TEST_F(RunnerForm, ListLinesShowTheLongFormOfEachProgramPath)
{
    // Entries in one folder share the folder's long form; every way of
    // writing a path must still read as the long form of that very path.
    std::wstring probe = ProbePath();
    wchar_t shortPath[MAX_PATH] = {};
    GetShortPathNameW(probe.c_str(), shortPath, MAX_PATH);
    std::wstring lower = probe;
    for (wchar_t& ch : lower)
        ch = static_cast<wchar_t>(towlower(ch));
    std::wstring folder = ProbeFolder();
    // The same probe written exactly, in lower case, in 8.3 form, with "\\.", and through "..\\"
    // back into its own folder. Then a missing file in an existing folder, and one in a missing
    // folder.
    const std::wstring commands[] = {
        probe,
        lower,
        shortPath,
        folder + L"\\.\\probe.exe",
        folder + L"\\..\\" + folder.substr(folder.rfind(L'\\') + 1) + L"\\probe.exe",
        folder + L"\\nothere.exe",
        temp / L"missing folder\\nothere.exe",
    };
    std::vector<Keys> entries;
    for (const std::wstring& command : commands)
        entries.push_back(ProbeEntry(report, L"x", {{L"Command", command}, {L"Option", L"/o"}}));
    Open({{L"Pause", L"1"}}, entries);
    ASSERT_EQ(form->ListBox.Count(), static_cast<int>(std::size(commands)));
    // Three quarters of the list width, the width the runner shortens list lines to.
    const int width = form->ListBox.Width() / 4 * 3;
    for (size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(test::WideToUtf8(commands[i]));
        // Each line is the long path plus " /o", shortened for the list box's font.
        EXPECT_EQ(form->ListBox.Item(static_cast<int>(i)),
                  classlib::MinimizeNameForWindow(Quenby::ExpandLongPathName(commands[i]) + L" /o",
                                                  form->ListBox.Handle(), width));
    }
}

// The runner as the user's active window, its keys typed on the keyboard.
void BringToFront(TKovrinExeForm& form)
{
    SetForegroundWindow(form.Handle());
    // An ASSERT in a void helper returns only from it; callers after a failure go on with the
    // window not in front.
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000))
        << "the runner did not come to the foreground";
}

// Every message posted so far (the runner posts its own restores) is handled.
bool Settled() { return HIWORD(GetQueueStatus(QS_POSTMESSAGE)) == 0; }

TEST_F(RunnerForm, AClickOnPauseLeavesEnterAndSpaceToTheRunner)
{
    Open({}, {ProbeEntry(report, L"asked", {{L"StartWait", L"1"}}), ProbeEntry(report, L"after")});
    ASSERT_TRUE(Asking());
    BringToFront(*form);
    // A real mouse click, so focus moves as it does for the user, not as a Click() call would move
    // it.
    test::ClickAt(form->BtnPause.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return form->BtnPause.Down(); }, 5000)) << "the click on pause did not arrive";
    // If the speed button kept the focus, Enter and Space would go to it instead of to the
    // runner's keys.
    EXPECT_FALSE(form->BtnPause.Focused()) << "the speed button took the focus";

    // Enter answers the question (the pause stays), space resumes the run once.
    test::PressKey(VK_RETURN);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 5000)) << "Enter did not start the asking entry";
    EXPECT_TRUE(form->BtnPause.Down()) << "Enter toggled the pause";
    EXPECT_EQ(form->CurrentEntry(), 2);
    // One space resumes, "after" starts and the run ends: two runs in all.
    test::PressKey(VK_SPACE);
    ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 5000)) << "space did not resume the run";
    EXPECT_EQ(Runs(), 2u);
}

TEST_F(RunnerForm, ClickingAnAnswerLeavesTheKeysWithTheRunner)
{
    struct Case { const char* button; bool starts; } cases[] = {{"BTOk", true}, {"BTCancel", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        DeleteFileW(report.c_str());
        // The 60000 ms step keeps the second entry waiting after the answer, so the P key is
        // checked while the run is still open.
        Open({{L"Speed", L"60000"}}, {ProbeEntry(report, L"asked", {{L"StartWait", L"1"}}), ProbeEntry(report, L"b")});
        ASSERT_TRUE(Asking());
        BringToFront(*form);
        classlib::BitBtn& answer = std::string(c.button) == "BTOk" ? form->BTOk : form->BTCancel;
        test::ClickAt(answer.Handle());
        // Answering moves to entry 2 and disables the clicked button, which held the focus.
        ASSERT_TRUE(test::PumpUntil([&] { return form->CurrentEntry() == 2; }, 5000)) << "the click did not answer";
        // Focus must land somewhere in the runner, or the later P key would reach no control.
        EXPECT_NE(GetFocus(), nullptr) << "the disabled answer button left no focus";
        test::PressKey('P');
        EXPECT_TRUE(test::PumpUntil([&] { return form->BtnPause.Down(); }, 5000)) << "P did not reach the runner";
        EXPECT_EQ(Runs(), c.starts ? 1u : 0u);
        form.reset();
    }
}

TEST_F(RunnerForm, AfterAMinimisedEndWaitTheKeysReachTheRunner)
{
    // The runner's main form as in the program, with its own task-bar button.
    struct TaskBarButton {
        // Restored by the destructor on every way out, so other tests keep the default.
        TaskBarButton() { classlib::App().MainFormOnTaskBar = true; }
        ~TaskBarButton() { classlib::App().MainFormOnTaskBar = false; }
    } taskBarButton;
    // WaitMin minimises the runner during the probe's 300 ms end wait. The second entry then asks,
    // and the checks below look for the runner restored and active.
    Open({{L"WaitMin", L"1"}, {L"Pause", L"1"}},
         {ProbeEntry(report, L"waited", {{L"EndWait", L"1"}}, L"/stay:300"),
          ProbeEntry(report, L"asked", {{L"StartWait", L"1"}})});
    // Made the application's main form after Open, as in the program, so the task-bar handling
    // applies to it.
    classlib::App().SetMainForm(*form);
    BringToFront(*form);
    form->BtnPlay.Click();
    // Settled waits until the runner's posted restore messages are handled before the state is
    // read.
    ASSERT_TRUE(test::PumpUntil([&] { return form->CurrentEntry() == 2 && Asking() && Settled(); }, 10000))
        << "the second entry did not come to its question";
    EXPECT_FALSE(IsIconic(form->Handle())) << "the runner stayed minimised";
    EXPECT_FALSE(IsIconic(classlib::App().Handle())) << "the application window minimised itself";
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the runner is not the active window";
    test::PressKey(VK_RETURN);
    EXPECT_TRUE(test::PumpUntil([&] { return Closed(); }, 5000)) << "Enter did not answer the question";
    EXPECT_EQ(Runs(), 2u);
    form.reset();
}

// In and out for EnumThreadWindows: the owner searched for and the tip window found.
struct HintSearch { HWND owner; HWND found; };

BOOL CALLBACK FindHintWindow(HWND hwnd, LPARAM lp)
{
    auto* s = reinterpret_cast<HintSearch*>(lp);
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    // A tip window of the form, found by its class and owner. Returning FALSE stops the
    // enumeration at the first match.
    if (std::wstring(cls) == TOOLTIPS_CLASSW && GetWindow(hwnd, GW_OWNER) == s->owner) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The tip window that shows the runner's hints.
HWND HintWindow(HWND form)
{
    HintSearch search{form, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        FindHintWindow,
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring CurrentTipText(HWND tips)
{
    wchar_t text[512] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.lpszText = text;
    // TTM_GETCURRENTTOOLW returns zero when no tool is current; the empty string then matches no
    // hint.
    if (!SendMessageW(tips, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&info)))
        return {};
    return text;
}

TEST_F(RunnerForm, EveryHintShowsWhileTheMouseRestsOnItsControl)
{
    Open({{L"Pause", L"1"}}, {ProbeEntry(report, L"asked", {{L"StartWait", L"1"}})});
    ASSERT_TRUE(Asking());
    BringToFront(*form);
    // The command from the document, which both the picture and the title show as their hint.
    const std::wstring program = ME::Document.Entry(1).Command;
    struct Hint { classlib::Control* control; std::wstring text; } hints[] = {
        {&form->Image1, program},
        {&form->TxtExe, program},
        {&form->BtnPause, L"一時停止 [P]"},
        {&form->BtnPlay, L"再開 [S]"},
        {&form->BtnSkip, L"スキップ [Q]"},
        {&form->TxtTime, L"起動確認タイムアウト"},
        {&form->BTOk, L"起動する [Enter]"},
    };
    // The tip window comes with the first mouse message over a hinted
    // control's panel (here its top left corner, clear of its controls).
    test::MoveMouseTo(form->Panel1.Handle(), RECT{2, 2, 6, 6});
    HWND tips = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] { return (tips = HintWindow(form->Handle())) != nullptr; }, 5000))
        << "no tip window after the mouse came over the runner";
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), static_cast<LRESULT>(std::size(hints)))
        << "BTCancel and the panels show no hint";
    for (const auto& hint : hints) {
        SCOPED_TRACE(test::WideToUtf8(hint.text));
        // Away from every control first, so the tip starts afresh.
        test::MoveMouseTo(form->ListBox.Handle());
        test::PumpUntil([&] { return !IsWindowVisible(tips); }, 3000);
        test::MoveMouseTo(hint.control->Handle());
        EXPECT_TRUE(test::PumpUntil([&] { return IsWindowVisible(tips) && CurrentTipText(tips) == hint.text; }, 5000))
            << "the hint did not show within 5 s of the hover";
    }
}

// The first show of a runner whose first entry starts without a question
// puts the window in its band (always on top or not, by MostTop), in front
// and active, with the entry shown and the step timer running.
TEST_F(RunnerForm, TheFirstShowPutsTheWindowInItsBandWithTheEntryShown)
{
    struct Case { const wchar_t* mostTop; bool topmost; } cases[] = {{L"0", false}, {L"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(std::wstring(L"MostTop ") + c.mostTop));
        // Paused, so that no step starts the entry while the test looks.
        Open({{L"MostTop", c.mostTop}, {L"Pause", L"1"}}, {ProbeEntry(report, L"stepped")});
        ASSERT_TRUE(test::PumpUntil([&] { return IsWindowVisible(form->Handle()) != FALSE; }, 5000))
            << "the runner did not show within 5 s";
        // MostTop alone decides WS_EX_TOPMOST on the first show.
        EXPECT_EQ((GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topmost);
        EXPECT_EQ(GetForegroundWindow(), form->Handle()) << "the runner is not in front";
        EXPECT_NE(Label().find(L"stepped"), std::wstring::npos) << "the first entry is not shown";
        EXPECT_NE(form->Timer1.Id(), 0u) << "the step timer is not running";
        form.reset();
    }
}

// Every caption of the runner window shows whole at its design size.
TEST_F(RunnerForm, EveryCaptionFitsItsControl)
{
    Open({{L"Pause", L"1"}}, {ProbeEntry(report, L"a")});
    // The report lists the clipped captions; an empty string means every caption shows whole.
    EXPECT_EQ(test::ClippedCaptionReport(*form), "") << "the runner window shows captions cut";
}

} // namespace
