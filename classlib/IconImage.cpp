/*
 * Paints an owned icon stretched over the client area; SetIcon copies the caller's icon, TakeIcon
 * adopts one, and both repaint.
 */
#include "classlib/IconImage.h"

namespace classlib {

void IconImage::Create(Control& parent, const ControlSpec& init)
{
    CreateChild(parent, init, {});
}

void IconImage::SetIcon(HICON icon) { TakeIcon(icon ? CopyIcon(icon) : nullptr); }

void IconImage::TakeIcon(HICON icon)
{
    icon_.Reset(icon);
    Invalidate();
}

LRESULT IconImage::WndProc(Message& m)
{
    if (m.msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m.hwnd, &ps);
        RECT r;
        GetClientRect(m.hwnd, &r);
        // The whole area is filled first, so transparent parts and a cleared icon show the button
        // face.
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        if (icon_)
            DrawIconEx(dc, 0, 0, icon_.Get(), r.right, r.bottom, 0, nullptr, DI_NORMAL);
        EndPaint(m.hwnd, &ps);
        return 0;
    }
    return Control::WndProc(m);
}

} // namespace classlib
