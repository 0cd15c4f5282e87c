#include "classlib/Dialogs.h"

#include "classlib/Application.h"

namespace classlib {

namespace {

// Whether the box being shown reads "&&" as "&" and "&x" as an underlined x,
// as the message dialogs do (texts placed in them double their ampersands);
// plain message boxes show every character as it is.
bool showAccelChars = false;

// While a box of ours is open, this thread's CBT hook gives its buttons the
// suite's texts as the box is activated (the system's texts follow the
// system's language).
LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        try {
            auto box = reinterpret_cast<HWND>(wParam);
            wchar_t cls[16] = {};
            GetClassNameW(box, cls, 16);
            if (std::wstring(cls) == L"#32770") {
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
        } catch (...) {
            App().HandleException(std::current_exception());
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

UINT ButtonFlags(MsgDlgButtons buttons)
{
    if ((buttons & mbYesNoCancel) == mbYesNoCancel)
        return MB_YESNOCANCEL;
    if ((buttons & mbYesNo) == mbYesNo)
        return MB_YESNO;
    if ((buttons & mbOKCancel) == mbOKCancel)
        return MB_OKCANCEL;
    return MB_OK;
}

UINT IconFlags(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return MB_ICONWARNING;
    case MsgDlgType::Error:
        return MB_ICONERROR;
    case MsgDlgType::Information:
        return MB_ICONINFORMATION;
    case MsgDlgType::Confirmation:
        return MB_ICONQUESTION;
    default:
        return 0;
    }
}

int ShowBox(const std::wstring& text, const std::wstring& caption, UINT flags, bool accelChars);

} // namespace

std::wstring MessageDlgCaption(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return L"警告";
    case MsgDlgType::Error:
        return L"エラー";
    case MsgDlgType::Information:
        return L"情報";
    case MsgDlgType::Confirmation:
        return L"確認";
    default:
        return App().Title();
    }
}

namespace {

int ShowBox(const std::wstring& text, const std::wstring& caption, UINT flags, bool accelChars)
{
    ButtonTextHook hook;
    bool outer = showAccelChars;
    showAccelChars = accelChars;
    int result = MessageBoxW(App().BoxOwner(), text.c_str(), caption.c_str(), flags);
    showAccelChars = outer;
    return result;
}

} // namespace

int ShowMessageBox(const std::wstring& text, const std::wstring& caption, UINT flags)
{
    return ShowBox(text, caption, flags, false);
}

int MessageDlg(const std::wstring& text, MsgDlgType type, MsgDlgButtons buttons, UINT extraFlags)
{
    return ShowBox(text, MessageDlgCaption(type), ButtonFlags(buttons) | IconFlags(type) | extraFlags, true);
}

} // namespace classlib
