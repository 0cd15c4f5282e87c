/*
 * Shows hover texts for a form's controls through one tooltip window that is made on first need.
 * SetHint stores each text by window handle. A newly hinted control and its parent are then
 * watched: library controls through their own dispatch, other parents through a system subclass.
 * Their mouse messages go to RelayFromParent, which makes the tip window if needed and relays each
 * message, retargeted to a disabled hinted child under the point. TipProc answers the tip's
 * window-under-point query the same way, and answers nothing while a drop-down list is open.
 */
#include "classlib/Hints.h"

#include "classlib/Application.h"

#include <commctrl.h>

#include <cwchar>
#include <exception>
#include <iterator>

namespace classlib {

namespace {

bool IsClass(HWND window, const wchar_t* name)
{
    // The comparison ignores case; a class name longer than 31 characters is cut short by the
    // buffer and so never matches.
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, static_cast<int>(std::size(cls)));
    return _wcsicmp(cls, name) == 0;
}

BOOL CALLBACK FindOpenList(HWND window, LPARAM found)
{
    // An open combo box list is a visible top-level window of class ComboLBox; returning FALSE
    // stops the enumeration at the first one.
    if (IsWindowVisible(window) && IsClass(window, L"ComboLBox")) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// A static control is transparent to the mouse unless it asks for
// notifications: without this the tip never sees the mouse over a label.
void LetStaticSeeTheMouse(HWND window)
{
    if (!IsClass(window, L"Static"))
        return;
    LONG style = GetWindowLongW(window, GWL_STYLE);
    if (!(style & SS_NOTIFY))
        SetWindowLongW(window, GWL_STYLE, style | SS_NOTIFY);
}

// Only moves and the left, right and middle presses and releases reach the tip; every other
// message passes unrelayed.
bool IsMouseMessage(UINT msg)
{
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    default:
        return false;
    }
}

} // namespace

bool DropDownListOpen()
{
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindOpenList, reinterpret_cast<LPARAM>(&found));
    return found;
}

Hints::~Hints()
{
    // Dropping alive_ first stops the watched controls' callbacks from acting on this object while
    // it is torn down.
    alive_.reset();
    for (Control* control : watched_)
        control->RemoveFreeNotification(this);
    // Only parents that got a system subclass are unhooked, and IsWindow skips those already
    // destroyed.
    for (HWND parent : parents_) {
        if (IsWindow(parent) && !Control::FromHandle(parent))
            RemoveWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this));
    }
    if (tips_) {
        // The tip's own procedure and a null user pointer go back before DestroyWindow, so the
        // messages sent during destruction never reach TipProc with this object.
        SetWindowLongPtrW(tips_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(tipProc_));
        SetWindowLongPtrW(tips_, GWLP_USERDATA, 0);
        DestroyWindow(tips_);
    }
}

void Hints::Create(Control& form)
{
    // The tip window itself comes with the first mouse message over a
    // hinted control or its parent (MakeTips): a form that is used from the
    // keyboard, or closes before the mouse comes near, never pays for it.
    owner_ = form.Handle();
}

void Hints::MakeTips()
{
    // Runs once: later calls return while tips_ is set, and nothing is made before Create has
    // given an owner.
    if (tips_ || !owner_)
        return;
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!tips_)
        return;
    // Multi-line hints break at their CR LF only.
    SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 600);
    SetWindowLongPtrW(tips_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    tipProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(tips_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TipProc)));
    // Hints set before the tip existed are registered now; a text stored under the null handle is
    // skipped.
    for (auto& [window, text] : texts_)
        if (window)
            SendTool(TTM_ADDTOOLW, window);
}

void Hints::SendTool(UINT msg, HWND window)
{
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId the control's window, whose area is the tool's area, so no rectangle
    // is given.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = owner_;
    info.uId = reinterpret_cast<UINT_PTR>(window);
    auto text = texts_.find(window);
    info.lpszText = text != texts_.end() ? text->second.data() : nullptr;
    SendMessageW(tips_, msg, 0, reinterpret_cast<LPARAM>(&info));
}

