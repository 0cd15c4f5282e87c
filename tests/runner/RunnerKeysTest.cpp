// The runner's keys typed on the keyboard right after the runner got the
// keyboard back: from the tray, from an error box, from its start question;
// and the keyboard it leaves to another program after a tray restore.
// The runner is the program's main form with its own task-bar button, as in
// kovrin.exe; every key goes through the display to whatever has the focus.
#include "RunnerFiles.h"

#include "classlib/Application.h"
#include "classlib/Timer.h"
#include "common/Quenby.h"
#include "kovrin/document/ME.h"
#include "kovrin/runner/KovrinExe.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace runnertest;
using KovrinExe::TKovrinExeForm;

// Where the keyboard is, for a failure message.
std::string KeyboardState(const TKovrinExeForm& form)
{
    std::ostringstream out;
    HWND focus = GetFocus();
    out << "focus " << focus << (focus == form.Handle() ? " (the runner)" : "")
        << (focus && IsChild(form.Handle(), focus) ? " (inside the runner)" : "") << ", active " << GetActiveWindow()
        << ", foreground " << GetForegroundWindow() << ", runner " << form.Handle() << ", application window "
        << classlib::App().Handle();
    return out.str();
}

// Waits until `window` holds the foreground, handling meanwhile only the
// messages that other threads send to this one: no timer of the runner
// ticks before the window is in front.
bool WaitForForegroundBeforeAnyTimer(HWND window, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (GetForegroundWindow() != window) {
        if (GetTickCount64() >= deadline)
            return false;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_SENDMESSAGE);
    }
    return true;
}

// Closes a window of another program (which then ends) when the test ends.
struct ClosesAtEnd {
    HWND window;
    ~ClosesAtEnd()
    {
        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
    }
};

class RunnerKeys : public testing::Test {
protected:
    test::TempDir temp;
    std::wstring report = temp / L"report.txt";
    std::wstring batch = temp / L"run.kovrin";
    std::unique_ptr<TKovrinExeForm> form;

    void SetUp() override
    {
        std::wstring base = temp / L"appdata";
        CreateDirectoryW(base.c_str(), nullptr);
        Quenby::AppDataBaseFolder = [base](int) { return base; };
        ASSERT_TRUE(Quenby::CreateAppDataFolder(L"Kovrin", false));
        classlib::App().MainFormOnTaskBar = true;
    }
    void TearDown() override
    {
        form.reset();
        classlib::App().MainFormOnTaskBar = false;
    }

    // The runner as kovrin.exe makes it: the main form, then shown.
    void Open(const Keys& run, const std::vector<Keys>& entries)
    {
        WriteBatch(batch, run, entries);
        ME::Document = ME::BatchDocument{};
        ME::Document.BatchFileName = batch;
        ME::LoadBatchForRun();
        form = std::make_unique<TKovrinExeForm>();
        classlib::App().SetMainForm(*form);
        form->Show();
        ASSERT_TRUE(test::PumpPending());
    }
    // The user clicks the runner's list to bring it to the front.
    void ClickOnRunner()
    {
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }, 5000))
            << "the runner did not come to the front";
        test::ClickAt(form->ListBox.Handle());
        ASSERT_TRUE(test::PumpPending());
    }
    // The minimise box: with Tray set the runner goes into the tray.
    void MinimiseIntoTray()
    {
        SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return !form->Visible() && form->TrayIcon.IconVisible(); }, 5000))
            << "the runner did not go into the tray";
        ASSERT_TRUE(test::PumpPending());
    }
    // The user's left click on the tray icon, as the shell reports it.
    void ClickTrayIcon()
    {
        PostMessageW(form->TrayIcon.Handle(), classlib::TrayIcon::CallbackMessage, 1, WM_LBUTTONDOWN);
        PostMessageW(form->TrayIcon.Handle(), classlib::TrayIcon::CallbackMessage, 1, WM_LBUTTONUP);
        ASSERT_TRUE(test::PumpUntil([&] { return form->Visible() && !IsIconic(form->Handle()); }, 5000))
            << "the tray icon's click did not bring the runner back; now at entry " << form->CurrentEntry()
            << (IsWindow(form->Handle()) ? "" : ", the window is gone") << ", probe runs "
            << test::ReadProbeReport(report).size();
        ASSERT_TRUE(test::PumpPending());
    }
    // The runner's own taking back of the keyboard after a click on its
    // tray icon has ended.
    void WaitUntilTheKeyboardIsNoLongerTakenBack()
    {
        ASSERT_TRUE(test::PumpUntil([&] { return !form->TakingKeyboardBack(); }, 10000))
            << "the runner went on taking the keyboard back";
        ASSERT_TRUE(test::PumpPending());
    }
    // Once the runner has stopped taking the keyboard back, `front` holds the
    // foreground, and its thread's active and focused window is `front`.
    void ExpectKeepsTheKeyboard(HWND front, const char* what)
    {
        WaitUntilTheKeyboardIsNoLongerTakenBack();
        EXPECT_EQ(GetForegroundWindow(), front)
            << what << " lost the foreground; " << KeyboardState(*form);
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info));
        EXPECT_EQ(info.hwndActive, front) << what << " is not its thread's active window";
        EXPECT_EQ(info.hwndFocus, front) << what << " lost the keyboard focus";
    }
    void Step()
    {
        ASSERT_NE(form->Timer1.Id(), 0u) << "the step timer is not running";
        classlib::Timer::Fire(form->Timer1.Id());
    }
    bool Asking() const { return form->BTOk.Enabled() && form->BTCancel.Enabled() && !form->Timer1.Enabled(); }

    // P typed now pauses the run.
    void ExpectPReachesTheRunner(const char* after)
    {
        ASSERT_FALSE(form->BtnPause.Down()) << "paused before the key";
        test::KeyReleases releases('P');
        test::PressKey('P');
        ASSERT_TRUE(test::PumpUntil([&] { return releases.Count() > 0; }, 10000)) << "the key never came";
        ASSERT_TRUE(test::PumpPending());
        EXPECT_TRUE(form->BtnPause.Down()) << "P did not pause the run " << after << "; " << KeyboardState(*form);
    }
};

