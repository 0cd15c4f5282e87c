/*
 * Paints the panel itself on WM_PAINT: first a one-pixel bevel edge around the client area, then
 * the text centred on one line in the control's font and font colour. Changing the bevel re-aligns
 * the children, because AlignArea shrinks by one pixel on each side whenever there is a bevel.
 */
#include "classlib/Panel.h"

#include "classlib/PaintDC.h"

namespace classlib {

void Panel::Create(Control& parent, const ControlSpec& init)
{
    SetColor(parent.GetColor());
    CreateChild(parent, init, {});
}

void Panel::SetBevel(Bevel bevel)
{
    bevel_ = bevel;
    Realign();
    Invalidate();
}

void Panel::SetText(const std::wstring& text)
{
    Control::SetText(text);
    Invalidate();
}

RECT Panel::AlignArea()
{
    RECT r = Control::AlignArea();
    if (bevel_ != Bevel::None)
        InflateRect(&r, -1, -1);
    return r;
}

void Panel::Paint(HDC dc)
{
    RECT r;
    GetClientRect(Handle(), &r);
    if (bevel_ == Bevel::Raised)
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    else if (bevel_ == Bevel::Lowered)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    std::wstring text = Text();
    if (text.empty())
        return;
    HGDIOBJ old = SelectObject(dc, GetFontHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(GetFont().color));
    // DT_NOPREFIX shows an "&" as it is, not as an underline.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

LRESULT Panel::WndProc(Message& m)
{
    if (m.msg == WM_PAINT)
        return AnswerPaint(m.hwnd, [this](HDC dc) { Paint(dc); });
    return Control::WndProc(m);
}

} // namespace classlib
