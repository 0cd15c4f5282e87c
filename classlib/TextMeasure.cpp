#include "classlib/TextMeasure.h"

namespace classlib {

TextMeasure::TextMeasure(HWND window) : window_(window), dc_(GetDC(window))
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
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

} // namespace classlib