TEST_F(RunnerKeys, PPausesAfterTheTrayIconBroughtTheRunnerBack)
{
    // The tray may handle its click further after the runner's restore: its
    // own window takes the activation and, emptied, hides (Wine's tray
    // does). Wine's tray window shows the icon on the display, and the user
    // clicks it there; in the other cases the shell's report of a click is
    // posted, and a window of the tray takes the foreground right after the
    // runner's handler has run: Wine's own, or, in a program of its own, a
    // window of the class of Windows' overflow window.
    enum class Tray { None, Wines, Overflow, OverflowHiding, RealClick };
    struct Case { const char* what; Tray tray; } cases[] = {
        {"the click alone", Tray::None},
        {"Wine's tray window keeps the foreground after the restore", Tray::Wines},
        {"the overflow window keeps the foreground after the restore", Tray::Overflow},
        {"the overflow window takes the foreground and hides", Tray::OverflowHiding},
        {"the user clicks the icon in Wine's tray window", Tray::RealClick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open({{L"Tray", L"1"}, {L"Speed", L"60000"}}, {ProbeEntry(report, L"a"), ProbeEntry(report, L"b")});
        ClickOnRunner();
        MinimiseIntoTray();
        // Not a second window of the taskbar's class: that one would take
        // the icon calls of this test's own runner.
        std::unique_ptr<test::ProgramInFront> overflow;
        if (c.tray == Tray::Overflow || c.tray == Tray::OverflowHiding)
            overflow = std::make_unique<test::ProgramInFront>(L"NotifyIconOverflowWindow");
        HWND winesTray = test::WaitForWindow(L"", L"Wine System Tray", 0, 10000);
        ASSERT_NE(winesTray, nullptr) << "Wine's tray window does not show the icon";
        HWND trayInFront = c.tray == Tray::Wines ? winesTray : overflow ? overflow->Window() : nullptr;
        if (trayInFront) {
            auto restore = form->TrayIcon.OnMouseDown;
            form->TrayIcon.OnMouseDown = [&, restore](classlib::TrayMouseButton button, int x, int y) {
                restore(button, x, y);
                SetForegroundWindow(trayInFront);
                EXPECT_TRUE(WaitForForegroundBeforeAnyTimer(trayInFront, 5000))
                    << "the tray's window did not take the foreground";
                if (c.tray == Tray::OverflowHiding)
                    ShowWindow(trayInFront, SW_HIDE);
            };
        }
        if (c.tray == Tray::RealClick) {
            // The icon is the first of the row, a square as high as the
            // window's client area; it has a window of its own.
            RECT client{};
            GetClientRect(winesTray, &client);
            POINT first{client.bottom / 2, client.bottom / 2};
            ClientToScreen(winesTray, &first);
            HWND icon = WindowFromPoint(first);
            ASSERT_TRUE(icon == winesTray || IsChild(winesTray, icon)) << "no icon in Wine's tray window";
            test::ClickAt(icon);
            ASSERT_TRUE(test::PumpUntil([&] { return form->Visible() && !IsIconic(form->Handle()); }, 5000))
                << "the click on the icon did not bring the runner back";
        } else {
            ClickTrayIcon();
        }
        WaitUntilTheKeyboardIsNoLongerTakenBack();
        ASSERT_EQ(GetForegroundWindow(), form->Handle())
            << "the runner did not take the keyboard back from the tray; " << KeyboardState(*form);
        ExpectPReachesTheRunner("after the return from the tray");
        form.reset();
    }
}

// Watches the runner's windows from the moment a start begins (the state
// label turns to "awaiting the window") for the keyboard focus given to any
// of them: the runner taking the keyboard back. Also notes whether the
// started program's window was already visible when the start returned
// (the label turns to the next entry).
class FocusAfterStartBegan {
public:
    FocusAfterStartBegan(const TKovrinExeForm& form, std::wstring nextEntryTitle, std::wstring startedClass)
        : form_(form), nextTitle_(std::move(nextEntryTitle)), startedClass_(std::move(startedClass)),
          hook_(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId()))
    {
        EXPECT_NE(hook_, nullptr) << "no message hook for this thread";
        watching = this;
    }
    ~FocusAfterStartBegan()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        watching = nullptr;
    }
    FocusAfterStartBegan(const FocusAfterStartBegan&) = delete;
    FocusAfterStartBegan& operator=(const FocusAfterStartBegan&) = delete;

    bool StartBegan() const { return began_; }
    bool StartReturned() const { return returned_; }
    bool WindowVisibleWhenStartReturned() const { return visibleAtReturn_; }
    int FocusTakenAfterStart() const { return focusTaken_; }
    // Called once the start has begun.
    std::function<void()> OnStartBegan;

