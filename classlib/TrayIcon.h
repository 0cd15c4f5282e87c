// A notification-area (tray) icon over Shell_NotifyIconW, with what the runner
// window needs: a hint, an enabled switch, minimising the main window into the
// tray, the icon's visibility, bringing the main window back and a mouse-down
// event. The icon lives in the tray only while IconVisible is true and the
// component is enabled; it is removed when the component is destroyed.
#pragma once

#include "classlib/Timer.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>

namespace classlib {

class Control;

enum class TrayMouseButton { Left, Right, Middle };

class TrayIcon {
public:
    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The window that minimising hides and ShowMainForm brings back. Its
    // messages are watched through the layer's own dispatch: a subclass of
    // the system's would look up a window property on every message the
    // window gets, a request to the window server under Wine.
    void SetMainWindow(Control& window);
    HWND MainWindow() const;

    // The icon shown in the tray; not owned (the caller keeps it alive).
    void SetIcon(HICON icon);
    void SetHint(const std::wstring& hint);
    const std::wstring& Hint() const { return hint_; }

    // A disabled tray icon is taken out of the tray and answers no mouse.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // When on, minimising the main window hides it and shows the icon instead.
    void SetMinimizeToTray(bool on);
    bool MinimizeToTray() const { return minimizeToTray_; }

    void SetIconVisible(bool visible);
    bool IconVisible() const { return iconVisible_; }
    // Whether the icon is really in the tray now (the last add/delete worked).
    bool InTray() const { return inTray_; }

    // A tray that refuses the icon (at logon the taskbar may not be there
    // yet) is asked again at this interval, in milliseconds, for as long as
    // the icon is wanted; the taskbar's "TaskbarCreated" asks at once. Read
    // when the component is made; a test may shorten it.
    static inline UINT AddRetryInterval = 2000;

    // Whether a top-level window is the tray's own, which a click on an icon
    // can leave in front: a taskbar ("Shell_TrayWnd", "Shell_SecondaryTrayWnd"
    // on another monitor), the window of the icons that overflow the taskbar
    // ("NotifyIconOverflowWindow"; Windows 11's
    // "TopLevelWindowForOverflowXamlIsland"), or Wine's stand-alone tray
    // ("Wine System Tray").
    static bool IsTrayWindow(HWND window);

    // Shows the main window again, restored and in front.
    void ShowMainForm();
    // Hides the main window into the tray (shows the icon).
    void HideMainForm();

    std::function<void(TrayMouseButton button, int x, int y)> OnMouseDown;

    // The message the tray sends to the component's window; public so a test
    // can post a click as the shell would.
    static constexpr UINT CallbackMessage = WM_APP + 0x4B1;
    // The component's hidden top-level window (it hears the shell's
    // broadcasts, which a message-only window never gets), or nullptr until
    // the icon is first handed to the tray: until then there is nothing to
    // hear, and every top-level window slows the program's start.
    HWND Handle() const;

    // The shell call that adds, changes and removes the icon; a test may
    // put a recorder in its place.
    static BOOL (*ShellNotify)(DWORD action, NOTIFYICONDATAW* data);
    // Lets `message` reach `window` from programs of lower integrity, which
    // the system's message filter otherwise stops on the way to a program
    // run as administrator; a test may put a recorder in its place.
    static BOOL (*AllowMessageFromLowerIntegrity)(HWND window, UINT message);

private:
    class Window;
    friend class Window;
    // The shell's broadcasts and the tray's callbacks, from the window.
    void HandleMessage(UINT msg, LPARAM lParam);
    // A message the main window has handled.
    void MainWindowMessage(UINT msg, WPARAM wParam);
    void HandleCallback(LPARAM lParam);
    bool Wanted() const { return iconVisible_ && enabled_; }
    void UpdateTray();
    void Add();
    bool Notify(DWORD action);
    // Makes the component's window at the first need; its handle.
    HWND CreateWindowOnce();
    void Unhook();

    std::unique_ptr<Window> window_;
    Control* main_ = nullptr;
    // Held by the watch on the main window; the watch passes messages straight
    // on once this is let go (another main window, or this object gone).
    std::shared_ptr<TrayIcon*> watch_;
    HICON icon_ = nullptr;
    std::wstring hint_;
    bool enabled_ = true;
    bool minimizeToTray_ = false;
    bool iconVisible_ = false;
    bool inTray_ = false;
    UINT taskbarCreated_ = 0;
    Timer addRetry_{AddRetryInterval};
};

} // namespace classlib
