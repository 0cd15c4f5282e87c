// A control's life: the creation of its window, the registration of the
// window to the object, the window procedures that find it, and its going.
#include "classlib/Control.h"

#include "classlib/ControlCreation.h"
#include "classlib/Exception.h"
#include "classlib/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace classlib {

namespace detail {

// The control whose native window is being created: an owner-drawn list box
// asks its parent for the item height before CreateWindowExW returns.
Control* creatingChild = nullptr;
UINT_PTR creatingId = 0;

} // namespace detail

namespace {

using detail::creatingChild;
using detail::creatingId;

const wchar_t WindowClassName[] = L"ClasslibWindow";

// The registries below are shared by every thread that has windows of the
// layer (a program's forms live on its user-interface thread, but a test may
// run a form on a thread of its own while the first one handles messages):
// each look-up and change holds this lock. Never destroyed, as the maps.
std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Every window of the layer, inner windows included, to its object. An
// object is used on its window's thread. Never destroyed: static window
// objects (the application's, the timers') outlive any static map.
std::unordered_map<HWND, Control*>& Windows()
{
    static auto* windows = new std::unordered_map<HWND, Control*>;
    return *windows;
}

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

// The procedure each native window of the layer had before the layer's own
// was put in front of it. It stays until the window is gone: messages that
// come after the object let go (while the window is destroyed) pass straight
// on to it.
std::unordered_map<HWND, WNDPROC>& NativeProcedures()
{
    static auto* procedures = new std::unordered_map<HWND, WNDPROC>;
    return *procedures;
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

} // namespace

WNDPROC detail::NativeProcedureOf(HWND hwnd)
{
    std::lock_guard lock(RegistryMutex());
    auto it = NativeProcedures().find(hwnd);
    return it == NativeProcedures().end() ? nullptr : it->second;
}

LRESULT detail::CallNativeProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC own = NativeProcedureOf(hwnd);
    return own ? CallWindowProcW(own, hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Puts the layer's procedure in front of a native window's own, once.
void Control::Subclass(HWND hwnd)
{
    if (detail::NativeProcedureOf(hwnd))
        return;
    // Only the window's own thread does this, so no other can come between.
    const auto own =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NativeProc)));
    std::lock_guard lock(RegistryMutex());
    NativeProcedures()[hwnd] = own;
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
    std::lock_guard lock(RegistryMutex());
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
    std::lock_guard lock(RegistryMutex());
    Windows()[hwnd] = this;
}

void Control::Forget(HWND hwnd)
{
    {
        std::lock_guard lock(RegistryMutex());
        auto it = Windows().find(hwnd);
        if (it != Windows().end() && it->second == this)
            Windows().erase(it);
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

LRESULT CALLBACK Control::NativeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Control* self = FromHandle(hwnd);
    const LRESULT result = self ? self->Dispatch(hwnd, msg, wParam, lParam)
                                : detail::CallNativeProcedure(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        std::lock_guard lock(RegistryMutex());
        NativeProcedures().erase(hwnd);
    }
    return result;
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
            Subclass(hwnd);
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
    Subclass(inner);
}

} // namespace classlib
