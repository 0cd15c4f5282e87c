// The editor's tests sit in the modal loops of boxes, file dialogs and menus
// while helper threads answer them. An answer that misses (a dialog that keeps
// it, a key the menu never sees) must end in a failed test, not in a test run
// that hangs: the answerers close what their answer left open, and a dialog
// script's deadline closes whatever the thread shows.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <future>

namespace {

constexpr wchar_t Caption[] = L"AnswerDeadline";

// Shows a box on this thread while a helper thread presses `button` in it and
// then waits for it to close: answers whether the answer closed it.
bool AnswerBox(int button, DWORD closeTimeoutMs, int& result)
{
    auto answer = std::async(std::launch::async, [button, closeTimeoutMs] {
        HWND box = test::WaitForWindow(L"#32770", Caption, GetCurrentProcessId(), 30000);
        if (!box)
            return false;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return test::CloseAfterAnswer(box, closeTimeoutMs);
    });
    result = MessageBoxW(nullptr, L"answer me", Caption, MB_OKCANCEL);
    return answer.get();
}

TEST(AnswerDeadline, ABoxTheAnswerMissesIsCancelledAndTheThreadGoesOn)
{
    int result = 0;
    EXPECT_TRUE(AnswerBox(IDOK, 10000, result)) << "a right answer closes the box";
    EXPECT_EQ(result, IDOK);
    // A button the box does not have: the box stays, until the deadline.
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(AnswerBox(4711, 300, result)) << "the answer is reported as missed";
    EXPECT_EQ(result, IDCANCEL) << "the box was cancelled";
    EXPECT_LT(GetTickCount64() - start, 10000u);
}

// What a dialog script's deadline does, from a timer inside the loop that
// holds the thread: a box and a menu both end.
void CALLBACK CancelAll(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    test::CancelModalWindowsOfThisThread();
}

TEST(AnswerDeadline, TheDeadlineEndsABoxAndAMenuThatNobodyAnswers)
{
    SetTimer(nullptr, 0, 200, CancelAll);
    EXPECT_EQ(MessageBoxW(nullptr, L"nobody answers", Caption, MB_OKCANCEL), IDCANCEL);

    HWND owner = CreateWindowExW(0, L"STATIC", Caption, WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    SetForegroundWindow(owner);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"item");
    SetTimer(nullptr, 0, 200, CancelAll);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr), 0) << "nothing was chosen";
    DestroyMenu(menu);
    DestroyWindow(owner);
}

} // namespace
