// A control's message dispatch: the one barrier that catches what a handler
// throws, the default handling, and the reflection of a child's notifications
// from its parent back to the child.
#include "classlib/Control.h"

#include "classlib/Application.h"
#include "classlib/ControlCreation.h"
#include "classlib/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>

namespace classlib {

namespace {

using detail::creatingChild;
using detail::creatingId;

// The child window that a message for a child names; none for every other
// message, so this one list decides what is reflected.
HWND SourceOf(const Message& m)
{
    switch (m.msg) {
    case WM_COMMAND:
        return reinterpret_cast<HWND>(m.lParam);
    case WM_NOTIFY:
        return reinterpret_cast<NMHDR*>(m.lParam)->hwndFrom;
    case WM_DRAWITEM:
        return reinterpret_cast<DRAWITEMSTRUCT*>(m.lParam)->hwndItem;
    case WM_MEASUREITEM:
        return GetDlgItem(m.hwnd, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam)->CtlID));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(m.lParam);
    default:
        return nullptr;
    }
}

struct BusyScope {
    explicit BusyScope(int& counter) : counter_(counter) { ++counter_; }
    ~BusyScope() { --counter_; }
    int& counter_;
};

} // namespace

LRESULT Control::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Before any handler, so that whatever it makes takes the new choice.
    if (msg == WM_SETTINGCHANGE)
        ForgetSystemFonts();
    {
        BusyScope busy(busy_);
        Message m{hwnd, msg, wParam, lParam};
        try {
            if (quiet_ > 0) {
                result = DefaultHandler(m);
            } else if (windowProcedure_) {
                WindowProcedure procedure = windowProcedure_;   // a hook may let go meanwhile
                result = procedure(m);
            } else {
                result = OwnHandling(m);
            }
        } catch (...) {
            App().HandleException(std::current_exception());
            result = 0;
        }
    }
    if (msg == WM_NCDESTROY)
        Forget(hwnd);
    return result;
}

LRESULT Control::OwnHandling(Message& m)
{
    if (m.msg != WM_NCDESTROY && OnMessage && OnMessage(m))
        return m.result;
    return WndProc(m);
}

Control::WindowProcedure Control::GetWindowProcedure()
{
    if (windowProcedure_)
        return windowProcedure_;
    return [this](Message& m) { return OwnHandling(m); };
}

void Control::WatchMessages(std::weak_ptr<void> watcher, WatchAt at, std::function<void(const Message& m)> seen)
{
    WindowProcedure kept = GetWindowProcedure();
    SetWindowProcedure([watcher = std::move(watcher), at, seen = std::move(seen), kept](Message& m) {
        if (at == WatchAt::Before)
            if (std::shared_ptr<void> alive = watcher.lock())
                seen(m);
        const LRESULT result = kept(m);
        if (at == WatchAt::After)
            if (std::shared_ptr<void> alive = watcher.lock())
                seen(m);
        return result;
    });
}

LRESULT Control::DefaultHandler(Message& m)
{
    if (native_ || m.hwnd != handle_)
        return detail::CallNativeProcedure(m.hwnd, m.msg, m.wParam, m.lParam);
    return DefWindowProcW(m.hwnd, m.msg, m.wParam, m.lParam);
}

LRESULT Control::SendToNative(UINT msg, WPARAM wParam, LPARAM lParam) const
{
    // Only the window's own thread may call its procedure directly, and a
    // control whose messages someone watches or takes over gets them all.
    WNDPROC own = nullptr;
    if (native_ && handle_ && !OnMessage && !windowProcedure_ &&
        GetWindowThreadProcessId(handle_, nullptr) == GetCurrentThreadId())
        own = detail::NativeProcedureOf(handle_);
    if (!own)
        return SendMessageW(handle_, msg, wParam, lParam);
    return CallWindowProcW(own, handle_, msg, wParam, lParam);
}

namespace {

bool HasNonClientArea(HWND hwnd)
{
    RECT window{}, client{};
    if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client))
        return true;
    return window.right - window.left != client.right || window.bottom - window.top != client.bottom;
}

} // namespace

LRESULT Control::WndProc(Message& m)
{
    switch (m.msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (HandleKeyDown(m))
            return 0;
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        if (HandleKeyPress(m))
            return 0;
        break;
    case WM_SETFOCUS:
        if (Form* form = ParentForm(); form && form != this)
            form->NoteFocus(*this);
        break;
    case WM_CONTEXTMENU:
        if (ShowPopupMenu(m))
            return 0;
        break;
    case WM_SIZE:
        if (!native_ && m.hwnd == handle_)
            Realign();
        break;
    case WM_NCPAINT:
        // A window whose frame, edges and scroll bars take no room has nothing
        // outside its client area to paint; the default handling would still
        // fetch a device context for it, at every show and every repaint.
        if (!HasNonClientArea(m.hwnd))
            return 0;
        break;
    case WM_ERASEBKGND:
        if (!native_ && m.hwnd == handle_) {
            RECT r;
            GetClientRect(m.hwnd, &r);
            FillRect(reinterpret_cast<HDC>(m.wParam), &r, BackgroundBrush());
            return 1;
        }
        break;
    default:
        if (ReflectToChild(m))
            return m.result;
        break;
    }
    return DefaultHandler(m);
}

bool Control::ReflectToChild(Message& m)
{
    HWND source = SourceOf(m);
    if (!source || source == m.hwnd)
        return false;
    Control* child = FromHandle(source);
    if (!child && m.msg == WM_MEASUREITEM && creatingChild &&
        reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam)->CtlID == creatingId)
        child = creatingChild;
    if (!child || child == this)
        return false;
    return child->Reflect(m);
}

bool Control::Reflect(Message& m)
{
    switch (m.msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(m.wParam);
        SetTextColor(dc, ColorToRGB(font_.color));
        SetBkColor(dc, ColorToRGB(color_));
        m.result = reinterpret_cast<LRESULT>(BackgroundBrush());
        return true;
    }
    default:
        return false;
    }
}

bool Control::TreeBusy() const
{
    if (busy_ > 0)
        return true;
    return std::any_of(children_.begin(), children_.end(), [](const Control* c) { return c->TreeBusy(); });
}

} // namespace classlib
