// The tray icon: minimising its main window into the tray and back, the
// icon's presence in the tray as the switches say, its return after the
// shell starts again or after the tray refused it, the tray's own windows
// told from others, and its window's messages behind the layer's barrier.
#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Form.h"
#include "classlib/TrayIcon.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace classlib;

namespace {

class PlainForm : public Form {
public:
    PlainForm() : Form({.caption = L"トレイ", .left = 100, .top = 100, .clientWidth = 300, .clientHeight = 120})
    {
        DoCreate();
    }
};

BOOL CALLBACK CountProperty(HWND, LPWSTR, HANDLE, ULONG_PTR count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int PropertyCount(HWND window)
{
    int count = 0;
    EnumPropsExW(window, CountProperty, reinterpret_cast<LPARAM>(&count));
    return count;
}

struct TrayCase {
    const char* name;
    bool enabled;
    bool minimizeToTray;
    bool hidden;   // expected after minimising
};

TEST(TrayIcon, MinimisingHidesTheWindowIntoTheTrayOnlyWhenAsked)
{
    const TrayCase cases[] = {
        {"enabled, minimise to tray", true, true, true},
        {"enabled, stays on the task bar", true, false, false},
        {"disabled", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainForm form;
        TrayIcon tray;
        tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
        const int properties = PropertyCount(form.Handle());
        tray.SetMainWindow(form);
        // Watched without a subclass of the system's, which would look up a
        // window property on every message the window gets.
        EXPECT_EQ(PropertyCount(form.Handle()), properties);
        tray.SetEnabled(c.enabled);
        tray.SetMinimizeToTray(c.minimizeToTray);
        form.Show();
        ShowWindow(form.Handle(), SW_MINIMIZE);
        EXPECT_EQ(!IsWindowVisible(form.Handle()), c.hidden);
        EXPECT_EQ(tray.IconVisible(), c.hidden);

        tray.ShowMainForm();
        tray.SetIconVisible(false);
        EXPECT_TRUE(test::PumpUntil([&] { return IsWindowVisible(form.Handle()) && !IsIconic(form.Handle()); }, 2000))
            << "the window did not come back from the tray";
        EXPECT_FALSE(tray.InTray());
    }
}

// The shell's tray in place of the real one for one test: it records every
// call, and it answers as a tray does. While it is not there (a taskbar not
// yet made at logon) it refuses every call; once there it holds the icon it
// was given. An add whose answer gets lost puts the icon there and still
// answers failure, as a tray too busy to answer in time can.
class FakeTray {
public:
    FakeTray()
    {
        current = this;
        previous_ = TrayIcon::ShellNotify;
        TrayIcon::ShellNotify = [](DWORD action, NOTIFYICONDATAW* data) { return current->Answer(action, data); };
    }
    ~FakeTray()
    {
        TrayIcon::ShellNotify = previous_;
        current = nullptr;
    }
    FakeTray(const FakeTray&) = delete;
    FakeTray& operator=(const FakeTray&) = delete;

    struct Call {
        DWORD action;
        HWND window;
    };
    std::vector<Call> calls;
    bool ready = true;
    bool losesAddAnswers = false;
    bool holdsIcon = false;

    size_t Count(DWORD action) const
    {
        size_t n = 0;
        for (const auto& call : calls)
            n += call.action == action;
        return n;
    }

private:
    BOOL Answer(DWORD action, NOTIFYICONDATAW* data)
    {
        calls.push_back({action, data->hWnd});
        if (!ready)
            return FALSE;
        switch (action) {
        case NIM_ADD:
            if (holdsIcon)
                return FALSE;
            holdsIcon = true;
            return !losesAddAnswers;
        case NIM_MODIFY: return holdsIcon;
        case NIM_DELETE: return std::exchange(holdsIcon, false);
        default: return FALSE;
        }
    }

    static inline FakeTray* current = nullptr;
    BOOL (*previous_)(DWORD, NOTIFYICONDATAW*);
};

// A shorter wait between the tries of a refused add, for one test.
class QuickRetries {
public:
    QuickRetries() : previous_(std::exchange(TrayIcon::AddRetryInterval, 100u)) {}
    ~QuickRetries() { TrayIcon::AddRetryInterval = previous_; }
    QuickRetries(const QuickRetries&) = delete;
    QuickRetries& operator=(const QuickRetries&) = delete;

private:
    UINT previous_;
};

// What the shell does once a new taskbar is made. Only that message is
// handled here: no timer ticks meanwhile.
void AnnounceNewTaskbar()
{
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, taskbarCreated, taskbarCreated, PM_REMOVE))
        DispatchMessageW(&msg);
}

TEST(TrayIcon, TheIconComesBackWhenTheShellStartsAgain)
{
    FakeTray shell;
    TrayIcon tray;
    tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    tray.SetIconVisible(true);
    // A hidden top-level window: only such windows hear the shell's broadcasts.
    ASSERT_NE(tray.Handle(), nullptr);
    EXPECT_EQ(GetAncestor(tray.Handle(), GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(tray.Handle()));

    struct Step {
        const char* name;
        bool iconVisible;
        size_t addsAfterBroadcast;
    } steps[] = {{"icon in the tray", true, 1}, {"icon taken out", false, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        tray.SetIconVisible(step.iconVisible);
        shell.calls.clear();
        shell.holdsIcon = false;   // the new tray knows nothing of the old one's icons
        AnnounceNewTaskbar();
        for (const auto& call : shell.calls)
            EXPECT_EQ(call.window, tray.Handle());
        EXPECT_EQ(shell.Count(NIM_ADD), step.addsAfterBroadcast);
        EXPECT_EQ(tray.InTray(), step.iconVisible);
        EXPECT_EQ(shell.holdsIcon, step.iconVisible);
    }
}

// The taskbar's announcement comes from Explorer, at the user's ordinary
// integrity; the system's message filter lets it through to a program run
// as administrator only where the program's window asks for it. The window
// asks once it is made, for that message; a system that refuses (or lacks
// the call) leaves the icon working as before.
class MessageFilterRecorder {
public:
    explicit MessageFilterRecorder(BOOL answer)
    {
        current = this;
        answer_ = answer;
        previous_ = std::exchange(TrayIcon::AllowMessageFromLowerIntegrity, [](HWND window, UINT message) {
            current->calls.push_back({window, message});
            return current->answer_;
        });
    }
    ~MessageFilterRecorder()
    {
        TrayIcon::AllowMessageFromLowerIntegrity = previous_;
        current = nullptr;
    }
    MessageFilterRecorder(const MessageFilterRecorder&) = delete;
    MessageFilterRecorder& operator=(const MessageFilterRecorder&) = delete;

    std::vector<std::pair<HWND, UINT>> calls;

private:
    static inline MessageFilterRecorder* current = nullptr;
    BOOL answer_ = TRUE;
    BOOL (*previous_)(HWND, UINT);
};

TEST(TrayIcon, ItsWindowLetsTheTaskbarsAnnouncementThroughTheMessageFilter)
{
    struct Case {
        const char* name;
        BOOL answer;
    } cases[] = {{"the filter lets it through", TRUE}, {"the filter refuses", FALSE}};
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageFilterRecorder filter(c.answer);
        FakeTray shell;
        TrayIcon tray;
        tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
        tray.SetIconVisible(true);
        ASSERT_NE(tray.Handle(), nullptr);
        ASSERT_EQ(filter.calls.size(), 1u) << "the window did not ask the filter exactly once";
        EXPECT_EQ(filter.calls[0].first, tray.Handle());
        EXPECT_EQ(filter.calls[0].second, taskbarCreated);

        // Asked once per window, not on every trip to the tray.
        tray.SetIconVisible(false);
        tray.SetIconVisible(true);
        EXPECT_EQ(filter.calls.size(), 1u);
        // Whatever the filter said, the announcement still brings the icon back.
        shell.holdsIcon = false;
        AnnounceNewTaskbar();
        EXPECT_TRUE(shell.holdsIcon);
        EXPECT_TRUE(tray.InTray());
    }
}

// At logon the taskbar may not be there yet when the icon is first wanted,
// and the tray refuses it. The icon still reaches the tray: when the new
// taskbar announces itself, or by the component's own retry when the tray
// came without a word; and nothing is asked of the tray once the icon is no
// longer wanted.
TEST(TrayIcon, AnIconTheTrayRefusedAtFirstReachesItLater)
{
    struct Case {
        const char* name;
        bool announced;     // the new taskbar sends its broadcast
        bool stillWanted;   // the icon is still wanted when the tray is there
    } cases[] = {
        {"the new taskbar announces itself", true, true},
        {"the tray comes without a word", false, true},
        {"the icon is no longer wanted", false, false},
    };
    QuickRetries quick;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTray shell;
        shell.ready = false;
        TrayIcon tray;
        tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
        tray.SetIconVisible(true);
        ASSERT_EQ(shell.Count(NIM_ADD), 1u);
        EXPECT_FALSE(tray.InTray());
        // Its window is there to hear the new taskbar.
        ASSERT_NE(tray.Handle(), nullptr);

        if (!c.stillWanted)
            tray.SetIconVisible(false);
        shell.ready = true;
        const size_t callsBefore = shell.calls.size();
        if (c.announced) {
            AnnounceNewTaskbar();
            EXPECT_TRUE(tray.InTray()) << "the announcement did not bring the icon";
        } else if (c.stillWanted) {
            EXPECT_TRUE(test::PumpUntil([&] { return tray.InTray(); }, 10000))
                << "the refused add was not tried again";
        } else {
            // A retry would have come by the time a timer of its interval,
            // set now, ticks.
            ASSERT_TRUE(test::PumpPastTimers(TrayIcon::AddRetryInterval));
            EXPECT_EQ(shell.calls.size(), callsBefore) << "the tray was asked for an icon no longer wanted";
            EXPECT_FALSE(tray.InTray());
        }
        EXPECT_EQ(shell.holdsIcon, c.stillWanted);
        EXPECT_EQ(shell.Count(NIM_DELETE), 0u);

        // Once in the tray, the icon is not added again, and it leaves when
        // it is no longer wanted.
        const size_t adds = shell.Count(NIM_ADD);
        ASSERT_TRUE(test::PumpPastTimers(TrayIcon::AddRetryInterval));
        EXPECT_EQ(shell.Count(NIM_ADD), adds);
        tray.SetIconVisible(false);
        EXPECT_FALSE(shell.holdsIcon);
    }
}

// A tray too busy to answer in time may have taken the icon all the same:
// the component finds it there instead of asking for it again and again,
// and takes it out when it is no longer wanted.
TEST(TrayIcon, AnAddWhoseAnswerWasLostFindsTheIconInTheTray)
{
    QuickRetries quick;
    FakeTray shell;
    shell.losesAddAnswers = true;
    TrayIcon tray;
    tray.SetIconVisible(true);
    ASSERT_TRUE(shell.holdsIcon);
    EXPECT_TRUE(tray.InTray());
    ASSERT_TRUE(test::PumpPastTimers(TrayIcon::AddRetryInterval));
    EXPECT_EQ(shell.Count(NIM_ADD), 1u);
    tray.SetIconVisible(false);
    EXPECT_FALSE(shell.holdsIcon) << "the icon stayed in the tray";
}

// A hidden top-level window of a class of its own name, for as long as it lives.
class WindowOfClass {
public:
    explicit WindowOfClass(const wchar_t* className)
    {
        WNDCLASSEXW wc{sizeof wc};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        registered_ = RegisterClassExW(&wc) != 0;
        window_ = CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                  nullptr);
        className_ = className;
    }
    ~WindowOfClass()
    {
        if (window_)
            DestroyWindow(window_);
        if (registered_)
            UnregisterClassW(className_.c_str(), GetModuleHandleW(nullptr));
    }
    WindowOfClass(const WindowOfClass&) = delete;
    WindowOfClass& operator=(const WindowOfClass&) = delete;
    HWND Handle() const { return window_; }

private:
    std::wstring className_;
    bool registered_ = false;
    HWND window_ = nullptr;
};

