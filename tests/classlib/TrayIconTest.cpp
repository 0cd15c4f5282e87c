// The tray icon: minimising its main window into the tray and back, the
// icon's presence in the tray as the switches say, its return after the
// shell starts again, and its window's messages behind the layer's barrier.
#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Form.h"
#include "classlib/TrayIcon.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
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

// Puts a recorder in place of the shell's tray call for one test.
class ShellRecorder {
public:
    ShellRecorder()
    {
        calls().clear();
        previous_ = TrayIcon::ShellNotify;
        TrayIcon::ShellNotify = [](DWORD action, NOTIFYICONDATAW* data) -> BOOL {
            calls().push_back({action, data->hWnd});
            return TRUE;
        };
    }
    ~ShellRecorder() { TrayIcon::ShellNotify = previous_; }
    struct Call {
        DWORD action;
        HWND window;
    };
    static std::vector<Call>& calls()
    {
        static std::vector<Call> list;
        return list;
    }

private:
    BOOL (*previous_)(DWORD, NOTIFYICONDATAW*);
};

TEST(TrayIcon, TheIconComesBackWhenTheShellStartsAgain)
{
    ShellRecorder shell;
    TrayIcon tray;
    tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
    tray.SetIconVisible(true);
    // A hidden top-level window: only such windows hear the shell's broadcasts.
    ASSERT_NE(tray.Handle(), nullptr);
    EXPECT_EQ(GetAncestor(tray.Handle(), GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(tray.Handle()));

    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    struct Step {
        const char* name;
        bool iconVisible;
        size_t addsAfterBroadcast;
    } steps[] = {{"icon in the tray", true, 1}, {"icon taken out", false, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        tray.SetIconVisible(step.iconVisible);
        ShellRecorder::calls().clear();
        PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
        test::PumpUntil([&] { return HIWORD(GetQueueStatus(QS_POSTMESSAGE)) == 0; }, 2000);
        size_t adds = 0;
        for (const auto& call : ShellRecorder::calls()) {
            EXPECT_EQ(call.window, tray.Handle());
            adds += call.action == NIM_ADD;
        }
        EXPECT_EQ(adds, step.addsAfterBroadcast);
        EXPECT_EQ(tray.InTray(), step.iconVisible);
    }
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
    ShellRecorder shell;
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
    EXPECT_TRUE(ShellRecorder::calls().empty());

    tray.SetIconVisible(true);
    EXPECT_EQ(ThreadWindowCount(), before + 1);
    ASSERT_EQ(ShellRecorder::calls().size(), 1u);
    EXPECT_EQ(ShellRecorder::calls()[0].action, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(ShellRecorder::calls()[0].window, tray.Handle());
    EXPECT_EQ(GetAncestor(tray.Handle(), GA_PARENT), GetDesktopWindow());
}

TEST(TrayIcon, AHandlerExceptionReachesTheApplicationAndTheIconGoesOn)
{
    ShellRecorder shell;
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
