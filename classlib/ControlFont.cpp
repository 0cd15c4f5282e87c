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
    std::shared_ptr<FontHandle> fresh;
    if (parent_ && parent_->fontHandle_ && parent_->font_ == font_)
        fresh = parent_->fontHandle_;
    else
        fresh = std::make_shared<FontHandle>(CreateFontHandle(font_));
    // A window not on the screen yet is painted whole when it comes.
    const BOOL redraw = IsWindowVisible(handle_);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fresh->Get()), redraw);
    for (HWND inner : innerWindows_)
        SendMessageW(inner, WM_SETFONT, reinterpret_cast<WPARAM>(fresh->Get()), redraw);
    fontHandle_ = std::move(fresh);   // the old font goes only after the window let go of it
    FontChanged();
    Invalidate();
}

void Control::Invalidate()
{
    // A hidden window is painted whole when it is shown.
    if (handle_ && IsWindowVisible(handle_))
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
