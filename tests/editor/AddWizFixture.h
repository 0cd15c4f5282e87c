// Shared helpers of the entry-dialog tests: the dialog shown modally with a
// script of steps run inside its loop, user-like key presses and clicks, and
// a fixture that restores the unit's shared state after each test.
#pragma once

#include "kovrin/document/ME.h"
#include "kovrin/editor/KovrinAddWiz.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace addwiz_test {

using KovrinAddWiz::EntryBuffer;
using KovrinAddWiz::EntryFields;
using KovrinAddWiz::TKovrinAddWizForm;

constexpr DWORD DialogDeadlineMs = 15000;

// One step of a script: it runs once `ready` answers true (always, when
// empty), on a timer tick inside the dialog's modal loop.
struct Step {
    std::function<bool()> ready;
    std::function<void()> action;
};

// Moves the focus to a control as a click or Tab would, then presses a key
// in whatever window has the focus now.
inline void FocusAndPress(classlib::Control& control, WORD key)
{
    SetFocus(control.Handle());
    HWND focused = GetFocus();
    PostMessageW(focused, WM_KEYDOWN, key, 1);
    PostMessageW(focused, WM_KEYUP, key, 0xC0000001);
}

// Types characters into the focused window.
inline void TypeChars(const std::wstring& text)
{
    for (wchar_t c : text)
        SendMessageW(GetFocus(), WM_CHAR, c, 1);
}

// A mouse click on a button of ours, as the system delivers it.
inline void Click(classlib::Control& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

// A visible window of a class, looked for by EnumWindows or EnumThreadWindows.
struct ShownWindow {
    const wchar_t* className;
    HWND found = nullptr;
};

inline BOOL CALLBACK FindShownWindow(HWND w, LPARAM p)
{
    auto* wanted = reinterpret_cast<ShownWindow*>(p);
    wchar_t cls[16]{};
    GetClassNameW(w, cls, 16);
    if (std::wstring(cls) == wanted->className && IsWindowVisible(w)) {
        wanted->found = w;
        return FALSE;
    }
    return TRUE;
}

// Whether a message box of this thread is open.
inline bool BoxOpen()
{
    ShownWindow box{L"#32770"};
    EnumThreadWindows(GetCurrentThreadId(), FindShownWindow, reinterpret_cast<LPARAM>(&box));
    return box.found != nullptr;
}

// The pop-up menu that is showing now, or nullptr.
inline HWND OpenMenuWindow()
{
    ShownWindow menu{L"#32768"};
    EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&menu));
    return menu.found;
}

// Shows the dialog (or another form of the editor) modally and runs the steps
// in order inside its loop; the last step is expected to close it. A dialog
// still open at the deadline is cancelled and the test fails, naming the
// step it waited at. A long script gives itself a longer deadline.
int ShowDialog(classlib::Form& form, std::vector<Step> steps, DWORD deadlineMs = DialogDeadlineMs);

// Steps run in order from whatever message loop runs at the time, also the
// nested one of a box, a second modal form or the capture's wait, where the
// steps of ShowDialog wait for their turn. One at a time.
class NestedSteps {
public:
    explicit NestedSteps(std::vector<Step> steps);
    ~NestedSteps();
    NestedSteps(const NestedSteps&) = delete;
    NestedSteps& operator=(const NestedSteps&) = delete;
    // How many steps have run.
    size_t Done() const { return next_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static inline NestedSteps* current_ = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool running_ = false;
    UINT_PTR id_ = 0;
};

// The dialog's state restored around every test: a fresh EntryBuffer, no
// import, the clipboard setting on, the real system answers.
class AddWizTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Fills EntryBuffer with an entry as the editor does before it opens the
    // dialog.
    static void Store(const EntryFields& fields) { EntryBuffer = fields; }

private:
    DWORD (*savedVersion_)() = nullptr;
    int (*savedOpen_)(HWND, const std::wstring&, const std::wstring&, const std::wstring&, int) = nullptr;
    std::wstring (*savedFolder_)() = nullptr;
};

// An existing program of ours (no version information) and its folder.
std::wstring ProbePath();
std::wstring BinFolder();   // without trailing backslash

// An entry that survives OK unchanged: probe.exe as program and icon, the
// test folder as working folder.
EntryFields ValidEntry();

} // namespace addwiz_test
