// A control's geometry: position and size in its parent, client size, and the
// alignment of its children to the top, bottom, sides or the whole client area.
#include "classlib/Control.h"

#include <algorithm>

namespace classlib {

namespace {

// Maps the window's screen rectangle into the parent's client coordinates, both corners as two
// points. This happens only for a WS_CHILD window with a parent. Any other window keeps screen
// coordinates.
RECT WindowRectInParent(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (HWND parent = GetAncestor(hwnd, GA_PARENT); parent && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace

int Control::Left() const { return handle_ ? WindowRectInParent(handle_).left : 0; }
int Control::Top() const { return handle_ ? WindowRectInParent(handle_).top : 0; }

int Control::Width() const
{
    // With no handle the empty RECT gives 0.
    RECT r = handle_ ? WindowRectInParent(handle_) : RECT{};
    return r.right - r.left;
}

int Control::Height() const
{
    RECT r = handle_ ? WindowRectInParent(handle_) : RECT{};
    return r.bottom - r.top;
}

int Control::ClientWidth() const
{
    RECT r{};
    if (handle_)
        GetClientRect(handle_, &r);
    // GetClientRect's left and top are 0, so right is the client width.
    return r.right;
}

int Control::ClientHeight() const
{
    RECT r{};
    if (handle_)
        GetClientRect(handle_, &r);
    return r.bottom;
}

void Control::PlaceWindow(int left, int top, int width, int height)
{
    // A window already in its place is not moved again (as after its creation).
    const RECT r = WindowRectInParent(handle_);
    // The sizes are compared after clamping to 0, as SetWindowPos receives them. A request for
    // width -5 therefore matches a window 0 wide.
    if (r.left == left && r.top == top && r.right - r.left == std::max(width, 0) &&
        r.bottom - r.top == std::max(height, 0))
        return;
    SetWindowPos(handle_, nullptr, left, top, std::max(width, 0), std::max(height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetBounds(int left, int top, int width, int height)
{
    if (!handle_)
        return;
    PlaceWindow(left, top, width, height);
    // Only an aligned control's change moves its siblings, so only then does the parent lay them
    // out again.
    if (align_ != Align::None && parent_)
        parent_->Realign();
}

void Control::SetAlign(Align align)
{
    align_ = align;
    if (parent_)
        parent_->Realign();
}

RECT Control::AlignArea()
{
    RECT r{};
    GetClientRect(handle_, &r);
    return r;
}

void Control::Realign()
{
    if (!handle_)
        return;
    RECT area = AlignArea();
    // Each pass cuts its children from what remains of the area. In a 400x300 client, a Top child
    // 30 high gets (0,0,400,30). A Bottom child 20 high gets (0,280,400,20). A Left child 100 wide
    // gets (0,30,100,250). A Client child gets (100,30,300,250).
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (Control* c : children_) {
            // Hidden children and children with no handle take no room.
            if (c->align_ != pass || !c->handle_ || !(GetWindowLongW(c->handle_, GWL_STYLE) & WS_VISIBLE))
                continue;
            // Read before placing: Top and Bottom children keep their own height, Left and Right
            // children their own width.
            int w = c->Width(), h = c->Height();
            switch (pass) {
            case Align::Top:
                c->PlaceWindow(area.left, area.top, area.right - area.left, h);
                area.top += h;
                break;
            case Align::Bottom:
                c->PlaceWindow(area.left, area.bottom - h, area.right - area.left, h);
                area.bottom -= h;
                break;
            case Align::Left:
                c->PlaceWindow(area.left, area.top, w, area.bottom - area.top);
                area.left += w;
                break;
            case Align::Right:
                c->PlaceWindow(area.right - w, area.top, w, area.bottom - area.top);
                area.right -= w;
                break;
            // The area does not shrink here, so several Client children all get the same
            // rectangle.
            default:
                c->PlaceWindow(area.left, area.top, area.right - area.left, area.bottom - area.top);
                break;
            }
        }
    }
}

} // namespace classlib
