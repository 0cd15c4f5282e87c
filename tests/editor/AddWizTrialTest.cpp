// The entry dialog's trial start and window capture: the probe started as the
// entry says (command line, working folder), a start that fails, the
// rectangle read from the started window, and the hot-key capture with its
// instruction box, its time-out and its failure box.
#include "AddWizFixture.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "common/AppExecute.h"
#include "common/FindExe.h"
#include "common/QuenbyExeName.h"
#include "common/Wow64.h"
#include "support/FakeWow64.h"
#include "support/StartCallsSpy.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace addwiz_test;
using namespace classlib;

namespace {

constexpr wchar_t InstructionCaption[] = L"Kovrin / Quenby Project";

std::wstring WithoutTrailingBackslash(std::wstring s)
{
    while (s.size() > 3 && s.back() == L'\\')
        s.pop_back();
    return s;
}

// The probe's window as a started program shows it, at a known rectangle, until
// the test ends it.
struct ProbeWindow {
    std::wstring caption;
    std::wstring options;   // what goes after the program on the command line
};

ProbeWindow ProbeAt(const std::wstring& caption, const std::wstring& report, int x, int y, int w, int h)
{
    std::wstring rect = std::to_wstring(x) + L"," + std::to_wstring(y) + L"," + std::to_wstring(w) + L"," +
                        std::to_wstring(h);
    return {caption, L"/window /caption:" + caption + L" /rect:" + rect + L" /stay:60000 /report:" + report};
}

void CloseProbe(const std::wstring& caption)
{
    while (HWND w = FindWindowW(nullptr, caption.c_str())) {
        SendMessageW(w, WM_CLOSE, 0, 0);
        if (!test::PumpUntil([&] { return !IsWindow(w); }, 5000))
            break;
    }
}

// Ctrl+F11 from the keyboard, as the user presses it.
void PressCtrlF11()
{
    INPUT keys[4] = {};
    const WORD codes[4] = {VK_CONTROL, VK_F11, VK_F11, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = codes[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, keys, sizeof(INPUT));
}

bool HotKeyFree()
{
    if (!RegisterHotKey(nullptr, 0x7FFF, MOD_CONTROL, VK_F11))
        return false;
    UnregisterHotKey(nullptr, 0x7FFF);
    return true;
}

class TrialTest : public AddWizTest {
protected:
    void SetUp() override
    {
        AddWizTest::SetUp();
        savedWait_ = TKovrinAddWizForm::CaptureWaitMs;
        savedFullPath_ = FindExe::FindExeFullPath;
        AppExecute::ExecMainWindow = AppExecute::ExecTopWindow = nullptr;
        report_ = temp_ / L"report.txt";
    }
    void TearDown() override
    {
        TKovrinAddWizForm::CaptureWaitMs = savedWait_;
        FindExe::FindExeFullPath = savedFullPath_;
        AddWizTest::TearDown();
    }
    // An entry of style "指定" for the program and options.
    EntryFields Placed(const std::wstring& program, const std::wstring& options)
    {
        EntryFields e = ValidEntry();
        e.Command = program;
        e.IconFile = program;
        e.Option = options;
        e.WindowStyle = 3;
        e.Window = true;
        e.WExec = false;
        e.Work = L"";
        return e;
    }
    test::TempDir temp_;
    std::wstring report_;

private:
    UINT savedWait_ = 0;
    bool savedFullPath_ = false;
};

} // namespace

TEST_F(TrialTest, TheProgramStartsWithItsOptionsUnquotedInTheFolderTheRuleGives)
{
    const std::wstring probe = ProbePath();
    const std::wstring options = L"/tag:trial /report:" + report_;
    struct Case {
        const char* name;
        std::wstring work;
        std::wstring folder;
    };
    const Case cases[] = {
        {"an existing working folder", temp_.Path(), temp_.Path()},
        {"no working folder: the program's", L"", BinFolder()},
        {"a missing working folder: the program's", temp_ / L"missing", BinFolder()},
    };
    size_t runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = Placed(probe, options);
        e.Work = c.work;
        Store(e);
        TKovrinAddWizForm f;
        ASSERT_TRUE(f.BtnExecute.Enabled());
        ASSERT_FALSE(f.BtnGet.Enabled());
        ShowDialog(f, {{nullptr, [&] {
                            Click(f.BtnExecute);
                            EXPECT_TRUE(f.BtnExecute.Enabled());
                            EXPECT_TRUE(f.BtnGet.Enabled()) << "a start that succeeded allows the capture";
                            Click(f.BTCancel);
                        }}});
        ASSERT_TRUE(test::WaitProbeRuns(report_, ++runs, 10000)) << "the probe's report of its start";
        const test::ProbeRun run = test::ReadProbeReport(report_).back();
        EXPECT_EQ(run.WGet("cmdline"), probe + L" " + options);
        EXPECT_EQ(_wcsicmp(WithoutTrailingBackslash(run.WGet("cwd")).c_str(),
                           WithoutTrailingBackslash(c.folder).c_str()),
                  0)
            << test::WideToUtf8(run.WGet("cwd"));
        EXPECT_EQ(Wow64::RedirectionDepth, 0);
    }
}