void Hints::SetHint(Control& control, const std::wstring& text)
{
    HWND window = control.Handle();
    // A control without a window yet keeps its text under the null handle and is neither watched
    // nor registered.
    if (!window) {
        texts_[window] = text;
        return;
    }
    if (!text.empty())
        LetStaticSeeTheMouse(window);
    const bool known = texts_.count(window) != 0;
    // An empty text removes the tool from the tip (when the tip exists) and the entry; for an
    // unknown control nothing changes.
    if (text.empty()) {
        if (known && tips_)
            SendTool(TTM_DELTOOLW, window);
        texts_.erase(window);
        return;
    }
    texts_[window] = text;
    if (!known) {
        // Watched from now on, so that the first mouse message makes the tip.
        Watch(control);
        WatchParent(GetParent(window));
    }
    if (tips_)
        SendTool(known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, window);
}

std::wstring Hints::Hint(const Control& control) const
{
    auto found = texts_.find(control.Handle());
    return found == texts_.end() ? std::wstring() : found->second;
}

void Hints::WatchParent(HWND parent)
{
    if (!parent || !parents_.insert(parent).second)
        return;
    // A parent that is a control of this library is watched through its own dispatch, sharing
    // Watch's dedup with hinted controls; any other window gets a system subclass keyed by this
    // object.
    if (Control* control = Control::FromHandle(parent); control && control->Handle() == parent)
        Watch(*control);
    else
        SetWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this));
}

void Hints::Watch(Control& control)
{
    if (!watched_.insert(&control).second)
        return;
    // The free notification drops the control from watched_ when it goes, so the destructor never
    // touches a freed control.
    control.FreeNotification(this, [this, &control] { watched_.erase(&control); });
    control.WatchMessages(alive_, Control::WatchAt::Before, [this, &control](const Message& m) {
        if (IsMouseMessage(m.msg) && m.hwnd == control.Handle())
            RelayFromParent(m.hwnd, m.msg, m.wParam, m.lParam);
    });
}

HWND Hints::DisabledToolAt(HWND parent, POINT clientPoint) const
{
    for (const auto& [window, text] : texts_) {
        if (GetParent(window) != parent || IsWindowEnabled(window) || !IsWindowVisible(window))
            continue;
        RECT r;
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        if (PtInRect(&r, clientPoint))
            return window;
    }
    return nullptr;
}

void Hints::RelayFromParent(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MakeTips();
    if (!tips_)
        return;
    // The casts keep coordinates signed: under capture, a point left of or above the window is
    // negative.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    MSG relayed{parent, msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    GetCursorPos(&relayed.pt);
    // The mouse over a greyed control reaches its parent; the tip takes it as
    // the control's own.
    if (HWND tool = DisabledToolAt(parent, at)) {
        // Example: with the tool's client origin at (30,30) in the parent, the parent's point
        // (50,40) becomes (20,10) in the tool.
        MapWindowPoints(parent, tool, &at, 1);
        relayed.hwnd = tool;
        relayed.lParam = MAKELPARAM(at.x, at.y);
    }
    SendMessageW(tips_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

HWND Hints::WindowFromPoint(POINT screenPoint) const
{
    // While a list is open the tip would cover its items.
    if (DropDownListOpen())
        return nullptr;
    HWND window = ::WindowFromPoint(screenPoint);
    if (parents_.count(window)) {
        POINT client = screenPoint;
        ScreenToClient(window, &client);
        if (HWND tool = DisabledToolAt(window, client))
            return tool;
    }
    return window;
}

// System callbacks: nothing may escape them.
LRESULT CALLBACK Hints::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData)
{
    try {
        auto* self = reinterpret_cast<Hints*>(refData);
        if (IsMouseMessage(msg))
            self->RelayFromParent(hwnd, msg, wParam, lParam);
    } catch (...) {
        App().HandleException(std::current_exception());
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Hints::TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Read outside the try so the fallback below still works; before set-up the pointer is null
    // and DefWindowProcW takes the message.
    auto* self = reinterpret_cast<Hints*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    try {
        // The tip asks which window lies under the mouse before it shows
        // and while it stays.
        if (msg == TTM_WINDOWFROMPOINT && lParam && self)
            return reinterpret_cast<LRESULT>(self->WindowFromPoint(*reinterpret_cast<POINT*>(lParam)));
    } catch (...) {
        App().HandleException(std::current_exception());
    }
    return CallWindowProcW(self ? self->tipProc_ : DefWindowProcW, hwnd, msg, wParam, lParam);
}

} // namespace classlib