private:
    void Sent(const CWPSTRUCT& m)
    {
        if (m.message == WM_SETTEXT && m.hwnd == form_.TxtExe.Handle() && m.lParam) {
            std::wstring text = reinterpret_cast<const wchar_t*>(m.lParam);
            if (!began_ && text.find(KovrinExe::StateAwaitWindow) != std::wstring::npos) {
                began_ = true;
                if (OnStartBegan)
                    OnStartBegan();
            } else if (began_ && !returned_ && text.find(nextTitle_) == 0) {
                returned_ = true;
                HWND started = FindWindowW(startedClass_.c_str(), nullptr);
                visibleAtReturn_ = started && IsWindowVisible(started);
            }
        } else if (m.message == WM_SETFOCUS && began_ &&
                   (m.hwnd == form_.Handle() || IsChild(form_.Handle(), m.hwnd))) {
            ++focusTaken_;
        }
    }
    static LRESULT CALLBACK Hook(int code, WPARAM sent, LPARAM info)
    {
        if (code == HC_ACTION && watching)
            watching->Sent(*reinterpret_cast<const CWPSTRUCT*>(info));
        return CallNextHookEx(nullptr, code, sent, info);
    }

    static inline FocusAfterStartBegan* watching = nullptr;
    const TKovrinExeForm& form_;
    std::wstring nextTitle_;
    std::wstring startedClass_;
    HHOOK hook_;
    bool began_ = false;
    bool returned_ = false;
    bool visibleAtReturn_ = false;
    int focusTaken_ = 0;
};

