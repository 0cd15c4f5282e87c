// A form's window: its creation and styles, showing and hiding, its window
// state and client size, and the messages a top-level window answers.
#include "classlib/Form.h"

#include "classlib/Application.h"
#include "classlib/Centring.h"
#include "classlib/Menu.h"

#include <algorithm>
#include <exception>

namespace classlib {

namespace {

DWORD StyleFor(BorderStyle border, unsigned icons)
{
    DWORD style = 0;
    switch (border) {
    case BorderStyle::None:
        return WS_POPUP;
    case BorderStyle::Single:
        style = WS_CAPTION | WS_BORDER;
        break;
    case BorderStyle::Sizeable:
        style = WS_CAPTION | WS_THICKFRAME;
        break;
    case BorderStyle::Dialog:
        style = WS_CAPTION | DS_MODALFRAME;
        icons &= biSystemMenu;
        break;
    case BorderStyle::ToolWindow:
        style = WS_CAPTION;
        icons &= biSystemMenu;
        break;
    case BorderStyle::SizeToolWin:
        style = WS_CAPTION | WS_THICKFRAME;
        icons &= biSystemMenu;
        break;
    }
    if (icons & biSystemMenu) {
        style |= WS_SYSMENU;
        if (icons & biMinimize)
            style |= WS_MINIMIZEBOX;
        if (icons & biMaximize)
            style |= WS_MAXIMIZEBOX;
    }
    return style;
}

DWORD ExStyleFor(BorderStyle border)
{
    switch (border) {
    case BorderStyle::Dialog:
        return WS_EX_DLGMODALFRAME;
    case BorderStyle::ToolWindow:
    case BorderStyle::SizeToolWin:
        return WS_EX_TOOLWINDOW;
    default:
        return 0;
    }
}

RECT WindowRectForClient(HWND hwnd, DWORD style, DWORD exStyle, int width, int height)
{
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, style, hwnd && GetMenu(hwnd) != nullptr, exStyle);
    return r;
}

} // namespace

Form::Form(const FormSpec& init) : position_(init.position)
{
    SetColor(init.color);
    DWORD style = StyleFor(init.border, init.borderIcons);
    DWORD exStyle = ExStyleFor(init.border);
    RECT frame = WindowRectForClient(nullptr, style, exStyle, init.clientWidth, init.clientHeight);
    RECT bounds{init.left, init.top, init.left + frame.right - frame.left, init.top + frame.bottom - frame.top};
    if (init.position == FormPosition::Default) {
        bounds.right -= bounds.left;
        bounds.bottom -= bounds.top;
        bounds.left = bounds.top = CW_USEDEFAULT;
        bounds.right += CW_USEDEFAULT;
        bounds.bottom += CW_USEDEFAULT;
    }
    CreateTopLevel(init.caption, style, exStyle, App().OwnerForNewForm(), bounds);
}

Form::~Form()
{
    App().FormDestroyed(*this);
    // The derived form's members are gone by now: a form that was not
    // destroyed before raises no OnDestroy, and its window goes with the
    // default handling only.
    OnDestroy = nullptr;
    Quieten();
    Destroy();
}

void Form::DoCreate()
{
    try {
        if (OnCreate)
            OnCreate();
    } catch (...) {
        App().HandleException(std::current_exception());
    }
}

void Form::Destroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    try {
        if (OnDestroy)
            OnDestroy();
    } catch (...) {
        App().HandleException(std::current_exception());
    }
    if (Handle()) {
        // The menu belongs to its object, not to the window.
        ::SetMenu(Handle(), nullptr);
        DestroyWindow(Handle());
    }
}

void Form::ApplyFirstPosition()
{
    if (positioned_)
        return;
    positioned_ = true;
    if (position_ != FormPosition::ScreenCenter && position_ != FormPosition::MainFormCenter)
        return;
    // A minimised main form has no place on the screen to centre on.
    RECT over = PrimaryWorkArea();
    const Form* main = App().MainForm();
    if (position_ == FormPosition::MainFormCenter && main && main != this && !IsIconic(main->Handle()))
        GetWindowRect(main->Handle(), &over);
    CentreWindowOn(Handle(), over);
}