// As the 32-bit editor on 64-bit Windows: the waits for the program let
// messages sent to the dialog in, and whatever they load must meet
// redirection in force. The folder test and the creation of the process alone
// meet it switched off.
TEST_F(TrialTest, OnlyTheFolderTestAndTheProcessCreationMeetRedirectionOff)
{
    const ProbeWindow window = ProbeAt(L"TrialRedirection", report_, 40, 50, 320, 210);
    EntryFields e = Placed(ProbePath(), window.options);
    e.Work = temp_.Path();
    Store(e);
    test::FakeWow64 wow64;
    Wow64::InitWow64Redirection();
    ASSERT_TRUE(Wow64::IsWow64);
    {
        TKovrinAddWizForm f;
        test::StartCallsSpy spy(&wow64);
        ShowDialog(f, {{nullptr, [&] {
                            Click(f.BtnExecute);
                            Click(f.BTCancel);
                        }}});
        CloseProbe(window.caption);
        EXPECT_EQ(spy.Names(), (std::vector<std::string>{"create", "wait-idle", "wait-idle"}));
        for (const auto& call : spy.calls)
            EXPECT_EQ(call.redirectionOff, call.name == "create") << call.name;
    }
    EXPECT_FALSE(wow64.OffHere());
    EXPECT_EQ(Wow64::RedirectionDepth, 0);
}

TEST_F(TrialTest, AProgramThatCannotStartIsReportedAndCanBeTriedAgain)
{
    const std::wstring broken = temp_ / L"broken.exe";
    ASSERT_TRUE(test::WriteBytes(broken, "this is no program"));
    Store(Placed(broken, L"/x"));
    TKovrinAddWizForm f;
    std::vector<std::wstring> errors;
    App().OnException = [&](const std::exception& e) { errors.push_back(ExceptionMessage(e)); };
    ShowDialog(f, {{nullptr, [&] {
                        Click(f.BtnExecute);
                        Click(f.BTCancel);
                    }}});
    App().OnException = nullptr;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], broken + L" /xを起動できません。");
    EXPECT_TRUE(f.BtnExecute.Enabled()) << "it can be pressed again";
    EXPECT_FALSE(f.BtnGet.Enabled());
    EXPECT_EQ(Wow64::RedirectionDepth, 0) << "redirection is back in force";
}

TEST_F(TrialTest, CaptureReadsTheStartedWindowsRectangle)
{
    const ProbeWindow window = ProbeAt(L"TrialRect", report_, 40, 50, 320, 210);
    Store(Placed(ProbePath(), window.options));
    TKovrinAddWizForm f;
    test::BoxAnswerer boxes(InstructionCaption, IDCANCEL, GetCurrentProcessId());
    ShowDialog(f, {{nullptr, [&] {
                        Click(f.BtnExecute);
                        Click(f.BtnGet);
                        Click(f.BTCancel);
                    }}});
    CloseProbe(window.caption);
    EXPECT_EQ(boxes.Count(), 0u) << "the window was found without asking";
    EXPECT_EQ(EntryBuffer.X, 40);
    EXPECT_EQ(EntryBuffer.Y, 50);
    EXPECT_EQ(EntryBuffer.W, 320);
    EXPECT_EQ(EntryBuffer.H, 210);
    EXPECT_EQ(f.EditPosSize.Text(), L"左:40,上:50,横:320,縦:210");
    EXPECT_EQ(f.RGWinStyle.ItemIndex(), 3);
}