// The runner takes the keyboard back from the tray only: a window of
// another program that comes to the front right after the restore keeps the
// foreground and the keyboard. First a program that the run starts at once:
// the run goes on at Speed 50, and its first step is held back by a pause
// that the click ends, so the start falls right after the restore.
TEST_F(RunnerKeys, AProgramStartedRightAfterTheTrayRestoreKeepsTheKeyboard)
{
    Open({{L"Tray", L"1"}, {L"Speed", L"50"}, {L"Pause", L"1"}},
         {ProbeEntry(report, L"started", {}, L"/window /stay:60000"), ProbeEntry(report, L"b"),
          ProbeEntry(report, L"c")});
    ClickOnRunner();
    MinimiseIntoTray();
    // The run is held from that start on, so the runner stays open to be
    // looked at: the click's restore is looked at only once this thread has
    // nothing more to do, and on a busy machine the steps at Speed 50 would
    // otherwise run to the end of the run, closing the runner, before that.
    FocusAfterStartBegan watch(*form, L"Probe b", L"ProbeWindow");
    watch.OnStartBegan = [&] { form->BtnPause.SetDown(true); };
    form->BtnPlay.SetDown(true);
    ClickTrayIcon();
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 20000)) << "the first entry did not start after the restore";
    HWND started = reinterpret_cast<HWND>(static_cast<INT_PTR>(test::ReadProbeReport(report)[0].Int("window", 0)));
    ClosesAtEnd close{started};
    ASSERT_TRUE(IsWindow(started)) << "the started program shows no window";
    ExpectKeepsTheKeyboard(started, "the started program");
    EXPECT_EQ(watch.FocusTakenAfterStart(), 0) << "the runner took the keyboard back after the start began";
}

// A program whose window comes late: it is ready for input (so the start
// returns) well before it shows its window, which becomes active only then.
// Meanwhile the runner is still the foreground window; it must not take the
// keyboard again once the start has begun, or the late window would find
// the keyboard taken. The start falls right after the restore, while the
// runner is still taking the keyboard back from the tray.
TEST_F(RunnerKeys, AProgramWhoseWindowComesLateAfterTheTrayRestoreKeepsTheKeyboard)
{
    Open({{L"Tray", L"1"}, {L"Speed", L"50"}, {L"Pause", L"1"}},
         {ProbeEntry(report, L"late", {}, L"/window /class:LateProbeWindow /showafter:1500 /stay:60000"),
          ProbeEntry(report, L"b"), ProbeEntry(report, L"c")});
    ClickOnRunner();
    MinimiseIntoTray();
    FocusAfterStartBegan watch(*form, L"Probe b", L"LateProbeWindow");
    // The run is held after that start, so the runner stays open to be
    // looked at; the start itself goes on.
    bool takingBackAtStart = false;
    watch.OnStartBegan = [&] {
        takingBackAtStart = form->TakingKeyboardBack();
        form->BtnPause.SetDown(true);
    };
    form->BtnPlay.SetDown(true);
    ClickTrayIcon();
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 20000)) << "the first entry did not start after the restore";
    ASSERT_TRUE(watch.StartReturned()) << "the start did not return";
    ASSERT_TRUE(takingBackAtStart) << "the start did not fall while the runner took the keyboard back";
    ASSERT_FALSE(watch.WindowVisibleWhenStartReturned())
        << "the program showed its window before the start returned: not the late window this test needs";
    HWND started = reinterpret_cast<HWND>(static_cast<INT_PTR>(test::ReadProbeReport(report)[0].Int("window", 0)));
    ClosesAtEnd close{started};
    ASSERT_TRUE(IsWindow(started)) << "the started program shows no window";
    ExpectKeepsTheKeyboard(started, "the program whose window came late");
    EXPECT_EQ(watch.FocusTakenAfterStart(), 0) << "the runner took the keyboard back after the start began";
}

// Then a window the user switches to right after the restore.
TEST_F(RunnerKeys, AWindowActivatedRightAfterTheTrayRestoreKeepsTheKeyboard)
{
    test::ProgramInFront other;
    Open({{L"Tray", L"1"}, {L"Speed", L"60000"}}, {ProbeEntry(report, L"a"), ProbeEntry(report, L"b")});
    ClickOnRunner();
    MinimiseIntoTray();
    auto restore = form->TrayIcon.OnMouseDown;
    form->TrayIcon.OnMouseDown = [&, restore](classlib::TrayMouseButton button, int x, int y) {
        restore(button, x, y);
        SetForegroundWindow(other.Window());
        EXPECT_TRUE(WaitForForegroundBeforeAnyTimer(other.Window(), 5000))
            << "the other program's window did not come to the front";
    };
    ClickTrayIcon();
    ExpectKeepsTheKeyboard(other.Window(), "the other program");
}

