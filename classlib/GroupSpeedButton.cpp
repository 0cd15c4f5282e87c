/*
 * An owner-drawn button that never keeps the focus and can latch down. Buttons with the same
 * nonzero group number under one parent form a set: SetDown(true) raises whichever sibling of that
 * group is down, and Click latches the button, or releases it when all may be up, before OnClick
 * runs. The window procedure follows the mouse with capture itself, so a press neither focuses the
 * button nor clicks it unless released inside. Painting arrives through Reflect as WM_DRAWITEM and
 * picks a face and a glyph from the image strip by state.
 */
#include "classlib/GroupSpeedButton.h"

#include "classlib/Form.h"

namespace classlib {

GroupSpeedButton::~GroupSpeedButton() = default;

void GroupSpeedButton::Create(Control& parent, const ControlSpec& init)
{
    CreateWithStyle(parent, init, BS_OWNERDRAW);
    // The focus never stays on this button, so it has no place in the tab order.
    SetTabStop(false);
}

void GroupSpeedButton::SetDown(bool down)
{
    if (down == down_)
        return;
    down_ = down;
    // Group 0 means an independent button: going down leaves the siblings alone.
    if (down_ && group_ != 0 && Parent()) {
        for (Control* sibling : Parent()->Controls()) {
            auto* other = dynamic_cast<GroupSpeedButton*>(sibling);
            if (other && other != this && other->group_ == group_ && other->down_) {
                other->down_ = false;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

void GroupSpeedButton::SetGlyph(HINSTANCE module, int id, int count)
{
    // A count below 1, or a strip that fails to load, keeps the current glyph.
    if (count < 1)
        return;
    HIMAGELIST images = ImageList::LoadStrip(module, id, count);
    if (!images)
        return;
    images_ = std::make_unique<ImageList>(images);
    imageCount_ = count;
    Invalidate();
}

void GroupSpeedButton::Click()
{
    // A button outside any group only runs OnClick and never latches; a down button stays down on
    // a second click unless allowAllUp_ is set.
    if (group_ != 0) {
        if (!down_)
            SetDown(true);
        else if (allowAllUp_)
            SetDown(false);
    }
    if (OnClick)
        OnClick();
}

bool GroupSpeedButton::CursorInside(LPARAM lParam) const
{
    RECT r;
    GetClientRect(Handle(), &r);
    // Signed coordinates: under capture, a cursor left of or above the button gives negative
    // values, which fall outside the rectangle.
    POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&r, pt) != FALSE;
}

LRESULT GroupSpeedButton::WndProc(Message& m)
{
    // The system's button takes the focus on the mouse's press; the press and
    // the release are followed here instead, so the focus stays where it is.
    switch (m.msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        tracking_ = true;
        SetCapture(m.hwnd);
        SendMessageW(m.hwnd, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (tracking_)
            SendMessageW(m.hwnd, BM_SETSTATE, CursorInside(m.lParam), 0);
        return 0;
    case WM_LBUTTONUP: {
        if (!tracking_)
            return 0;
        tracking_ = false;
        bool inside = CursorInside(m.lParam);
        SendMessageW(m.hwnd, BM_SETSTATE, FALSE, 0);
        if (GetCapture() == m.hwnd)
            ReleaseCapture();
        // A click needs the release inside the button and the window still enabled.
        if (inside && IsWindowEnabled(m.hwnd))
            Click();
        return 0;
    }
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // Capture taken away mid-press ends the tracking without a click.
        if (tracking_) {
            tracking_ = false;
            SendMessageW(m.hwnd, BM_SETSTATE, FALSE, 0);
        }
        break;
    case WM_SETFOCUS:
        // Focus given from code (or by the system) goes back where it came from.
        if (auto previous = reinterpret_cast<HWND>(m.wParam);
            previous && IsWindow(previous) && GetAncestor(previous, GA_ROOT) == GetAncestor(m.hwnd, GA_ROOT))
            ::SetFocus(previous);
        else if (Form* form = ParentForm())
            ::SetFocus(form->Handle());
        return 0;
    default:
        break;
    }
    return Button::WndProc(m);
}

bool GroupSpeedButton::Reflect(Message& m)
{
    if (m.msg == WM_DRAWITEM) {
        Paint(*reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam));
        m.result = TRUE;
        return true;
    }
    return Button::Reflect(m);
}

void GroupSpeedButton::Paint(const DRAWITEMSTRUCT& item)
{
    RECT r = item.rcItem;
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    bool disabled = (item.itemState & ODS_DISABLED) != 0;
    // A button that stays down shows a lighter face, as a latched switch does.
    FillRect(item.hDC, &r, GetSysColorBrush(down_ && !pressed ? COLOR_3DHILIGHT : COLOR_BTNFACE));
    DrawEdge(item.hDC, &r, (down_ || pressed) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (!images_)
        return;
    // Strip order: 0 normal, 1 disabled, 2 pressed, 3 down. With a two-image strip a down button
    // asks for 3, which falls back to 0.
    int image = disabled ? 1 : pressed ? 2 : down_ ? 3 : 0;
    if (image >= imageCount_)
        image = 0;
    const int cx = images_->Width(), cy = images_->Height();
    // A sunken face moves the glyph one pixel right and down.
    int shift = (down_ || pressed) ? 1 : 0;
    ImageList_Draw(images_->Handle(), image, item.hDC, r.left + (r.right - r.left - cx) / 2 + shift,
                   r.top + (r.bottom - r.top - cy) / 2 + shift, ILD_TRANSPARENT);
}

} // namespace classlib
