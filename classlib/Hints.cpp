#include "classlib/Hints.h"

#include <commctrl.h>

#include <cwchar>
#include <iterator>

namespace classlib {

Hints::~Hints()
{
    if (tips_)
        DestroyWindow(tips_);
}

void Hints::Create(Control& form)
{
    owner_ = form.Handle();
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (tips_)
        // Multi-line hints break at their CR LF only.
        SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 600);
}

namespace {

// A static control is transparent to the mouse unless it asks for
// notifications: without this the tip never sees the mouse over a label.
void LetStaticSeeTheMouse(HWND window)
{
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, static_cast<int>(std::size(cls)));
    if (_wcsicmp(cls, L"Static") != 0)
        return;
    LONG style = GetWindowLongW(window, GWL_STYLE);
    if (!(style & SS_NOTIFY))
        SetWindowLongW(window, GWL_STYLE, style | SS_NOTIFY);
}

} // namespace

void Hints::SetHint(Control& control, const std::wstring& text)
{
    HWND window = control.Handle();
    if (window && !text.empty())
        LetStaticSeeTheMouse(window);
    bool known = texts_.count(window) != 0;
    texts_[window] = text;
    if (!tips_ || !window)
        return;
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner_;
    info.uId = reinterpret_cast<UINT_PTR>(window);
    info.lpszText = texts_[window].data();
    if (text.empty()) {
        SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        texts_.erase(window);
    } else if (known) {
        SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    } else {
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

std::wstring Hints::Hint(const Control& control) const
{
    auto found = texts_.find(control.Handle());
    return found == texts_.end() ? std::wstring() : found->second;
}

} // namespace classlib
