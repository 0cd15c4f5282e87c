/*
 * Shows one icon or one bitmap, each a private copy, and reports a press and release on it as a
 * click. Setting one kind clears the other and repaints; painting draws at the picture's own size
 * or stretched.
 */
#include "classlib/Image.h"

#include "classlib/PaintDC.h"

namespace classlib {

void Image::Create(Control& parent, const ControlSpec& init)
{
    SetColor(parent.GetColor());
    CreateChild(parent, init, {});
}

void Image::SetIcon(HICON icon)
{
    bitmap_.Reset();
    icon_.Reset(icon ? CopyIcon(icon) : nullptr);
    Invalidate();
}

void Image::SetBitmap(HBITMAP bitmap)
{
    icon_.Reset();
    bitmap_.Reset(bitmap ? static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0)) : nullptr);
    Invalidate();
}

void Image::Clear()
{
    icon_.Reset();
    bitmap_.Reset();
    Invalidate();
}

void Image::Paint(HDC dc)
{
    RECT r;
    GetClientRect(Handle(), &r);
    if (icon_) {
        const int w = Stretch ? r.right : 0;   // 0: the icon's own size
        const int h = Stretch ? r.bottom : 0;
        DrawIconEx(dc, 0, 0, icon_.Get(), w, h, 0, nullptr, DI_NORMAL);
    } else if (bitmap_) {
        BITMAP info{};
        GetObjectW(bitmap_.Get(), sizeof info, &info);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap_.Get());
        if (Stretch) {
            // HALFTONE averages pixels, so a shrunk bitmap keeps its detail instead of dropping
            // rows.
            SetStretchBltMode(dc, HALFTONE);
            StretchBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        } else {
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        }
        // The memory DC gets its original bitmap back before it is deleted, releasing this one
        // from it.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
}

LRESULT Image::WndProc(Message& m)
{
    switch (m.msg) {
    case WM_PAINT:
        return AnswerPaint(m.hwnd, [this](HDC dc) { Paint(dc); });
    case WM_SETCURSOR:
        // Only over the client area: borders keep their own cursors, and TRUE stops the default
        // procedure from resetting it.
        if (cursor_ && LOWORD(m.lParam) == HTCLIENT) {
            ::SetCursor(cursor_);
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        pressed_ = true;
        // Capture sends the release here even when it happens off the picture.
        SetCapture(m.hwnd);
        return 0;
    case WM_LBUTTONUP:
        // A click is a press and a release on the picture.
        if (pressed_) {
            pressed_ = false;
            ReleaseCapture();
            // Signed, because a release left of or above the picture under capture gives negative
            // coordinates.
            POINT at{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
            RECT r;
            GetClientRect(m.hwnd, &r);
            if (PtInRect(&r, at) && OnClick)
                OnClick();
        }
        return 0;
    default:
        break;
    }
    return Control::WndProc(m);
}

} // namespace classlib
