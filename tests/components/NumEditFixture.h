// A form holding a numeric edit between two plain edits, shown and active,
// with the focus in the numeric edit; keys go to whatever window has the
// focus, as the user's keys do. Beeps are counted instead of sounded.
#pragma once

#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "kovrin/components/KoNumEdit.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace numedit_test {

class NumEditForm : public classlib::Form {
public:
    NumEditForm()
        : Form({.caption = L"数値入力テスト", .left = 100, .top = 100, .clientWidth = 300, .clientHeight = 130})
    {
        Before.Create(*this, {.left = 10, .top = 10, .width = 120, .height = 21});
        Num.Create(*this, {.left = 10, .top = 45, .width = 121});
        After.Create(*this, {.left = 10, .top = 90, .width = 120, .height = 21});
        DoCreate();
    }
    classlib::Edit Before;
    KoNumEdit::TKoNumEdit Num;
    classlib::Edit After;
};

// Holds modifier keys down in this thread's keyboard state, as the system
// does while the user holds them; lets them go at the end.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        GetKeyboardState(saved_);
        BYTE state[256];
        GetKeyboardState(state);
        for (int vk : keys)
            state[vk] |= 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved_[256];
};

class NumEditTest : public ::testing::Test {
protected:
    static inline int beeps = 0;
    static BOOL WINAPI CountBeep(UINT type)
    {
        if (type == 0)
            ++beeps;
        return TRUE;
    }

    void SetUp() override
    {
        beeps = 0;
        KoNumEdit::MessageBeepFunction = CountBeep;
        form = std::make_unique<NumEditForm>();
        form->Show();
        SetForegroundWindow(form->Handle());
        num().OnChange = [this] { ++changes; };
        FocusOn(num());
        Press(VK_END);   // entering selected everything; start from no selection
    }

    void TearDown() override
    {
        form.reset();
        KoNumEdit::MessageBeepFunction = MessageBeep;
    }

    KoNumEdit::TKoNumEdit& num() { return form->Num; }

    void FocusOn(classlib::Control& c)
    {
        c.SetFocus();
        ASSERT_TRUE(test::PumpUntil([&] { return GetFocus() == c.Handle(); }, 3000))
            << "the focus did not reach the control within 3 s";
    }

    // A key as the message loop delivers it to the focused window: the key
    // press, the character it translates into (if any), the release.
    static void Press(WORD vk, wchar_t translated = 0)
    {
        HWND target = GetFocus();
        SendMessageW(target, WM_KEYDOWN, vk, 1);
        if (translated)
            SendMessageW(GetFocus(), WM_CHAR, translated, 1);
        SendMessageW(GetFocus(), WM_KEYUP, vk, 0xC0000001);
    }

    // Characters typed into the focused window.
    static void Type(const std::wstring& text)
    {
        for (wchar_t c : text) {
            HWND target = GetFocus();
            // Control characters come from Ctrl combinations and keys whose
            // own press does the work; only their character is sent, except
            // for Enter and Escape, whose press the form looks at first.
            SHORT scan = c >= 0x20 || c == L'\r' || c == 0x1B ? VkKeyScanW(c) : -1;
            WORD vk = scan == -1 ? 0 : LOBYTE(scan);
            if (vk)
                SendMessageW(target, WM_KEYDOWN, vk, 1);
            SendMessageW(target, WM_CHAR, c, 1);
            if (vk)
                SendMessageW(target, WM_KEYUP, vk, 0xC0000001);
        }
    }

    static void PressCtrl(char letter)
    {
        HeldKeys ctrl{VK_CONTROL};
        Press(static_cast<WORD>(letter), static_cast<wchar_t>(letter - 'A' + 1));
    }

    void SelectAllByKeys()
    {
        HeldKeys shift{VK_SHIFT};
        Press(VK_RIGHT);
    }

    std::unique_ptr<NumEditForm> form;
    int changes = 0;
};

} // namespace numedit_test
