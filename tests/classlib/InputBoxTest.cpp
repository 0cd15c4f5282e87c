// The input box: what it shows, OK with the edited text, Cancel with the default.
#include "classlib/InputBox.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <future>

namespace {

struct Seen {
    std::wstring prompt;
    std::wstring edit;
    LRESULT limit = 0;
    RECT rect{};
    bool found = false;
};

// From another thread: waits for the box, records what it shows, types
// `newText` (unless null) and presses the button.
std::future<Seen> AnswerLater(const std::wstring& caption, const wchar_t* newText, int button)
{
    return std::async(std::launch::async, [=] {
        Seen s;
        HWND box = test::WaitForWindow(L"#32770", caption, GetCurrentProcessId(), 5000);
        if (!box)
            return s;
        s.found = true;
        HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
        s.edit = test::WindowText(edit);
        s.limit = SendMessageW(edit, EM_GETLIMITTEXT, 0, 0);
        s.prompt = test::WindowText(FindWindowExW(box, nullptr, L"Static", nullptr));
        GetWindowRect(box, &s.rect);
        if (newText)
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(newText));
        PostMessageW(box, WM_COMMAND, button, 0);
        return s;
    });
}

TEST(InputBox, OkAnswersTheEditedText)
{
    auto seen = AnswerLater(L"入力テスト", L"/new option", IDOK);
    const std::wstring answer = classlib::InputBox(L"入力テスト", L"A&&,Bのオプション", L"/old");
    const Seen s = seen.get();
    ASSERT_TRUE(s.found) << "the input box never appeared";
    EXPECT_EQ(answer, L"/new option");
    EXPECT_EQ(s.edit, L"/old");
    EXPECT_EQ(s.prompt, L"A&&,Bのオプション");
    EXPECT_EQ(s.limit, 255);
    // Centred on the screen, give or take a pixel of rounding.
    const int cx = (s.rect.left + s.rect.right) / 2, cy = (s.rect.top + s.rect.bottom) / 2;
    EXPECT_NEAR(cx, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR(cy, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST(InputBox, CancelAnswersTheDefault)
{
    for (int button : {IDCANCEL, static_cast<int>(SC_CLOSE)}) {
        std::future<Seen> seen;
        if (button == IDCANCEL) {
            seen = AnswerLater(L"入力テスト", L"typed", IDCANCEL);
        } else {
            // Closing the box by its caption button counts as Cancel.
            seen = std::async(std::launch::async, [] {
                Seen s;
                HWND box = test::WaitForWindow(L"#32770", L"入力テスト", GetCurrentProcessId(), 5000);
                s.found = box != nullptr;
                if (box)
                    PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                return s;
            });
        }
        EXPECT_EQ(classlib::InputBox(L"入力テスト", L"prompt", L"keep me"), L"keep me");
        EXPECT_TRUE(seen.get().found);
    }
}

} // namespace