void Form::Show()
{
    ApplyFirstPosition();
    if (!Visible()) {
        int command = SW_SHOWNORMAL;
        if (hiddenState_ == WindowState::Minimized)
            command = SW_SHOWMINIMIZED;
        else if (hiddenState_ == WindowState::Maximized)
            command = SW_SHOWMAXIMIZED;
        ShowWindow(Handle(), command);
    }
    // The show has put an activated form in front already; raising it again
    // would only repeat the placement.
    if (!IsIconic(Handle()) && GetForegroundWindow() != Handle())
        BringWindowToTop(Handle());
}

void Form::Hide()
{
    if (!Visible())
        return;
    hiddenState_ = GetWindowState();
    ShowWindow(Handle(), SW_HIDE);
    App().FormHidden(*this);
}

void Form::SetMenu(MainMenu* menu)
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    menu_ = menu;
    if (menu)
        menu->AttachTo(Handle());
    ::SetMenu(Handle(), menu ? menu->Handle() : nullptr);
    SetClientSize(width, height);
}

void Form::SetIcon(HICON icon)
{
    // The small icon first: a big icon alone makes the system draw a small
    // copy of it, thrown away at once when the small one follows.
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

WindowState Form::GetWindowState() const
{
    if (!Visible())
        return hiddenState_;
    if (IsIconic(Handle()))
        return WindowState::Minimized;
    if (IsZoomed(Handle()))
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::SetWindowState(WindowState state)
{
    if (!Visible()) {
        hiddenState_ = state;
        return;
    }
    ShowWindow(Handle(), state == WindowState::Minimized   ? SW_MINIMIZE
                         : state == WindowState::Maximized ? SW_MAXIMIZE
                                                           : SW_RESTORE);
}

void Form::SetClientSize(int width, int height)
{
    auto style = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
    auto exStyle = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE));
    RECT r = WindowRectForClient(Handle(), style, exStyle, width, height);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}


LRESULT Form::WndProc(Message& m)
{
    switch (m.msg) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SHOWWINDOW:
        if (m.wParam && m.lParam == 0 && OnShow)
            OnShow();
        break;
    case WM_ACTIVATE:
        if (LOWORD(m.wParam) != WA_INACTIVE) {
            if (!HIWORD(m.wParam))
                FocusFirst();
            App().FormActivated(*this);
            return 0;
        }
        break;
    case WM_COMMAND:
        // A menu item (lParam 0: no control sent it).
        if (m.lParam == 0) {
            if (MenuItem* item = MenuItem::FromCommand(LOWORD(m.wParam))) {
                item->Click();
                return 0;
            }
        }
        break;
    case WM_INITMENUPOPUP:
        // A sub-menu opens: its item's handler may set the sub-items first.
        if (!HIWORD(m.lParam)) {
            if (MenuItem* item = MenuItem::FromHandle(reinterpret_cast<HMENU>(m.wParam)); item && item->OnClick) {
                item->OnClick();
                return 0;
            }
        }
        break;
    case WM_ACTIVATEAPP:
        App().ApplicationActivated(m.wParam != 0);
        break;
    case WM_NEXTDLGCTL:
        // As in a dialog: lParam 0 moves the focus to the next control
        // (wParam 0) or the previous one (wParam non-zero). Controls post
        // it to move the focus after the key that asked for it is done.
        if (LOWORD(m.lParam) == 0) {
            SelectNext(m.wParam == 0);
            return 0;
        }
        break;
    case WM_SIZE: {
        LRESULT r = Control::WndProc(m);
        if (OnResize && m.wParam != SIZE_MINIMIZED)
            OnResize();
        return r;
    }
    case WM_GETMINMAXINFO: {
        // The system asks for it on the user's dragging and on every size
        // set in code (SetWindowPos, MoveWindow) of a window with a frame.
        LRESULT r = Control::WndProc(m);
        auto* info = reinterpret_cast<MINMAXINFO*>(m.lParam);
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, Constraints.MinWidth);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, Constraints.MinHeight);
        return r;
    }
    default:
        break;
    }
    return Control::WndProc(m);
}

bool SwallowHelpRequest(Message& m)
{
    if (m.msg != WM_HELP)
        return false;
    m.result = TRUE;
    return true;
}

} // namespace classlib
