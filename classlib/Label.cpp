#include "classlib/Label.h"

#include "classlib/Caption.h"

namespace classlib {

void Label::Create(Control& parent, const ControlSpec& init)
{
    SetColor(parent.GetColor());
    CreateChild(parent, init, {.className = L"STATIC", .style = SS_LEFT | SS_NOPREFIX});
}

void Label::ChangeStyle(DWORD clear, DWORD set)
{
    const auto old = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
    const DWORD style = (old & ~clear) | set;
    // A style the label has already (no prefix, as it is made) needs no new
    // frame and no repaint.
    if (style == old)
        return;
    SetWindowLongW(Handle(), GWL_STYLE, static_cast<LONG>(style));
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Invalidate();
}

void Label::SetAlignment(Alignment alignment)
{
    DWORD set = alignment == Alignment::Center ? SS_CENTER : alignment == Alignment::Right ? SS_RIGHT : SS_LEFT;
    ChangeStyle(SS_TYPEMASK, set);
}

void Label::SetSunken(bool sunken) { ChangeStyle(SS_SUNKEN, sunken ? SS_SUNKEN : 0); }

bool Label::HasMnemonic(wchar_t key) const
{
    return CaptionHasMnemonic(Text(), key);
}

void Label::SetVerticalCentre(bool centre) { ChangeStyle(SS_CENTERIMAGE, centre ? SS_CENTERIMAGE : 0); }

void Label::SetShowAccelChar(bool show) { ChangeStyle(SS_NOPREFIX, show ? 0 : SS_NOPREFIX); }

void Label::SetText(const std::wstring& text)
{
    if (Text() == text)
        return;
    Control::SetText(text);
    // A static control does not erase the old text where the new one is shorter.
    Invalidate();
}

} // namespace classlib