// A launcher starts the probe and ends: the window belongs to another program
// than the one started, so the user is asked to point at it.
TEST_F(TrialTest, HotKeyOverTheWindowCapturesItWhenTheStartedProgramCannotBeTold)
{
    ASSERT_TRUE(HotKeyFree()) << "Ctrl+F11 is free for the capture";
    const ProbeWindow window = ProbeAt(L"TrialLaunched", report_, 30, 40, 260, 180);
    Store(Placed(test::BinPath(L"launcher.exe"), ProbePath() + L" " + window.options));
    TKovrinAddWizForm f;
    test::BoxAnswerer instruction(InstructionCaption, IDOK, GetCurrentProcessId());
    test::BoxAnswerer failure(App().Title(), IDOK, GetCurrentProcessId());
    HWND probeWindow = nullptr;
    bool startRan = false;
    // From inside the capture's wait, once it runs.
    NestedSteps press({{[&] { return f.TimerHTK.Enabled(); },
                        [&] {
                            SetCursorPos(30 + 130, 40 + 90);
                            PressCtrlF11();
                        }}});
    ShowDialog(f, {
        {nullptr,
         [&] {
             Click(f.BtnExecute);
             startRan = f.BtnGet.Enabled();
         }},
        {[&] { return (probeWindow = FindWindowW(nullptr, window.caption.c_str())) != nullptr; },
         [&] {
             Click(f.BtnGet);
             Click(f.BTCancel);
         }},
    });
    CloseProbe(window.caption);
    // Which link broke when the probe's window never came: the click, the
    // launcher's start or the launcher's own start of the probe.
    ASSERT_EQ(failure.Count(), 0u) << "the start failed: " << test::WideToUtf8(failure.Texts()[0]);
    ASSERT_TRUE(startRan) << "the click on 起動 started nothing";
    ASSERT_TRUE(probeWindow) << "the launcher started no probe; runs in its report: "
                             << test::ReadProbeReport(report_).size();
    EXPECT_EQ(press.Done(), 1u) << "the capture waited for the hot key";
    ASSERT_EQ(instruction.Count(), 1u);
    EXPECT_EQ(instruction.Texts()[0], L"launcher.exeのデータを取得できませんでした。\r\n"
                                      L"ウィンドウにマウスカーソルを移動して10秒以内に[Ctrl]+[F11]を押して下さい。");
    EXPECT_EQ(EntryBuffer.X, 30);
    EXPECT_EQ(EntryBuffer.Y, 40);
    EXPECT_EQ(EntryBuffer.W, 260);
    EXPECT_EQ(EntryBuffer.H, 180);
    EXPECT_EQ(f.EditPosSize.Text(), L"左:30,上:40,横:260,縦:180");
    EXPECT_EQ(f.RGWinStyle.ItemIndex(), 3);
    EXPECT_FALSE(f.TimerHTK.Enabled());
    EXPECT_TRUE(HotKeyFree()) << "the hot key is given back after the capture";
}

