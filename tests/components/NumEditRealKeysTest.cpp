// The numeric edit under the system's own keyboard input: keys injected as
// hardware input reach the focused window through the message loop, which
// translates them into characters, exactly as a user's typing does.
#include "NumEditFixture.h"

using numedit_test::NumEditTest;

namespace {

void SendKey(WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

void Tap(WORD vk)
{
    SendKey(vk, false);
    SendKey(vk, true);
}

} // namespace

TEST_F(NumEditTest, RealKeysTabTypeAndEnter)
{
    num().SetEnterFocusMove(true);
    num().SetText(L"9");
    FocusOn(form->Before);

    Tap(VK_TAB);
    ASSERT_TRUE(test::PumpUntil([&] { return GetFocus() == num().Handle(); }, 3000))
        << "Tab from the first edit did not reach the numeric edit within 3 s";
    EXPECT_NE(num().SelLength(), 0);   // entered by Tab: everything selected

    for (WORD vk : {WORD('1'), WORD('2'), WORD(VK_OEM_PERIOD), WORD('5')})
        Tap(vk);
    ASSERT_TRUE(test::PumpUntil([&] { return num().RawText() == L"12.5"; }, 3000))
        << "typed 1 2 . 5 did not arrive within 3 s; text " << test::WideToUtf8(num().RawText());
    EXPECT_EQ(num().ValText(), L"12.5");

    Tap(VK_BACK);
    ASSERT_TRUE(test::PumpUntil([&] { return num().RawText() == L"12"; }, 3000)) << "Backspace did not arrive";

    Tap('A');   // no number: a beep, nothing else
    ASSERT_TRUE(test::PumpUntil([&] { return beeps == 1; }, 3000)) << "no beep for a letter within 3 s";

    Tap(VK_RETURN);
    ASSERT_TRUE(test::PumpUntil([&] { return GetFocus() == form->After.Handle(); }, 3000))
        << "Enter did not move the focus to the next control within 3 s";
    EXPECT_EQ(num().RawText(), L"12");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(num().Modified());
}
