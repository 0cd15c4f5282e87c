#include "classlib/TrayIcon.h"

#include "classlib/Application.h"
#include "classlib/Control.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <iterator>

namespace classlib {

namespace {

const UINT_PTR kSubclassId = 0x7261;  // marks our subclass of the main window

BOOL DefaultShellNotify(DWORD action, NOTIFYICONDATAW* data) { return Shell_NotifyIconW(action, data); }

} // namespace

BOOL (*TrayIcon::ShellNotify)(DWORD action, NOTIFYICONDATAW* data) = DefaultShellNotify;

// A hidden top-level window of the layer: it receives the tray's callbacks
// and the shell's "TaskbarCreated" broadcast, and its messages pass through
// the layer's window procedure like every other window's.
class TrayIcon::Window : public Control {
public:
    explicit Window(TrayIcon& owner) : owner_(owner)
    {
        CreateTopLevel(L"", WS_POPUP, WS_EX_TOOLWINDOW, nullptr, RECT{0, 0, 0, 0});
    }

protected:
    LRESULT WndProc(Message& m) override
    {
        if (m.msg == CallbackMessage || m.msg == owner_.taskbarCreated_) {
            owner_.HandleMessage(m.msg, m.lParam);
            return 0;
        }
        return Control::WndProc(m);
    }

private:
    TrayIcon& owner_;
};

TrayIcon::TrayIcon()
{
    // Explorer restarts announce themselves with this message: the icon is then re-added.
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

HWND TrayIcon::Handle() const
{
    if (!window_)
        window_ = std::make_unique<Window>(const_cast<TrayIcon&>(*this));
    return window_->Handle();
}

TrayIcon::~TrayIcon()
{
    if (inTray_)
        Notify(NIM_DELETE);
    Unhook();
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
    data.hWnd = Handle();
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_TIP | (icon_ ? NIF_ICON : 0);
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = icon_;
    // The tip holds at most 127 characters and its terminating NUL.
    hint_.copy(data.szTip, std::size(data.szTip) - 1);
    return ShellNotify(action, &data) != FALSE;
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

void TrayIcon::HandleMessage(UINT msg, LPARAM lParam)
{
    if (msg == CallbackMessage)
        HandleCallback(lParam);
    else if (msg == taskbarCreated_ && inTray_)
        inTray_ = Notify(NIM_ADD);   // the new tray knows nothing of the icon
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
