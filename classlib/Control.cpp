#include "classlib/Control.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Form.h"
#include "classlib/PopupMenu.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <utility>

namespace classlib {

namespace {

const wchar_t WindowClassName[] = L"ClasslibWindow";

// Every window of the layer, inner windows included, to its object. Windows
// and objects live on the user-interface thread only. Never destroyed: static
// window objects (the application's, the timers') outlive any static map.
std::unordered_map<HWND, Control*>& Windows()
{
    static auto* windows = new std::unordered_map<HWND, Control*>;
    return *windows;
}

// The control whose native window is being created: an owner-drawn list box
// asks its parent for the item height before CreateWindowExW returns.
Control* creatingChild = nullptr;
UINT_PTR creatingId = 0;

// What stopped the registration of a window of ours in WM_NCCREATE: kept until
// CreateWindowExW has returned, then raised in the creating code. Nothing may
// leave a window procedure (the 32-bit build's unwinder cannot pass through the
// system's frames), and the creator is the one that must learn of it.
std::exception_ptr creationFailure;

// After a failed CreateWindowExW: the registration's own failure, else ours.
[[noreturn]] void ThrowCreationFailure()
{
    if (std::exception_ptr failure = std::exchange(creationFailure, nullptr))
        std::rethrow_exception(failure);
    throw Exception(L"ウィンドウを作成できません。");
}

UINT_PTR NextControlId()
{
    static UINT_PTR next = 100;
    return next++;
}

void RegisterWindowClass(WNDPROC proc)
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW wc{sizeof wc};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WindowClassName;
    registered = RegisterClassExW(&wc) != 0;
}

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

ShiftState CurrentShiftState()
{
    ShiftState state = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        state |= ssShift;
    if (GetKeyState(VK_MENU) < 0)
        state |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0)
        state |= ssCtrl;
    return state;
}

Control::Control() : font_(DefaultFont()) {}

Control::~Control()
{
    for (auto& [key, freed] : decltype(freeNotifications_)(std::move(freeNotifications_)))
        freed();
    windowProcedure_ = nullptr;   // a hook's procedure belongs to a hook that let go
    for (Control* child : children_)
        child->parent_ = nullptr;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (HWND inner : std::vector<HWND>(innerWindows_))   // Forget shortens the list
        Forget(inner);
    if (handle_) {
        // The derived parts of this object, and of the form it sits on, may be
        // gone by now (a form's controls are destroyed before the form itself):
        // the window's own messages no longer reach this object, and its
        // parents give the notifications of its going the default handling.
        HWND hwnd = handle_;
        Forget(hwnd);
        std::vector<Control*> ancestors;
        for (Control* p = parent_; p; p = p->parent_)
            ancestors.push_back(p);
        for (Control* p : ancestors)
            ++p->quiet_;
        DestroyWindow(hwnd);
        for (Control* p : ancestors)
            --p->quiet_;
    }
}

Control* Control::FromHandle(HWND hwnd)
{
    auto it = Windows().find(hwnd);
    return it == Windows().end() ? nullptr : it->second;
}

Form* Control::ParentForm()
{
    for (Control* c = this; c; c = c->parent_) {
        if (auto* form = dynamic_cast<Form*>(c))
            return form;
    }
    return nullptr;
}

void Control::Register(HWND hwnd)
{
    Windows()[hwnd] = this;
}

void Control::Forget(HWND hwnd)
{
    auto it = Windows().find(hwnd);
    if (it != Windows().end() && it->second == this) {
        Windows().erase(it);
        RemoveWindowSubclass(hwnd, SubclassProc, 1);
    }
    if (hwnd == handle_)
        handle_ = nullptr;
    innerWindows_.erase(std::remove(innerWindows_.begin(), innerWindows_.end(), hwnd), innerWindows_.end());
}

LRESULT CALLBACK Control::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Control*>(cs->lpCreateParams);
        try {
            self->Register(hwnd);
        } catch (...) {
            // FALSE ends the creation; the creator raises what stopped it.
            creationFailure = std::current_exception();
            return FALSE;
        }
        self->handle_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    Control* self = FromHandle(hwnd);
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->Dispatch(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR refData)
{
    auto* self = reinterpret_cast<Control*>(refData);
    return self->Dispatch(hwnd, msg, wParam, lParam);
}

LRESULT Control::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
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

void Control::FreeNotification(const void* key, std::function<void()> freed)
{
    RemoveFreeNotification(key);
    freeNotifications_.emplace_back(key, std::move(freed));
}

void Control::RemoveFreeNotification(const void* key)
{
    std::erase_if(freeNotifications_, [key](const auto& entry) { return entry.first == key; });
}

LRESULT Control::DefaultHandler(Message& m)
{
    if (native_ || m.hwnd != handle_)
        return DefSubclassProc(m.hwnd, m.msg, m.wParam, m.lParam);
    return DefWindowProcW(m.hwnd, m.msg, m.wParam, m.lParam);
}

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

HBRUSH Control::BackgroundBrush()
{
    if (!brush_)
        brush_.Reset(CreateSolidBrush(ColorToRGB(color_)));
    return brush_.Get();
}