// The tray's own windows, which a click on an icon can leave in front, are
// known by their classes, in any case; every other window is not the tray's.
TEST(TrayIcon, TheTraysOwnWindowsAreKnownByTheirClass)
{
    const struct {
        const wchar_t* className;
        bool tray;
    } cases[] = {
        {L"Shell_TrayWnd", true},
        {L"shell_traywnd", true},
        {L"Shell_SecondaryTrayWnd", true},
        {L"NotifyIconOverflowWindow", true},
        {L"TopLevelWindowForOverflowXamlIsland", true},
        {L"__winex11_standalone_tray", true},
        {L"Shell_TrayWndX", false},
        {L"Progman", false},
        {L"CabinetWClass", false},
        {L"ProbeWindow", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.className));
        WindowOfClass window(c.className);
        ASSERT_NE(window.Handle(), nullptr);
        EXPECT_EQ(TrayIcon::IsTrayWindow(window.Handle()), c.tray);
    }
    EXPECT_FALSE(TrayIcon::IsTrayWindow(nullptr));
}

// Wine's tray shows its icons in a window of a class of its own: it is the
// tray's all the same.
TEST(TrayIcon, WinesTrayWindowThatShowsTheIconIsTheTrays)
{
    PlainForm form;
    TrayIcon tray;
    tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    tray.SetIconVisible(true);
    ASSERT_TRUE(tray.InTray());
    HWND shown = test::WaitForWindow(L"", L"Wine System Tray", 0, 10000);
    ASSERT_NE(shown, nullptr) << "no tray window shows the icon";
    EXPECT_TRUE(TrayIcon::IsTrayWindow(shown));
    EXPECT_FALSE(TrayIcon::IsTrayWindow(form.Handle()));
}

