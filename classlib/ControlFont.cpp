// A control's colour, font and painting: the background brush, the font a
// child inherits from its parent, and invalidation.
#include "classlib/Control.h"

namespace classlib {

HBRUSH Control::BackgroundBrush()
{
    if (!brush_)
        brush_.Reset(CreateSolidBrush(ColorToRGB(color_)));
    return brush_.Get();
}

void Control::SetColor(Color color)
{
    color_ = color;
    brush_.Reset();
    Invalidate();
}

void Control::SetFont(const Font& font)
{
    parentFont_ = false;
    font_ = font;
    ApplyFont();
    for (Control* child : children_)
        child->InheritFont(font_);
}

void Control::SetFontName(const std::wstring& name)
{
    Font font = font_;
    font.name = name;
    SetFont(font);
}

void Control::SetFontSize(int points)
{
    Font font = font_;
    font.SetSize(points);
    SetFont(font);
}

void Control::SetFontColor(Color color)
{
    Font font = font_;
    font.color = color;
    SetFont(font);
}

void Control::InheritFont(const Font& font)
{
    if (!parentFont_)
        return;
    font_ = font;
    ApplyFont();
    for (Control* child : children_)
        child->InheritFont(font_);
}

void Control::ApplyFont()
{
    if (!handle_)
        return;
    FontHandle fresh = CreateFontHandle(font_);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fresh.Get()), TRUE);
    for (HWND inner : innerWindows_)
        SendMessageW(inner, WM_SETFONT, reinterpret_cast<WPARAM>(fresh.Get()), TRUE);
    fontHandle_ = std::move(fresh);   // the old font goes only after the window let go of it
    FontChanged();
    Invalidate();
}

void Control::Invalidate()
{
    if (handle_)
        InvalidateRect(handle_, nullptr, TRUE);
}

void Control::Repaint()
{
    if (handle_) {
        InvalidateRect(handle_, nullptr, TRUE);
        UpdateWindow(handle_);
    }
}

} // namespace classlib
