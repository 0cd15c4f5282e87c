/*
 * Borrows the window's device context with a font selected, restoring the old font before
 * releasing it; without a context both measures give 0.
 */
#include "classlib/TextMeasure.h"

namespace classlib {

// A window that reports no font leaves the context's own font in use.
TextMeasure::TextMeasure(HWND window)
    : TextMeasure(window, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)))
{
}

TextMeasure::TextMeasure(HWND window, HFONT font) : window_(window), dc_(GetDC(window))
{
    if (dc_ && font)
        oldFont_ = SelectObject(dc_, font);
}

TextMeasure::~TextMeasure()
{
    if (!dc_)
        return;
    if (oldFont_)
        SelectObject(dc_, oldFont_);
    ReleaseDC(window_, dc_);
}

int TextMeasure::Width(const std::wstring& text) const
{
    SIZE size{};
    if (!dc_ || !GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

int TextMeasure::LineHeight() const
{
    TEXTMETRICW tm{};
    if (!dc_ || !GetTextMetricsW(dc_, &tm))
        return 0;
    return tm.tmHeight;
}

} // namespace classlib
