// The tray icon: minimising its main window into the tray and back, and the
// icon's presence in the tray as the switches say.
#include "classlib/Form.h"
#include "classlib/TrayIcon.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace classlib;

namespace {

class PlainForm : public Form {
public:
    PlainForm() : Form({.caption = L"トレイ", .left = 100, .top = 100, .clientWidth = 300, .clientHeight = 120})
    {
        DoCreate();
    }
};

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
        tray.SetMainWindow(form.Handle());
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

} // namespace
