// Message boxes and the input box belong to the program's main form, or to the
// form that asked, also when another program has the foreground: the form is
// disabled while the box is open, so nothing can be done behind it.
#include "classlib/Application.h"
#include "classlib/Dialogs.h"
#include "classlib/Exception.h"
#include "classlib/Form.h"
#include "classlib/InputBox.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>

using namespace classlib;

namespace {

struct BoxSeen {
    bool found = false;
    HWND owner = nullptr;
    bool ownerEnabled = true;
};

// From another thread: waits for the box of this process with the caption,
// notes its owner and whether that owner still takes input, then answers it.
std::future<BoxSeen> WatchBox(const std::wstring& caption, HWND expectedOwner, int button)
{
    return std::async(std::launch::async, [=] {
        BoxSeen seen;
        HWND box = test::WaitForWindow(L"#32770", caption, GetCurrentProcessId(), 5000);
        if (!box)
            return seen;
        seen.found = true;
        seen.owner = GetWindow(box, GW_OWNER);
        seen.ownerEnabled = IsWindowEnabled(expectedOwner) != FALSE;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return seen;
    });
}

struct BoxCase {
    const char* name;
    std::wstring caption;
    int button;
    std::function<void()> show;
};

std::vector<BoxCase> Boxes()
{
    return {
        {"warning box", L"警告", IDOK, [] { MessageDlg(L"警告です。", MsgDlgType::Warning, mbOK); }},
        {"question box", L"質問テスト", IDNO,
         [] { App().MessageBox(L"読み直しますか？", L"質問テスト", MB_YESNO | MB_ICONQUESTION); }},
        {"default error box", App().Title(), IDOK,
         [] { App().HandleException(std::make_exception_ptr(Exception(L"起動できません。"))); }},
        {"input box", L"入力テスト", IDCANCEL, [] { InputBox(L"入力テスト", L"オプション", L"/x"); }},
    };
}

class PlainForm : public Form {
public:
    explicit PlainForm(const wchar_t* caption, int left)
        : Form({.caption = caption, .left = left, .top = 120, .clientWidth = 260, .clientHeight = 120})
    {
        DoCreate();
    }
};

TEST(BoxOwner, BoxesBelongToTheMainFormWhileAnotherProgramIsInFront)
{
    ASSERT_FALSE(App().OnException) << "the default error box is part of this test";
    PlainForm main(L"メイン", 120);
    App().SetMainForm(main);
    main.Show();
    test::ProgramInFront front;
    ASSERT_EQ(GetActiveWindow(), nullptr) << "another program should have the activation now";
    for (const auto& c : Boxes()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(front.BringToFront());
        auto seen = WatchBox(c.caption, main.Handle(), c.button);
        c.show();
        BoxSeen s = seen.get();
        ASSERT_TRUE(s.found) << "the box did not appear";
        EXPECT_EQ(s.owner, main.Handle());
        EXPECT_FALSE(s.ownerEnabled) << "the main form could be used behind the box";
        EXPECT_TRUE(main.Enabled()) << "the main form stayed disabled after the box";
    }
    main.Hide();
}

TEST(BoxOwner, ABoxAskedFromAModalFormBelongsToIt)
{
    PlainForm main(L"メイン", 120);
    App().SetMainForm(main);
    main.Show();
    test::ProgramInFront front;
    PlainForm dialog(L"ダイアログ", 420);
    BoxSeen s;
    constexpr UINT Ask = WM_APP + 7;
    dialog.OnShow = [&] { PostMessageW(dialog.Handle(), Ask, 0, 0); };
    dialog.OnMessage = [&](Message& m) {
        if (m.msg != Ask)
            return false;
        // The user has gone to the other program before the question comes.
        EXPECT_TRUE(front.BringToFront());
        auto seen = WatchBox(L"確認", dialog.Handle(), IDYES);
        MessageDlg(L"続けますか？", MsgDlgType::Confirmation, mbYesNo);
        s = seen.get();
        dialog.SetModalResult(mrOk);
        return true;
    };
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    ASSERT_TRUE(s.found) << "the box did not appear";
    EXPECT_EQ(s.owner, dialog.Handle());
    EXPECT_FALSE(s.ownerEnabled) << "the modal form could be used behind the box";
    main.Hide();
}

} // namespace
