/*
 * Turns the reflected click notification of a system button into Clicked, which for a push button
 * runs Click: the parent form gets the modal result first, then OnClick runs. The default flag is
 * kept so that Create picks the default push style, and SetDefault also restyles a window that
 * already exists.
 */
#include "classlib/Button.h"

#include "classlib/Caption.h"
#include "classlib/Form.h"

namespace classlib {

bool ButtonControl::HasMnemonic(wchar_t key) const
{
    return CaptionHasMnemonic(Text(), key);
}

bool ButtonControl::Reflect(Message& m)
{
    // A BN_DOUBLECLICKED notification is taken as one more click.
    if (m.msg == WM_COMMAND && (HIWORD(m.wParam) == BN_CLICKED || HIWORD(m.wParam) == BN_DOUBLECLICKED)) {
        Clicked();
        m.result = 0;
        return true;
    }
    return Control::Reflect(m);
}

void Button::Create(Control& parent, const ControlSpec& init)
{
    CreateWithStyle(parent, init, default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void Button::CreateWithStyle(Control& parent, const ControlSpec& init, DWORD style)
{
    SetTabStop(true);
    CreateChild(parent, init, {.className = L"BUTTON", .style = style | WS_TABSTOP});
}

void Button::SetDefault(bool on)
{
    // Stored even before the window exists, so that a later Create picks the matching style.
    default_ = on;
    if (!Handle())
        return;
    auto style = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
    // Only a push button shows the default frame; owner-drawn ones draw their own.
    if ((style & BS_TYPEMASK) == BS_PUSHBUTTON || (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        SendMessageW(Handle(), BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void Button::Click()
{
    if (modalResult_ != 0) {
        if (Form* form = ParentForm())
            form->SetModalResult(modalResult_);
    }
    if (OnClick)
        OnClick();
}

} // namespace classlib
