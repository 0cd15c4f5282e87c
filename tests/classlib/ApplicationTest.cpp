// The application object: the main loop, closing the main form, termination
// reaching a modal form, the deactivation event, deferred deletion.
#include "classlib/Application.h"
#include "classlib/Button.h"
#include "classlib/Form.h"
#include "classlib/Timer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace classlib;

namespace {

// Logs each lifecycle event into the caller's vector, which it holds by reference, so the vector
// must be declared before the form and outlive it; the button closes the form.
class MainWindow : public Form {
public:
    explicit MainWindow(std::vector<std::string>& log)
        : Form({.caption = L"メイン", .clientWidth = 200, .clientHeight = 100}), log_(log)
    {
        Btn.Create(*this, {.left = 10, .top = 10, .width = 80, .height = 25, .text = L"閉じる"});
        // A click calls Close, which runs the close query, close and destroy handlers in that
        // order, as the first test expects.
        Btn.OnClick = [this] { Close(); };
        OnShow = [this] { log_.push_back("show"); };
        OnCloseQuery = [this](bool&) { log_.push_back("close query"); };
        OnClose = [this](CloseAction&) { log_.push_back("close"); };
        // Whether the button still has a handle shows if the child controls still exist when the
        // destroy handler runs.
        OnDestroy = [this] { log_.push_back(Btn.Handle() ? "destroy with controls" : "destroy without controls"); };
        OnCreate = [this] { log_.push_back("create"); };
        // DoCreate comes after every handler is assigned, so "create" is the first entry in the
        // log.
        DoCreate();
    }
    // Calling Destroy here runs it before Btn is destroyed; the base destructor runs only after
    // the members are gone.
    ~MainWindow() override { Destroy(); }
    Button Btn;

private:
    std::vector<std::string>& log_;
};

TEST(Application, RunShowsTheMainFormAndEndsWhenItCloses)
{
    std::vector<std::string> log;
    MainWindow form(log);
    App().SetMainForm(form);
    // If the click never closes the form, this timer ends Run after 5000 ms, and the extra
    // "watchdog" entry fails the log check.
    Timer watchdog(5000, true);
    watchdog.OnTimer = [&] {
        log.push_back("watchdog");
        App().Terminate();
    };
    // The click is posted before Run, so it is handled inside the loop that Run starts.
    PostMessageW(form.Btn.Handle(), BM_CLICK, 0, 0);
    App().Run();
    EXPECT_EQ(log, (std::vector<std::string>{"create", "show", "close query", "close", "destroy with controls"}));
    EXPECT_FALSE(App().Terminated()) << "a finished loop leaves the flag clear";
}

TEST(Application, RunWithoutMainFormReturnsAtOnce)
{
    // This relies on the earlier test's closed main form leaving the application with no main
    // form.
    ASSERT_EQ(App().MainForm(), nullptr);
    App().Run();
    SUCCEED();
}

TEST(Application, TerminateEndsAModalForm)
{
    Form dialog({.caption = L"モーダル"});
    // Terminate is called while the modal loop is running; ShowModal gives mrCancel and the flag
    // stays set.
    dialog.OnShow = [] { App().Terminate(); };
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(App().Terminated());
    // Leave a clean application for the next tests: an ended loop resets the flag.
    std::vector<std::string> log;
    MainWindow form(log);
    App().SetMainForm(form);
    PostMessageW(form.Btn.Handle(), BM_CLICK, 0, 0);
    // This loop ends when the posted click closes the form, which clears the Terminated flag left
    // by the modal form.
    App().Run();
}

TEST(Application, MainFormOnTheTaskBarOwnsTheLaterForms)
{
    // App() is shared by every test, so this setting is put back at the end.
    App().MainFormOnTaskBar = true;
    App().SetTitle(L"Kovrin");
    std::vector<std::string> log;
    MainWindow main(log);
    App().SetMainForm(main);
    EXPECT_EQ(GetWindow(main.Handle(), GW_OWNER), nullptr);
    EXPECT_TRUE(GetWindowLongW(main.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(test::WindowText(App().Handle()), L"Kovrin");
    EXPECT_TRUE(GetWindowLongW(App().Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW)
        << "the application window must never show a task-bar button of its own";

    // The dialog is created after the main form is set, so the main form becomes its owner.
    Form dialog({.caption = L"オプション", .clientWidth = 100, .clientHeight = 50,
                 .position = FormPosition::MainFormCenter});
    EXPECT_EQ(GetWindow(dialog.Handle(), GW_OWNER), main.Handle());
    main.SetBounds(100, 200, 400, 300);
    main.Show();
    dialog.Show();
    // The main form spans 100..500 by 200..500, so the dialog's centre should be at (300, 350); ±1
    // allows for halving odd sizes.
    EXPECT_NEAR(dialog.Left() + dialog.Width() / 2, 100 + 400 / 2, 1);
    EXPECT_NEAR(dialog.Top() + dialog.Height() / 2, 200 + 300 / 2, 1);
    dialog.Hide();
    main.Hide();
    App().MainFormOnTaskBar = false;
}

TEST(Application, MinimizeAndRestoreTheMainForm)
{
    std::vector<std::string> log;
    MainWindow form(log);
    App().SetMainForm(form);
    form.Show();
    App().Minimize();
    EXPECT_TRUE(IsIconic(form.Handle()));
    EXPECT_EQ(form.GetWindowState(), WindowState::Minimized);
    App().Restore();
    EXPECT_FALSE(IsIconic(form.Handle()));
    EXPECT_EQ(form.GetWindowState(), WindowState::Normal);
    form.Hide();
}

// A program minimises the application again while its main form is away (in
// the tray, or never shown): the form stays away, and its showing handler
// does not run.
TEST(Application, MinimizingLeavesAHiddenMainFormHidden)
{
    struct Case { const char* what; bool shownFirst; } cases[] = {{"hidden into the tray", true}, {"never shown", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form form({.caption = L"隠れた窓"});
        int shown = 0;
        form.OnShow = [&] { ++shown; };
        App().SetMainForm(form);
        if (c.shownFirst) {
            form.Show();
            App().Minimize();
            ASSERT_TRUE(IsIconic(form.Handle()));
            // Hiding it by hand leaves the form minimised but not visible, so the second Minimize
            // meets a form that is away.
            ShowWindow(form.Handle(), SW_HIDE);   // as the tray icon hides it
        }
        const int shownBefore = shown;
        App().Minimize();
        EXPECT_FALSE(IsWindowVisible(form.Handle()));
        EXPECT_EQ(shown, shownBefore);
    }
}

TEST(Application, AMinimizedStateSetWhileHiddenAppliesAtShowing)
{
    Form form({.caption = L"最小化"});
    form.SetWindowState(WindowState::Minimized);
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_TRUE(IsIconic(form.Handle()));
    form.Hide();
}

TEST(Application, DeactivationIsReportedOncePerLoss)
{
    Form a({.caption = L"A"});
    Form b({.caption = L"B"});
    int deactivations = 0;
    App().OnDeactivate = [&] { ++deactivations; };
    // Both forms belong to one application, so the two activation messages stand for one gain.
    for (HWND hwnd : {a.Handle(), b.Handle()})
        SendMessageW(hwnd, WM_ACTIVATEAPP, TRUE, 0);
    for (HWND hwnd : {a.Handle(), b.Handle()})
        SendMessageW(hwnd, WM_ACTIVATEAPP, FALSE, 0);
    // Two FALSE messages arrive for a single loss, and the handler runs only for the first.
    EXPECT_EQ(deactivations, 1);
    // The handler captures a local counter, so it is cleared before the counter goes out of scope.
    App().OnDeactivate = nullptr;
}

TEST(Application, DeleteLaterWaitsUntilTheFormIsIdle)
{
    auto owned = std::make_unique<Form>(FormSpec{.caption = L"後で削除"});
    Form* form = owned.get();
    HWND hwnd = form->Handle();
    bool handled = false;
    bool stillThereInHandler = false;
    form->OnMessage = [&](Message& m) {
        if (m.msg != WM_APP)
            return false;
        // Ownership passes to the application, and owned is empty from here on; the form is
        // reached only through form and hwnd.
        App().DeleteLater(std::move(owned));
        App().ProcessMessages();   // a nested loop must not delete the busy form
        stillThereInHandler = IsWindow(hwnd) && Control::FromHandle(hwnd) == form;
        handled = true;
        return true;
    };
    PostMessageW(hwnd, WM_APP, 0, 0);
    // The 2000 ms limit turns a message that was never handled into a failed assertion.
    ASSERT_TRUE(test::PumpUntil([&] { return handled; }, 2000)) << "the posted message";
    EXPECT_TRUE(stillThereInHandler);
    App().ProcessMessages();   // idle now: the deletion happens
    EXPECT_FALSE(IsWindow(hwnd));
}

} // namespace
