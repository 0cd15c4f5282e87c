// The hot key component: registration results as the system gives them, a
// press reaching OnHotKey with its index, the owner brought forward first (or
// not), handler exceptions at the application's handler, and a real Ctrl+F11
// typed through the system's input.
#include "kovrin/components/Hkhotkey.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Form.h"
#include "classlib/ShortCut.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace classlib;
using Hkhotkey::THookHotKey;

namespace {

class PlainForm : public Form {
public:
    explicit PlainForm(const std::wstring& caption)
        : Form({.caption = caption, .left = 50, .top = 50, .clientWidth = 240, .clientHeight = 120})
    {
        DoCreate();
    }
};

class ExceptionRecorder {
public:
    ExceptionRecorder()
    {
        // Each recorded exception is kept as its message text; the lambda captures this, so the
        // destructor below must clear the handler before the recorder goes away.
        App().OnException = [this](const std::exception& e) { messages.push_back(ExceptionMessage(e)); };
    }
    ~ExceptionRecorder() { App().OnException = nullptr; }
    std::vector<std::wstring> messages;
};

// Combinations nobody else on this desktop uses.
const TShortCut KeyA = TextToShortCut(L"Shift+Ctrl+Alt+F7");
const TShortCut KeyB = TextToShortCut(L"Shift+Ctrl+Alt+F8");

struct ConversionCase {
    const char* name;
    std::wstring text;
    UINT key;
    UINT modifiers;
};

class HotKeyConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(HotKeyConversion, GivesTheSystemKeyAndModifiers)
{
    UINT key = 0, modifiers = 0;
    // The two values are output parameters; each case starts them at zero so a case that sets no
    // modifier really reads 0.
    Hkhotkey::ShortCutToHotKey(TextToShortCut(GetParam().text), key, modifiers);
    EXPECT_EQ(key, GetParam().key);
    EXPECT_EQ(modifiers, GetParam().modifiers);
}

INSTANTIATE_TEST_SUITE_P(
    HotKey, HotKeyConversion,
    testing::Values(ConversionCase{"CtrlF11", L"Ctrl+F11", VK_F11, MOD_CONTROL},
                    ConversionCase{"ShiftOnly", L"Shift+Home", VK_HOME, MOD_SHIFT},
                    ConversionCase{"AltOnly", L"Alt+Q", 'Q', MOD_ALT},
                    ConversionCase{"AllThree", L"Shift+Ctrl+Alt+9", '9', MOD_SHIFT | MOD_CONTROL | MOD_ALT},
                    ConversionCase{"NoModifier", L"F5", VK_F5, 0}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST(HotKey, RegistrationResultsFollowTheSystem)
{
    THookHotKey hotKey;
    THookHotKey other;   // another holder of combinations, as another program would be

    EXPECT_TRUE(hotKey.Add(1, KeyA));
    // The second component stands for another holder; because hotKey already owns KeyA,
    // registering it again must fail.
    EXPECT_FALSE(other.Add(1, KeyA)) << "a combination already held must be refused";
    EXPECT_TRUE(hotKey.Delete(1));
    EXPECT_FALSE(hotKey.Delete(1)) << "deleting an unregistered index";

    // Change of an index that was not registered: false, yet the key is registered.
    EXPECT_FALSE(hotKey.Change(2, KeyA));
    // Proves KeyA ended up registered by that failed Change, now held under hotKey's index 2.
    EXPECT_FALSE(other.Add(1, KeyA));
    EXPECT_TRUE(hotKey.Change(2, KeyB));   // now both steps succeed
    EXPECT_TRUE(other.Add(1, KeyA)) << "Change must have given the old combination up";
    EXPECT_TRUE(other.Delete(1));

    // Apply without hooking only deletes; with hooking it changes.
    EXPECT_TRUE(hotKey.Apply(2, KeyA, false));
    EXPECT_FALSE(hotKey.Delete(2));
    // KeyB was freed by the Apply above; the other component can hold it only if that delete
    // really happened.
    EXPECT_TRUE(other.Add(3, KeyB));
    EXPECT_TRUE(other.Delete(3));
    // Index 4 is unregistered, so this Apply reports false like the Change above yet registers
    // KeyA; the repeat finds index 4 registered and reports true.
    EXPECT_FALSE(hotKey.Apply(4, KeyA, true));
    EXPECT_TRUE(hotKey.Apply(4, KeyA, true));
    EXPECT_TRUE(hotKey.Delete(4));
}

TEST(HotKey, PressRaisesOnHotKeyWithItsIndex)
{
    THookHotKey hotKey;
    std::vector<int> presses;
    hotKey.OnHotKey = [&](int index) { presses.push_back(index); };
    // The index travels in wParam; PostMessageW only queues the message, so OnHotKey runs once the
    // pump below dispatches it, in the order posted.
    PostMessageW(hotKey.Handle(), WM_HOTKEY, 3, 0);
    PostMessageW(hotKey.Handle(), WM_HOTKEY, 1, 0);
    ASSERT_TRUE(test::PumpUntil([&] { return presses.size() == 2; }, 3000)) << "waited for two presses";
    EXPECT_EQ(presses, (std::vector<int>{3, 1}));
}

TEST(HotKey, ActivateBringsTheOwnerForwardBeforeTheHandler)
{
    PlainForm owner(L"ホットキーの持ち主");
    PlainForm front(L"前の窓");
    owner.Show();
    front.Show();
    // SetForegroundWindow need not take effect at once, so the pump waits until the system reports
    // the other form as the front window.
    SetForegroundWindow(front.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == front.Handle(); }, 3000))
        << "waited for the other window to come to the front";

    // Passing the owner form gives the component a window to bring forward when Activate is on;
    // the earlier tests construct it without one.
    THookHotKey hotKey(&owner);
    HWND inHandler = nullptr;
    hotKey.OnHotKey = [&](int) { inHandler = GetForegroundWindow(); };

    hotKey.Activate = false;
    // SendMessageW runs the handler before returning, so no pumping is needed to read what the
    // handler saw.
    SendMessageW(hotKey.Handle(), WM_HOTKEY, 1, 0);
    EXPECT_EQ(inHandler, front.Handle()) << "Activate off must leave the front window in front";

    hotKey.Activate = true;
    SendMessageW(hotKey.Handle(), WM_HOTKEY, 1, 0);
    EXPECT_EQ(inHandler, owner.Handle());
    owner.Hide();
    front.Hide();
}

TEST(HotKey, WithoutHandlerAPressDoesNothingNotEvenActivate)
{
    PlainForm owner(L"ホットキーの持ち主");
    PlainForm front(L"前の窓");
    owner.Show();
    front.Show();
    SetForegroundWindow(front.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == front.Handle(); }, 3000));
    THookHotKey hotKey(&owner);
    // No OnHotKey is set, so the test expects the press to change nothing whatever Activate holds.
    SendMessageW(hotKey.Handle(), WM_HOTKEY, 1, 0);
    EXPECT_EQ(GetForegroundWindow(), front.Handle());
    owner.Hide();
    front.Hide();
}