TEST_F(TrialTest, CancelOrTheTimeOutEndTheCaptureWithOneFailureBoxAndTheStyleNormal)
{
    TKovrinAddWizForm::CaptureWaitMs = 300;
    struct Case {
        const char* name;
        int answer;
    };
    const Case cases[] = {{"Cancel in the instruction box", IDCANCEL}, {"the wait runs out", IDOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = Placed(ProbePath(), L"/stay:1");
        e.X = 1, e.Y = 2, e.W = 3, e.H = 4;
        Store(e);
        TKovrinAddWizForm f;
        // Nothing was started in this dialog: no window to read.
        AppExecute::ExecMainWindow = AppExecute::ExecTopWindow = nullptr;
        test::BoxAnswerer instruction(InstructionCaption, c.answer, GetCurrentProcessId());
        test::BoxAnswerer failure(App().Title(), IDOK, GetCurrentProcessId());
        const ULONGLONG before = GetTickCount64();
        ShowDialog(f, {{nullptr, [&] {
                            Click(f.BtnGet);
                            Click(f.BTCancel);
                        }}});
        EXPECT_EQ(instruction.Count(), 1u);
        ASSERT_EQ(failure.Count(), 1u);
        EXPECT_EQ(failure.Texts()[0], L"probe.exeのデータを取得できませんでした。\r\n通常に変更します。");
        EXPECT_EQ(f.RGWinStyle.ItemIndex(), 0) << "通常";
        EXPECT_FALSE(f.BtnExecute.Enabled());
        EXPECT_FALSE(f.BtnGet.Enabled());
        EXPECT_EQ(f.EditPosSize.Text(), L"左:0,上:0,横:0,縦:0");
        EXPECT_EQ(EntryBuffer.X + EntryBuffer.Y + EntryBuffer.W + EntryBuffer.H, 0);
        EXPECT_FALSE(f.TimerHTK.Enabled());
        EXPECT_TRUE(HotKeyFree());
        if (c.answer == IDOK) {
            EXPECT_GE(GetTickCount64() - before, 250u) << "the wait lasted its time";
        }
    }
}

// The brackets open at each process query of the running-program test: the
// test asks the processes, no file, and needs no redirection switched off.
std::vector<int> g_depthAtQuery;
HANDLE WINAPI OpenRecordingTheBrackets(DWORD access, BOOL inherit, DWORD processId)
{
    g_depthAtQuery.push_back(Wow64::RedirectionDepth);
    return OpenProcess(access, inherit, processId);
}

TEST_F(TrialTest, ARunningCopyOfTheSameProgramIsToldAndTheStartGoesOn)
{
    const Quenby::ProcessQueries savedQueries = Quenby::Processes;
    Quenby::Processes.Open = OpenRecordingTheBrackets;
    g_depthAtQuery.clear();
    test::Child running = test::Child::Start(test::Quote(ProbePath()) + L" /window /caption:AlreadyRunning /stay:60000");
    ASSERT_TRUE(test::WaitForWindow(L"", L"AlreadyRunning", running.Pid(), 10000)) << "the first copy's window";
    EntryFields e = Placed(ProbePath(), L"/report:" + report_);
    e.WExec = true;
    Store(e);
    TKovrinAddWizForm f;
    test::BoxAnswerer notice(App().Title(), IDOK, GetCurrentProcessId());
    ShowDialog(f, {{nullptr, [&] {
                        Click(f.BtnExecute);
                        Click(f.BTCancel);
                    }}});
    Quenby::Processes = savedQueries;
    running.Kill();
    ASSERT_EQ(notice.Count(), 1u);
    EXPECT_EQ(notice.Texts()[0], L"probe.exeは実行中です。");
    ASSERT_FALSE(g_depthAtQuery.empty()) << "no process was asked";
    EXPECT_EQ(std::count(g_depthAtQuery.begin(), g_depthAtQuery.end(), 0), std::ssize(g_depthAtQuery))
        << "processes were asked with redirection off";
    EXPECT_TRUE(test::WaitProbeRuns(report_, 1, 10000)) << "the second copy started anyway";
    EXPECT_TRUE(FindExe::FindExeFullPath) << "programs are compared by full path, as the runner does";
}

// The hot key over a button takes the window that carries it: the nearest
// visible ancestor with a caption.
TEST_F(TrialTest, HotKeyOverAControlCapturesTheCaptionedWindowAroundIt)
{
    ASSERT_TRUE(HotKeyFree()) << "Ctrl+F11 is free for the capture";
    Form pointed({.caption = L"Pointed", .left = 1000, .top = 780, .clientWidth = 240, .clientHeight = 160});
    Button inside;
    inside.Create(pointed, {.left = 20, .top = 20, .width = 120, .height = 40, .text = L"inside"});
    pointed.Show();
    RECT expected{};
    GetWindowRect(pointed.Handle(), &expected);
    Store(Placed(ProbePath(), L"/stay:1"));
    TKovrinAddWizForm f;
    AppExecute::ExecMainWindow = AppExecute::ExecTopWindow = nullptr;
    test::BoxAnswerer instruction(InstructionCaption, IDOK, GetCurrentProcessId());
    test::BoxAnswerer failure(App().Title(), IDOK, GetCurrentProcessId());
    NestedSteps press({{[&] { return f.TimerHTK.Enabled(); },
                        [&] {
                            RECT r{};
                            GetWindowRect(inside.Handle(), &r);
                            SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                            PressCtrlF11();
                        }}});
    ShowDialog(f, {{nullptr, [&] {
                        Click(f.BtnGet);
                        Click(f.BTCancel);
                    }}});
    EXPECT_EQ(press.Done(), 1u) << "the capture waited for the hot key";
    EXPECT_EQ(failure.Count(), 0u);
    EXPECT_EQ(EntryBuffer.X, expected.left);
    EXPECT_EQ(EntryBuffer.Y, expected.top);
    EXPECT_EQ(EntryBuffer.W, expected.right - expected.left);
    EXPECT_EQ(EntryBuffer.H, expected.bottom - expected.top);
    EXPECT_EQ(f.RGWinStyle.ItemIndex(), 3);
}

// Another program holds Ctrl+F11: the key could never arrive, so the capture
// does not wait for it and says at once that it failed.
TEST_F(TrialTest, AHotKeyHeldElsewhereEndsTheCaptureWithoutWaiting)
{
    TKovrinAddWizForm::CaptureWaitMs = 20000;
    ASSERT_TRUE(RegisterHotKey(nullptr, 0x7FFE, MOD_CONTROL, VK_F11)) << "the test holds Ctrl+F11";
    Store(Placed(ProbePath(), L"/stay:1"));
    TKovrinAddWizForm f;
    AppExecute::ExecMainWindow = AppExecute::ExecTopWindow = nullptr;
    test::BoxAnswerer instruction(InstructionCaption, IDOK, GetCurrentProcessId());
    test::BoxAnswerer failure(App().Title(), IDOK, GetCurrentProcessId());
    bool waited = false;
    NestedSteps watch({{[&] { return f.TimerHTK.Enabled(); }, [&] { waited = true; }}});
    ShowDialog(f, {{nullptr, [&] {
                        Click(f.BtnGet);
                        Click(f.BTCancel);
                    }}});
    UnregisterHotKey(nullptr, 0x7FFE);
    EXPECT_FALSE(waited);
    EXPECT_EQ(instruction.Count(), 1u);
    EXPECT_EQ(failure.Count(), 1u);
    EXPECT_EQ(f.RGWinStyle.ItemIndex(), 0);
    EXPECT_FALSE(f.TimerHTK.Enabled());
}

namespace {

// A quit ends the application's loops; what a test left pending is cleared,
// and a main form's loop that ends at once puts the application back into
// its running state for the next tests.
void ClearQuit()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    const bool onTaskBar = App().MainFormOnTaskBar, show = App().ShowMainForm;
    App().MainFormOnTaskBar = true;
    App().ShowMainForm = false;
    {
        Form main({.caption = L"quit"});
        App().SetMainForm(main);
        App().Run();
    }
    App().MainFormOnTaskBar = onTaskBar;
    App().ShowMainForm = show;
}

} // namespace