BOOL CALLBACK CountWindow(HWND, LPARAM param)
{
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

// The thread's top-level windows, hidden ones included.
int ThreadWindowCount()
{
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// A form with a tray icon that never goes to the tray pays for no hidden
// window: its window comes with the icon's first trip to the tray.
TEST(TrayIcon, ItsWindowIsMadeWhenTheIconFirstGoesToTheTray)
{
    FakeTray shell;
    PlainForm form;
    const int before = ThreadWindowCount();
    TrayIcon tray;
    tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    tray.SetHint(L"ヒント");
    tray.SetMainWindow(form);
    tray.SetEnabled(true);
    // Asking for the handle makes nothing either.
    EXPECT_EQ(tray.Handle(), nullptr);
    EXPECT_EQ(ThreadWindowCount(), before) << "a window was made before the icon went to the tray";
    EXPECT_TRUE(shell.calls.empty());

    tray.SetIconVisible(true);
    EXPECT_EQ(ThreadWindowCount(), before + 1);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(shell.calls[0].window, tray.Handle());
    EXPECT_EQ(GetAncestor(tray.Handle(), GA_PARENT), GetDesktopWindow());
}

TEST(TrayIcon, AHandlerExceptionReachesTheApplicationAndTheIconGoesOn)
{
    FakeTray shell;
    TrayIcon tray;
    tray.SetIconVisible(true);
    std::vector<std::wstring> errors;
    App().OnException = [&](const std::exception& e) { errors.push_back(ExceptionMessage(e)); };
    int clicks = 0;
    tray.OnMouseDown = [&](TrayMouseButton, int, int) {
        if (++clicks == 1)
            throw Exception(L"トレイの例外");
    };
    for (int i = 0; i < 2; ++i)
        SendMessageW(tray.Handle(), TrayIcon::CallbackMessage, 1, WM_LBUTTONDOWN);
    App().OnException = nullptr;
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(errors, std::vector<std::wstring>{L"トレイの例外"});
}

} // namespace