TEST(HotKey, HandlerExceptionGoesToTheApplicationAndTheComponentGoesOn)
{
    ExceptionRecorder recorder;
    THookHotKey hotKey;
    int calls = 0;
    hotKey.OnHotKey = [&](int) {
        // Only the first call throws; the second call reaching the handler shows the component
        // still works after the application's handler took the exception.
        if (++calls == 1)
            throw Exception(L"取り込めません。");
    };
    SendMessageW(hotKey.Handle(), WM_HOTKEY, 1, 0);
    SendMessageW(hotKey.Handle(), WM_HOTKEY, 1, 0);
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], L"取り込めません。");
}

// Builds one keyboard event for a virtual key with the scan code left zero; key-down when up is
// false.
INPUT KeyInput(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// The entry dialog's capture key, typed as a person would while another of
// our windows has the focus.
TEST(HotKey, RealCtrlF11ReachesTheHandler)
{
    PlainForm front(L"入力中の窓");
    front.Show();
    SetForegroundWindow(front.Handle());
    front.SetFocus();
    THookHotKey hotKey(&front);
    // Activate is off so the front form's focus is not disturbed while the system delivers the
    // typed keys.
    hotKey.Activate = false;
    std::vector<int> presses;
    hotKey.OnHotKey = [&](int index) { presses.push_back(index); };
    ASSERT_TRUE(hotKey.Add(1, TextToShortCut(L"Ctrl+F11")));

    INPUT keys[] = {KeyInput(VK_CONTROL, false), KeyInput(VK_F11, false), KeyInput(VK_F11, true),
                    KeyInput(VK_CONTROL, true)};
    // SendInput returns how many events it inserted; fewer than 4 means the input was blocked and
    // the test cannot go on.
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    EXPECT_TRUE(test::PumpUntil([&] { return !presses.empty(); }, 3000)) << "waited for Ctrl+F11 to arrive";
    EXPECT_EQ(presses, std::vector<int>{1});

    EXPECT_TRUE(hotKey.Delete(1));
    presses.clear();
    // Ctrl+F12 typed after it is the sync point: keys arrive in the order
    // typed, so a Ctrl+F11 that still counted would have come first.
    ASSERT_TRUE(hotKey.Add(2, TextToShortCut(L"Ctrl+F12")));
    INPUT marker[] = {KeyInput(VK_CONTROL, false), KeyInput(VK_F12, false), KeyInput(VK_F12, true),
                      KeyInput(VK_CONTROL, true)};
    // The same Ctrl+F11 is typed again after its Delete, followed by the Ctrl+F12 marker, so only
    // index 2 may arrive.
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    ASSERT_EQ(SendInput(4, marker, sizeof(INPUT)), 4u);
    // Ten times the earlier wait, since this wait covers two typed combinations.
    ASSERT_TRUE(test::PumpUntil([&] { return !presses.empty(); }, 30000)) << "waited for Ctrl+F12 to arrive";
    EXPECT_EQ(presses, std::vector<int>{2}) << "a deleted hot key still arrived";
    EXPECT_TRUE(hotKey.Delete(2));
    front.Hide();
}

} // namespace
