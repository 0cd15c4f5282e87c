#include "classlib/TrayIcon.h"

#include "classlib/Application.h"
#include "classlib/Control.h"

#include <shellapi.h>

#include <iterator>

namespace classlib {

namespace {

BOOL DefaultShellNotify(DWORD action, NOTIFYICONDATAW* data) { return Shell_NotifyIconW(action, data); }

BOOL DefaultAllowMessage(HWND window, UINT message)
{
    return ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr);
}

} // namespace

BOOL (*TrayIcon::ShellNotify)(DWORD action, NOTIFYICONDATAW* data) = DefaultShellNotify;
BOOL (*TrayIcon::AllowMessageFromLowerIntegrity)(HWND window, UINT message) = DefaultAllowMessage;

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
    // A taskbar made anew (at logon, or after Explorer restarted) announces
    // itself with this message: the icon is then handed to it again.
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    addRetry_.OnTimer = [this] {
        if (Wanted() && !inTray_)
            Add();
        else
            addRetry_.SetEnabled(false);
    };
}

HWND TrayIcon::Handle() const { return window_ ? window_->Handle() : nullptr; }

HWND TrayIcon::CreateWindowOnce()
{
    if (!window_) {
        window_ = std::make_unique<Window>(*this);
        // The new taskbar's announcement comes from Explorer, which runs at
        // the user's ordinary integrity: a program run as administrator
        // would never hear it and keep its main window hidden in a tray
        // that has lost the icon. A refusal leaves things as they were.
        AllowMessageFromLowerIntegrity(window_->Handle(), taskbarCreated_);
    }
    return window_->Handle();
}

TrayIcon::~TrayIcon()
{
    if (inTray_)
        Notify(NIM_DELETE);
    Unhook();
}

void TrayIcon::SetMainWindow(Control& window)
{
    Unhook();
    main_ = &window;
    window.FreeNotification(this, [this] {
        watch_.reset();
        main_ = nullptr;
    });
    watch_ = std::make_shared<TrayIcon*>(this);
    window.WatchMessages(watch_, Control::WatchAt::After,
                         [this](const Message& m) { MainWindowMessage(m.msg, m.wParam); });
}

void TrayIcon::Unhook()
{
    watch_.reset();
    if (main_)
        main_->RemoveFreeNotification(this);
    main_ = nullptr;
}

HWND TrayIcon::MainWindow() const { return main_ ? main_->Handle() : nullptr; }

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
    if (Wanted() && !inTray_)
        Add();
    else if (!Wanted() && inTray_)
        inTray_ = !Notify(NIM_DELETE);
    if (!Wanted())
        addRetry_.SetEnabled(false);
}

void TrayIcon::Add()
{
    // An add whose answer was lost (a tray too busy to answer in time) may
    // still have put the icon there; a change of the icon then goes through
    // and says so, where a second add would be refused for ever.
    inTray_ = Notify(NIM_ADD) || Notify(NIM_MODIFY);
    // A refused add is tried again while the icon is wanted: otherwise a
    // hidden main window would stay without an icon to bring it back.
    addRetry_.SetEnabled(!inTray_);
}

bool TrayIcon::Notify(DWORD action)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = CreateWindowOnce();
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_TIP | (icon_ ? NIF_ICON : 0);
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = icon_;
    // The tip holds at most 127 characters and its terminating NUL.
    hint_.copy(data.szTip, std::size(data.szTip) - 1);
    return ShellNotify(action, &data) != FALSE;
}

bool TrayIcon::IsTrayWindow(HWND window)
{
    if (!window)
        return false;
    // Known by the class, not by the caption, a text for the user, nor by
    // the program or its threads: the one behind the tray (Explorer) also
    // shows the desktop, jump lists and the user's folder windows, which are
    // other programs' windows to the user. Wine's tray, which stands alone
    // where there is no taskbar, shows its icons in a window of its own.
    static const wchar_t* const trayClasses[] = {L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd",
                                                 L"NotifyIconOverflowWindow",
                                                 L"TopLevelWindowForOverflowXamlIsland",
                                                 L"__winex11_standalone_tray"};
    wchar_t name[64];
    int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (length <= 0)
        return false;
    for (const wchar_t* trayClass : trayClasses) {
        // Class names are compared without regard to case, as the system does.
        if (CompareStringOrdinal(name, length, trayClass, -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

void TrayIcon::ShowMainForm()
{
    HWND main = MainWindow();
    if (!main)
        return;
    if (IsIconic(main))
        ShowWindow(main, SW_RESTORE);
    ShowWindow(main, SW_SHOW);
    SetForegroundWindow(main);
}

void TrayIcon::HideMainForm()
{
    if (HWND main = MainWindow())
        ShowWindow(main, SW_HIDE);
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
    else if (msg == taskbarCreated_) {
        // The new tray knows nothing of the icon, whether or not the old one
        // took it.
        inTray_ = false;
        if (Wanted())
            Add();
    }
}

void TrayIcon::MainWindowMessage(UINT msg, WPARAM wParam)
{
    // Minimising hides the window into the tray once the window has done its
    // own minimising, so the task bar button goes away with it.
    if (msg == WM_SIZE && wParam == SIZE_MINIMIZED && minimizeToTray_ && enabled_)
        HideMainForm();
}

} // namespace classlib
