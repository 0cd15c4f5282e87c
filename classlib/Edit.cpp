/*
 * Edit wraps the system EDIT class. SetText and the reflected EN_CHANGE notification share
 * `settingText_`, so OnChange runs exactly once for a change made in code, whether or not the
 * system reports it.
 */
#include "classlib/Edit.h"

namespace classlib {

void Edit::Create(Control& parent, const ControlSpec& init)
{
    SetTabStop(true);
    SetColor(clWindow);
    CreateChild(parent, init,
                {.className = L"EDIT", .style = ES_AUTOHSCROLL | WS_TABSTOP, .exStyle = WS_EX_CLIENTEDGE});
}

void Edit::SetText(const std::wstring& text)
{
    // With no window, or with unchanged text, it returns before any flag is set, so OnChange does
    // not run.
    if (!Handle() || WindowText() == text)
        return;
    // The system may or may not report a change made by WM_SETTEXT; the
    // event is raised here, once, either way.
    settingText_ = true;
    SetWindowTextW(Handle(), text.c_str());
    settingText_ = false;
    if (OnChange)
        OnChange();
}

// Without a window there is no style to read, so the field reads as not read-only.
bool Edit::ReadOnly() const { return Handle() && (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY); }

void Edit::SetReadOnly(bool readOnly) { SendMessageW(Handle(), EM_SETREADONLY, readOnly, 0); }

void Edit::SetMaxLength(int length) { SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(length), 0); }

void Edit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

bool Edit::Reflect(Message& m)
{
    if (m.msg == WM_COMMAND && HIWORD(m.wParam) == EN_CHANGE) {
        if (!settingText_ && OnChange)
            OnChange();
        // EN_CHANGE is answered here and not passed on to Control::Reflect, even when OnChange was
        // held back.
        return true;
    }
    return Control::Reflect(m);
}

} // namespace classlib