TEST_F(RunnerKeys, PPausesAfterAQuestionBroughtTheRunnerBackFromTheTray)
{
    Open({{L"Tray", L"1"}, {L"Speed", L"60000"}},
         {ProbeEntry(report, L"a"), ProbeEntry(report, L"asked", {{L"StartWait", L"1"}}), ProbeEntry(report, L"c")});
    ClickOnRunner();
    MinimiseIntoTray();
    Step();
    ASSERT_TRUE(test::PumpUntil([&] { return form->CurrentEntry() == 2 && Asking() && form->Visible(); }, 10000))
        << "the question did not bring the runner back";
    ASSERT_TRUE(test::PumpPending());
    ExpectPReachesTheRunner("after the question came back from the tray");
}

TEST_F(RunnerKeys, PPausesAfterTheErrorBoxWasAnsweredWithEnter)
{
    std::wstring notProgram = temp / L"notes.exe";
    ASSERT_TRUE(test::WriteBytes(notProgram, "just text, not a program"));
    struct Case { const char* what; bool atOnce; } cases[] = {
        {"P after the box closed", false},
        {"P at once after Enter", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The box comes up inside the runner's first step, in a modal loop of
        // this thread: the user's keys come from beside it.
        std::atomic<bool> pressed{false};
        std::atomic<bool> closed{false};
        std::thread user([&] {
            HWND box = test::WaitForWindow(L"#32770", L"エラー", GetCurrentProcessId(), 20000);
            if (!box)
                return;
            const ULONGLONG deadline = GetTickCount64() + 10000;
            while (GetForegroundWindow() != box && GetTickCount64() < deadline)
                Sleep(10);  // a helper thread's poll: it has no messages to pump
            test::PressKey(VK_RETURN);
            if (c.atOnce)
                test::PressKey('P');
            pressed = true;
            closed = test::CloseAfterAnswer(box, 10000);
        });
        struct Join {
            std::thread& t;
            ~Join() { t.join(); }
        } join{user};
        std::unique_ptr<test::KeyReleases> releases;
        if (c.atOnce)
            releases = std::make_unique<test::KeyReleases>('P');
        Open({}, {ProbeEntry(report, L"bad", {{L"Command", notProgram}}), ProbeEntry(report, L"b")});
        ASSERT_TRUE(test::PumpUntil([&] { return pressed.load(); }, 30000)) << "no error box came to the front";
        ASSERT_TRUE(test::PumpUntil([&] { return closed.load(); }, 15000)) << "Enter did not close the error box";
        ASSERT_TRUE(test::PumpPending());
        ASSERT_EQ(form->CurrentEntry(), 1);
        if (c.atOnce) {
            ASSERT_TRUE(test::PumpUntil([&] { return releases->Count() > 0; }, 10000)) << "the key never came";
            ASSERT_TRUE(test::PumpPending());
            EXPECT_TRUE(form->BtnPause.Down()) << "P did not pause the run; " << KeyboardState(*form);
            releases.reset();
        } else {
            ExpectPReachesTheRunner("after the error box");
        }
        form.reset();
    }
}

TEST_F(RunnerKeys, PPausesAfterTheStartQuestionWasAnsweredWithEnter)
{
    struct Case { const char* what; bool waitForAnswer; } cases[] = {
        {"P after the answer", true},
        {"P at once", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(report.c_str());
        Open({{L"Speed", L"60000"}}, {ProbeEntry(report, L"asked", {{L"StartWait", L"1"}}), ProbeEntry(report, L"b")});
        ASSERT_TRUE(Asking());
        ClickOnRunner();
        test::PressKey(VK_RETURN);
        if (c.waitForAnswer) {
            ASSERT_TRUE(test::PumpUntil([&] { return form->CurrentEntry() == 2; }, 10000)) << "Enter did not answer";
            ASSERT_TRUE(test::PumpPending());
            ExpectPReachesTheRunner("after the answer");
        } else {
            test::KeyReleases releases('P');
            test::PressKey('P');
            ASSERT_TRUE(test::PumpUntil([&] { return form->CurrentEntry() == 2 && releases.Count() > 0; }, 10000))
                << "Enter or P never came";
            ASSERT_TRUE(test::PumpPending());
            EXPECT_TRUE(form->BtnPause.Down()) << "P did not pause the run; " << KeyboardState(*form);
        }
        EXPECT_TRUE(test::WaitProbeRuns(report, 1, 10000)) << "Enter did not start the entry";
        form.reset();
    }
}

} // namespace