// The program is asked to end while the capture waits for its hot key: the
// wait ends at once (the quit would otherwise come out of the queue before
// any timer tick, over and over), the hot key is given back, no box flashes
// up, and the quit stays queued for the loop that owns it.
TEST_F(TrialTest, AQuitEndsTheCaptureWaitAndGoesOnToTheLoopThatOwnsIt)
{
    TKovrinAddWizForm::CaptureWaitMs = 60000;
    ASSERT_TRUE(HotKeyFree()) << "Ctrl+F11 is free for the capture";
    Store(Placed(ProbePath(), L"/stay:1"));
    TKovrinAddWizForm f;
    AppExecute::ExecMainWindow = AppExecute::ExecTopWindow = nullptr;
    test::BoxAnswerer instruction(InstructionCaption, IDOK, GetCurrentProcessId());
    test::BoxAnswerer failure(App().Title(), IDOK, GetCurrentProcessId());

    // Should the quit not end the wait, a hot key (a posted message, which
    // comes before the quit) ends it after 5 s, so the test fails instead of
    // hanging.
    HANDLE waitEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> rescued{false};
    const HWND hotKeyWindow = f.HookHotKey.Handle();
    std::thread rescue([&] {
        if (WaitForSingleObject(waitEnded, 5000) == WAIT_TIMEOUT) {
            rescued = true;
            PostMessageW(hotKeyWindow, WM_HOTKEY, 1, 0);
        }
    });
    NestedSteps quit({{[&] { return f.TimerHTK.Enabled(); }, [] { PostQuitMessage(0); }}});
    bool terminated = false, quitQueued = false;
    ShowDialog(f, {{nullptr, [&] {
                        Click(f.BtnGet);
                        SetEvent(waitEnded);
                        terminated = App().Terminated();
                        MSG msg;
                        quitQueued = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
                        Click(f.BTCancel);
                    }}});
    SetEvent(waitEnded);
    rescue.join();
    CloseHandle(waitEnded);
    ClearQuit();

    EXPECT_EQ(quit.Done(), 1u) << "the capture waited for the hot key";
    EXPECT_FALSE(rescued) << "the wait went on after the quit until the rescue's hot key ended it";
    EXPECT_TRUE(terminated) << "the application knows that it is asked to end";
    EXPECT_TRUE(quitQueued) << "the quit is passed on to the loop that owns it";
    EXPECT_EQ(instruction.Count(), 1u);
    EXPECT_EQ(failure.Count(), 0u) << "no box while the program ends";
    EXPECT_FALSE(f.TimerHTK.Enabled());
    EXPECT_TRUE(HotKeyFree()) << "the hot key is given back";
    EXPECT_EQ(EntryBuffer.X + EntryBuffer.Y + EntryBuffer.W + EntryBuffer.H, 0);
    EXPECT_EQ(f.RGWinStyle.ItemIndex(), 0) << "通常, as after any capture that did not succeed";
}

