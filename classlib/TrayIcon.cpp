#include "classlib/TrayIcon.h"

#include "classlib/Application.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>

namespace classlib {

namespace {

const wchar_t* const kWindowClass = L"classlib.TrayIconWindow";
const UINT_PTR kSubclassId = 0x7261;  // marks our subclass of the main window

void RegisterWindowClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window in the constructor
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

TrayIcon::TrayIcon()
{
    RegisterWindowClass();
    // A message-only window receives the tray's callbacks; it is never shown.
    window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrayIcon::WindowProc));
    }
    // Explorer restarts announce themselves with this message: the icon is then re-added.
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

TrayIcon::~TrayIcon()
{
    if (inTray_)
        Notify(NIM_DELETE);
    Unhook();
    if (window_)
        DestroyWindow(window_);
}

void TrayIcon::SetMainWindow(HWND window)
{
    Unhook();
    main_ = window;
    if (main_)
        SetWindowSubclass(main_, &TrayIcon::MainWindowSubclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void TrayIcon::Unhook()
{
    if (main_ && IsWindow(main_))
        RemoveWindowSubclass(main_, &TrayIcon::MainWindowSubclass, kSubclassId);
}

void TrayIcon::SetIcon(HICON icon)
{
    icon_ = icon;
    if (inTray_)
        Notify(NIM_MODIFY);
}

void TrayIcon::SetHint(const std::wstring& hint)
{
    hint_ = hint;
    if (inTray_)
        Notify(NIM_MODIFY);
}

void TrayIcon::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    UpdateTray();
}

void TrayIcon::SetMinimizeToTray(bool on)
{
    minimizeToTray_ = on;
}

void TrayIcon::SetIconVisible(bool visible)
{
    iconVisible_ = visible;
    UpdateTray();
}

void TrayIcon::UpdateTray()
{
    bool wanted = iconVisible_ && enabled_;
    if (wanted && !inTray_)
        inTray_ = Notify(NIM_ADD);
    else if (!wanted && inTray_)
        inTray_ = !Notify(NIM_DELETE);
}

bool TrayIcon::Notify(DWORD action)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_TIP | (icon_ ? NIF_ICON : 0);
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = icon_;
    // The tip holds at most 127 characters and its terminating NUL.
    hint_.copy(data.szTip, std::size(data.szTip) - 1);
    return Shell_NotifyIconW(action, &data) != FALSE;
}

void TrayIcon::ShowMainForm()
{
    if (!main_)
        return;
    if (IsIconic(main_))
        ShowWindow(main_, SW_RESTORE);
    ShowWindow(main_, SW_SHOW);
    SetForegroundWindow(main_);
}

void TrayIcon::HideMainForm()
{
    if (main_)
        ShowWindow(main_, SW_HIDE);
    SetIconVisible(true);
}

void TrayIcon::HandleCallback(LPARAM lParam)
{
    if (!enabled_ || !OnMouseDown)
        return;
    POINT pt{};
    GetCursorPos(&pt);
    switch (LOWORD(lParam)) {
    case WM_LBUTTONDOWN: OnMouseDown(TrayMouseButton::Left, pt.x, pt.y); break;
    case WM_RBUTTONDOWN: OnMouseDown(TrayMouseButton::Right, pt.x, pt.y); break;
    case WM_MBUTTONDOWN: OnMouseDown(TrayMouseButton::Middle, pt.x, pt.y); break;
    default: break;
    }
}

LRESULT CALLBACK TrayIcon::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        auto* self = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == CallbackMessage) {
            self->HandleCallback(lParam);
            return 0;
        }
        if (self && msg == self->taskbarCreated_ && self->inTray_) {
            self->inTray_ = self->Notify(NIM_ADD);
            return 0;
        }
    } catch (...) {
        App().HandleException(std::current_exception());
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TrayIcon::MainWindowSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<TrayIcon*>(data);
    LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
    try {
        // Minimising hides the window into the tray once the window has done
        // its own minimising, so the task bar button goes away with it.
        if (msg == WM_SIZE && wParam == SIZE_MINIMIZED && self->minimizeToTray_ && self->enabled_)
            self->HideMainForm();
        else if (msg == WM_NCDESTROY) {
            RemoveWindowSubclass(hwnd, &TrayIcon::MainWindowSubclass, kSubclassId);
            self->main_ = nullptr;
        }
    } catch (...) {
        App().HandleException(std::current_exception());
    }
    return result;
}

} // namespace classlib
