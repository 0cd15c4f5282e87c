/*
 * Paints the etched frame and the caption itself in answer to WM_PAINT, and lays the children out
 * below the caption inside the frame. The caption's height comes from the control's font, so
 * painting and alignment agree on it. A new text or a change of the enabled state repaints the
 * group.
 */
#include "classlib/GroupBox.h"

#include "classlib/Caption.h"
#include "classlib/PaintDC.h"
#include "classlib/TextMeasure.h"

#include <algorithm>

namespace classlib {

void GroupBox::Create(Control& parent, const ControlSpec& init)
{
    // The parent's colour comes first, so the caption's opaque background matches the surface
    // around the group.
    SetColor(parent.GetColor());
    CreateChild(parent, init, {});
}

void GroupBox::SetText(const std::wstring& text)
{
    Control::SetText(text);
    Invalidate();
}

bool GroupBox::HasMnemonic(wchar_t key) const
{
    return CaptionHasMnemonic(Text(), key);
}

bool GroupBox::FocusFirstChild()
{
    for (Control* c : Controls()) {
        if (c->TabStop() && c->CanFocus()) {
            c->SetFocus();
            return true;
        }
        // Only a nested group is searched further; the children of other containers are not
        // reached here.
        if (auto* inner = dynamic_cast<GroupBox*>(c); inner && inner->FocusFirstChild())
            return true;
    }
    return false;
}

int GroupBox::CaptionHeight() const
{
    return TextMeasure(Handle(), GetFontHandle()).LineHeight();
}

RECT GroupBox::AlignArea()
{
    RECT r = Control::AlignArea();
    // If the base area is {0,0,200,100} and the caption is 20 pixels high, children get
    // {2,22,198,98}.
    r.top += CaptionHeight();
    InflateRect(&r, -2, -2);
    return r;
}

void GroupBox::Paint(HDC dc)
{
    RECT r;
    GetClientRect(Handle(), &r);
    const int captionHeight = CaptionHeight();
    RECT frame = r;
    // The frame's top edge runs through the middle of the caption's line.
    frame.top += captionHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::wstring text = Text();
    if (text.empty())
        return;
    HGDIOBJ old = SelectObject(dc, GetFontHandle());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, ColorToRGB(GetColor()));
    SetTextColor(dc, ColorToRGB(Enabled() ? GetFont().color : clGrayText));
    RECT caption{r.left + 8, r.top, r.right - 8, r.top + captionHeight};
    RECT measured = caption;
    const std::wstring shown = ShownCaption(text);
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The caption interrupts the frame's top line.
    caption.right = std::min(caption.right, measured.right);
    // The raw text is drawn without DT_NOPREFIX, so the letter after an ampersand is underlined;
    // the opaque background blanks the frame line behind the caption.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &caption, DT_LEFT | DT_SINGLELINE);
    SelectObject(dc, old);
}

LRESULT GroupBox::WndProc(Message& m)
{
    switch (m.msg) {
    case WM_PAINT:
        return AnswerPaint(m.hwnd, [this](HDC dc) { Paint(dc); });
    case WM_ENABLE:
        Invalidate();
        break;
    default:
        break;
    }
    return Control::WndProc(m);
}

} // namespace classlib
