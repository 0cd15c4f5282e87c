// The application's own window stands for the application as a whole:
// minimising or restoring it acts on the main form, and it never keeps the
// activation, so the keyboard stays with the main form.
#include "classlib/Application.h"
#include "classlib/Form.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace classlib;

namespace {

class KeyForm : public Form {
public:
    KeyForm() : Form({.caption = L"アプリ窓", .left = 150, .top = 150, .clientWidth = 240, .clientHeight = 100})
    {
        OnKeyPress = [this](wchar_t& key) { keys += key; };
        DoCreate();
    }
    std::wstring keys;
};

// The main form of a program whose main form has its own task-bar button, as
// the runner's and Glintora's have; everything is put back at the end.
class ApplicationWindow : public testing::Test {
protected:
    void SetUp() override
    {
        App().MainFormOnTaskBar = true;
        App().SetMainForm(form);
        form.Show();
        SetForegroundWindow(form.Handle());
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000));
    }
    void TearDown() override
    {
        form.Hide();
        ShowWindow(App().Handle(), SW_HIDE);
        App().MainFormOnTaskBar = false;
    }
    // The posted messages have all been handled.
    static bool Settled() { return HIWORD(GetQueueStatus(QS_POSTMESSAGE)) == 0; }
    // A key typed now reaches the main form's key handler.
    void ExpectKeysReachTheForm()
    {
        form.keys.clear();
        test::PressKey('K');
        EXPECT_TRUE(test::PumpUntil([&] { return form.keys == L"k"; }, 5000))
            << "the main form's key handler saw \"" << test::WideToUtf8(form.keys) << "\"";
    }

    KeyForm form;
};

TEST_F(ApplicationWindow, MinimiseAndRestoreActOnTheMainForm)
{
    PostMessageW(App().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(test::PumpUntil([&] { return Settled() && IsIconic(form.Handle()); }, 5000))
        << "the main form was not minimised";
    EXPECT_FALSE(IsIconic(App().Handle())) << "the application window minimised itself";

    PostMessageW(App().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(test::PumpUntil([&] { return Settled() && !IsIconic(form.Handle()); }, 5000))
        << "the main form was not restored";
    EXPECT_FALSE(IsIconic(App().Handle()));
    EXPECT_EQ(GetActiveWindow(), form.Handle());
    ExpectKeysReachTheForm();
}

TEST_F(ApplicationWindow, ActivationOrFocusGivenToItGoesToTheMainForm)
{
    struct Case {
        const char* name;
        void (*act)();
    } cases[] = {
        {"shown", [] { ShowWindow(App().Handle(), SW_SHOW); }},
        {"activated", [] { SetActiveWindow(App().Handle()); }},
        {"given the focus", [] { ::SetFocus(App().Handle()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        ASSERT_TRUE(test::PumpUntil(Settled, 5000));
        EXPECT_EQ(GetActiveWindow(), form.Handle());
        ExpectKeysReachTheForm();
    }
}

} // namespace
