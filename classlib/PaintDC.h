// The device context of one WM_PAINT: begun on construction, ended on every
// way out, so a drawing routine that raises still validates the window
// (else Windows would send WM_PAINT again without end).
#pragma once

#include <windows.h>

namespace classlib {

class PaintDC {
public:
    explicit PaintDC(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd_, &ps_); }
    ~PaintDC() { EndPaint(hwnd_, &ps_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC dc_ = nullptr;
};

// Answers WM_PAINT of `hwnd`: `draw` paints into the device context.
template <typename Draw>
LRESULT AnswerPaint(HWND hwnd, Draw&& draw)
{
    PaintDC dc(hwnd);
    draw(dc.Get());
    return 0;
}

} // namespace classlib
