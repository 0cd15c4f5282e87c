// Widths and the line height of one-line texts as a window draws them: a
// device context of the window with its font selected, both given back on
// every way out.
#pragma once

#include <windows.h>

#include <string>

namespace classlib {

class TextMeasure {
public:
    // Measures in the window's own font (WM_GETFONT).
    explicit TextMeasure(HWND window);
    // Measures in the given font (none: the context's own).
    TextMeasure(HWND window, HFONT font);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // False when the system gave no device context.
    bool Ready() const { return dc_ != nullptr; }
    // The text's width in pixels; 0 when not ready.
    int Width(const std::wstring& text) const;
    // The height of a line of text in pixels; 0 when not ready.
    int LineHeight() const;

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ oldFont_ = nullptr;
};

} // namespace classlib