bool Control::WantsKey(HWND window, WORD key)
{
    MSG msg{window, WM_KEYDOWN, key, 0};
    LRESULT code = SendMessageW(window, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg));
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return true;
    return key == VK_TAB && (code & DLGC_WANTTAB);
}

bool Control::IsMenuKey(WORD key, ShiftState shift)
{
    // Menu shortcuts come before the control's own keys: the pop-up menus of
    // the control and its parents first, then the form's main menu.
    const TShortCut shortCut = ShortCut(key, shift);
    for (Control* c = this; c; c = c->parent_) {
        if (c->popupMenu_ && c->popupMenu_->IsShortCut(shortCut))
            return true;
    }
    Form* form = ParentForm();
    return form && form->Menu() && form->Menu()->IsShortCut(shortCut);
}

bool Control::ShowPopupMenu(const Message& m)
{
    if (!popupMenu_)
        return false;
    POINT at{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
    if (m.lParam == -1) {
        // From the keyboard: at the control's top-left corner.
        at = {0, 0};
        ClientToScreen(handle_, &at);
    }
    Form* form = ParentForm();
    popupMenu_->Popup(at.x, at.y, form ? form->Handle() : handle_);
    return true;
}

bool Control::HandleKeyDown(Message& m)
{
    WORD key = static_cast<WORD>(m.wParam);
    ShiftState shift = CurrentShiftState();
    if (IsMenuKey(key, shift)) {
        // The loop has already made the key's character for the same window
        // (Ctrl+N gives one, Alt+A a mnemonic): the shortcut used the key up.
        MSG pending;
        PeekMessageW(&pending, m.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD);
        PeekMessageW(&pending, m.hwnd, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE | PM_NOYIELD);
        return true;
    }
    Form* form = ParentForm();
    if (form && form != this && form->KeyPreview && form->OnKeyDown) {
        form->OnKeyDown(key, shift);
        if (key == 0)
            return true;
    }
    if (OnKeyDown) {
        OnKeyDown(key, shift);
        if (key == 0)
            return true;
    }
    m.wParam = key;
    if (m.msg == WM_KEYDOWN && form && form->DialogKey(m.hwnd, key, shift))
        return true;
    KeyDown(key, shift);
    m.wParam = key;
    return key == 0;
}

bool Control::HandleKeyPress(Message& m)
{
    auto key = static_cast<wchar_t>(m.wParam);
    Form* form = ParentForm();
    if (m.msg == WM_SYSCHAR)
        return form && form->Mnemonic(key);
    if (form && form != this && form->KeyPreview && form->OnKeyPress) {
        form->OnKeyPress(key);
        if (key == 0)
            return true;
    }
    if (OnKeyPress) {
        OnKeyPress(key);
        if (key == 0)
            return true;
    }
    KeyPress(key);
    m.wParam = key;
    return key == 0;
}

void Control::CreateChild(Control& parent, const ControlSpec& init, const CreateParams& params)
{
    RegisterWindowClass(WindowProc);
    parent_ = &parent;
    parent.children_.push_back(this);
    tabOrder_ = static_cast<int>(parent.children_.size()) - 1;
    align_ = init.align;
    if (parentFont_)
        font_ = parent.font_;
    native_ = params.className != nullptr;
    DWORD style = params.style | WS_CHILD | WS_CLIPSIBLINGS | (init.visible ? WS_VISIBLE : 0) |
                  (init.enabled ? 0 : WS_DISABLED);
    UINT_PTR id = NextControlId();
    HWND hwnd;
    if (native_) {
        creatingChild = this;
        creatingId = id;
        hwnd = CreateWindowExW(params.exStyle, params.className, init.text.c_str(), style, init.left,
                               init.top, init.width, init.height, parent.handle_,
                               reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
        creatingChild = nullptr;
        if (hwnd) {
            handle_ = hwnd;
            Register(hwnd);
            SetWindowSubclass(hwnd, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
        }
    } else {
        hwnd = CreateWindowExW(params.exStyle | WS_EX_CONTROLPARENT, WindowClassName, init.text.c_str(),
                               style | WS_CLIPCHILDREN, init.left, init.top, init.width, init.height,
                               parent.handle_, reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), this);
    }
    if (!hwnd)
        ThrowCreationFailure();
    ApplyFont();
    PlaceWindow(init.left, init.top, init.width, init.height);
    if (align_ != Align::None)
        parent.Realign();
}

void Control::CreateTopLevel(const std::wstring& caption, DWORD style, DWORD exStyle, HWND owner,
                             const RECT& bounds)
{
    RegisterWindowClass(WindowProc);
    native_ = false;
    HWND hwnd = CreateWindowExW(exStyle | WS_EX_CONTROLPARENT, WindowClassName, caption.c_str(),
                                style | WS_CLIPCHILDREN, bounds.left, bounds.top, bounds.right - bounds.left,
                                bounds.bottom - bounds.top, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd)
        ThrowCreationFailure();
    ApplyFont();
}

void Control::AttachInnerWindow(HWND inner)
{
    if (!inner || FromHandle(inner))
        return;
    Register(inner);
    innerWindows_.push_back(inner);
    SetWindowSubclass(inner, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

// ---- geometry -------------------------------------------------------------

namespace {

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
    SetWindowPos(handle_, nullptr, left, top, std::max(width, 0), std::max(height, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetBounds(int left, int top, int width, int height)
{
    if (!handle_)
        return;
    PlaceWindow(left, top, width, height);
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
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (Control* c : children_) {
            if (c->align_ != pass || !c->handle_ || !(GetWindowLongW(c->handle_, GWL_STYLE) & WS_VISIBLE))
                continue;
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
            default:
                c->PlaceWindow(area.left, area.top, area.right - area.left, area.bottom - area.top);
                break;
            }
        }
    }
}

// ---- text, state, focus ---------------------------------------------------

std::wstring Control::Text() const
{
    if (!handle_)
        return {};
    int n = GetWindowTextLengthW(handle_);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(handle_, text.data(), n + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

void Control::SetText(const std::wstring& text)
{
    if (handle_ && Text() != text)
        SetWindowTextW(handle_, text.c_str());
}

bool Control::Visible() const
{
    return handle_ && (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE);
}

void Control::SetVisible(bool visible)
{
    if (!handle_ || Visible() == visible)
        return;
    if (!visible)
        PassFocusOn();
    ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
    if (align_ != Align::None && parent_)
        parent_->Realign();
}

bool Control::Enabled() const { return handle_ && IsWindowEnabled(handle_); }

void Control::SetEnabled(bool enabled)
{
    if (!handle_)
        return;
    if (!enabled)
        PassFocusOn();
    EnableWindow(handle_, enabled);
}

void Control::PassFocusOn()
{
    // The system drops the focus of a window that is disabled or hidden, and
    // keys then reach the form only as system keys (no OnKeyPress at all).
    // The focus moves on first, to the next control or the form itself.
    HWND focus = GetFocus();
    if (!focus || (focus != handle_ && !IsChild(handle_, focus)))
        return;
    if (Form* form = ParentForm(); form && form != this)
        form->FocusPast(*this);
}

bool Control::Focused() const
{
    HWND focus = GetFocus();
    return focus && FromHandle(focus) == this;
}

void Control::SetFocus()
{
    if (handle_)
        ::SetFocus(handle_);
}

bool Control::CanFocus() const
{
    for (const Control* c = this; c; c = c->parent_) {
        if (!c->handle_ || !IsWindowEnabled(c->handle_) || !(GetWindowLongW(c->handle_, GWL_STYLE) & WS_VISIBLE))
            return false;
    }
    return true;
}

std::vector<Control*> Control::SiblingsInTabOrder() const
{
    std::vector<Control*> siblings = parent_ ? parent_->children_ : std::vector<Control*>{};
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder_ < b->tabOrder_; });
    return siblings;
}

int Control::TabOrder() const
{
    auto siblings = SiblingsInTabOrder();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Control::SetTabOrder(int order)
{
    auto siblings = SiblingsInTabOrder();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    order = std::clamp(order, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + order, this);
    for (size_t i = 0; i < siblings.size(); ++i)
        siblings[i]->tabOrder_ = static_cast<int>(i);
}

// ---- colour and font ------------------------------------------------------

void Control::SetColor(Color color)
{
    color_ = color;
    brush_.Reset();
    Invalidate();
}

void Control::SetFont(const Font& font)
{
    parentFont_ = false;
    font_ = font;
    ApplyFont();
    for (Control* child : children_)
        child->InheritFont(font_);
}

void Control::SetFontName(const std::wstring& name)
{
    Font font = font_;
    font.name = name;
    SetFont(font);
}

void Control::SetFontSize(int points)
{
    Font font = font_;
    font.SetSize(points);
    SetFont(font);
}

void Control::SetFontColor(Color color)
{
    Font font = font_;
    font.color = color;
    SetFont(font);
}

void Control::InheritFont(const Font& font)
{
    if (!parentFont_)
        return;
    font_ = font;
    ApplyFont();
    for (Control* child : children_)
        child->InheritFont(font_);
}

void Control::ApplyFont()
{
    if (!handle_)
        return;
    FontHandle fresh = CreateFontHandle(font_);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fresh.Get()), TRUE);
    for (HWND inner : innerWindows_)
        SendMessageW(inner, WM_SETFONT, reinterpret_cast<WPARAM>(fresh.Get()), TRUE);
    fontHandle_ = std::move(fresh);   // the old font goes only after the window let go of it
    FontChanged();
    Invalidate();
}

void Control::Invalidate()
{
    if (handle_)
        InvalidateRect(handle_, nullptr, TRUE);
}

void Control::Repaint()
{
    if (handle_) {
        InvalidateRect(handle_, nullptr, TRUE);
        UpdateWindow(handle_);
    }
}

bool Control::TreeBusy() const
{
    if (busy_ > 0)
        return true;
    return std::any_of(children_.begin(), children_.end(), [](const Control* c) { return c->TreeBusy(); });
}

} // namespace classlib
