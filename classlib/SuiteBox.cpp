#include "classlib/SuiteBox.h"

#include <cwchar>

namespace classlib {

namespace {

// Whether the box being shown reads "&&" as "&" and "&x" as an underlined x,
// as the message dialogs do (texts placed in them double their ampersands);
// plain message boxes show every character as it is.
bool showAccelChars = false;

// While a box of ours is open, this thread's CBT hook gives its buttons the
// suite's texts as the box is activated (the system's texts follow the
// system's language). Only Win32 calls on fixed buffers: nothing here can
// throw, so nothing can cross the hook.
LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        auto box = reinterpret_cast<HWND>(wParam);
        wchar_t cls[16] = {};
        GetClassNameW(box, cls, 16);
        if (std::wcscmp(cls, L"#32770") == 0) {
            const struct {
                int id;
                const wchar_t* text;
            } names[] = {{IDOK, L"OK"}, {IDCANCEL, L"キャンセル"}, {IDYES, L"はい(&Y)"}, {IDNO, L"いいえ(&N)"}};
            for (const auto& n : names) {
                if (HWND button = GetDlgItem(box, n.id))
                    SetWindowTextW(button, n.text);
            }
            HWND message = GetDlgItem(box, 0xFFFF);
            if (message && showAccelChars) {
                LONG style = GetWindowLongW(message, GWL_STYLE);
                SetWindowLongW(message, GWL_STYLE, style & ~SS_NOPREFIX);
                InvalidateRect(message, nullptr, TRUE);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class ButtonTextHook {
public:
    ButtonTextHook() : hook_(SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId())) {}
    ~ButtonTextHook()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
    }
    ButtonTextHook(const ButtonTextHook&) = delete;
    ButtonTextHook& operator=(const ButtonTextHook&) = delete;
private:
    HHOOK hook_;
};

} // namespace

int ShowSuiteBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags, bool accelChars)
{
    ButtonTextHook hook;
    const bool outer = showAccelChars;
    showAccelChars = accelChars;
    const int result = MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
    showAccelChars = outer;
    return result;
}

} // namespace classlib
