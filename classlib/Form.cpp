#include "classlib/Form.h"

#include "classlib/Application.h"
#include "classlib/Button.h"
#include "classlib/Centring.h"
#include "classlib/Exception.h"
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

// Every visible, enabled top-level window of this thread but `except`,
// disabled for the time a modal form runs.
struct DisabledWindows {
    HWND except;
    std::vector<HWND> windows;
    std::exception_ptr failure;

    // A system callback: nothing may escape it (the 32-bit build's unwinder
    // cannot pass through the system's frames). A failed push_back stops the
    // enumeration and is raised again once the system has returned.
    static BOOL CALLBACK Collect(HWND hwnd, LPARAM lp)
    {
        auto* self = reinterpret_cast<DisabledWindows*>(lp);
        try {
            if (hwnd != self->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
                self->windows.push_back(hwnd);
            return TRUE;
        } catch (...) {
            self->failure = std::current_exception();
            return FALSE;
        }
    }

    explicit DisabledWindows(HWND modal) : except(modal)
    {
        EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(this));
        if (failure)
            std::rethrow_exception(failure);
        for (HWND hwnd : windows)
            EnableWindow(hwnd, FALSE);
    }
    ~DisabledWindows()
    {
        for (HWND hwnd : windows) {
            if (IsWindow(hwnd))
                EnableWindow(hwnd, TRUE);
        }
    }
};

void RemovePendingChar(HWND window)
{
    // The loop has already translated the key into a character for the same
    // window; the key is used up, so its character must not reach the control.
    MSG msg;
    PeekMessageW(&msg, window, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD);
}

// The controls that can take the focus, in tab order; `mark` is listed at its
// place as well, whatever its state.
void CollectFocusable(const Control& parent, std::vector<Control*>& out, const Control* mark = nullptr)
{
    std::vector<Control*> children = parent.Controls();
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->TabOrder() < b->TabOrder(); });
    for (Control* c : children) {
        if ((c->TabStop() && c->CanFocus()) || c == mark)
            out.push_back(c);
        CollectFocusable(*c, out, mark);
    }
}

template <class Visit>
void ForEachControl(const Control& parent, Visit visit)
{
    for (Control* c : parent.Controls()) {
        visit(c);
        ForEachControl(*c, visit);
    }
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
    if (!IsIconic(Handle()))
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
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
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

// ---- closing and modal showing -------------------------------------------

bool Form::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    return canClose;
}

void Form::Close()
{
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    // A close request while a modal form of ours is open (a shutdown, or
    // another program's WM_CLOSE) would take this window away from under
    // the modal form, whose result then has nowhere to go. It waits until
    // the modal forms have ended, and then runs as any close does.
    if (App().ModalRunning()) {
        App().CloseAfterModal(*this);
        return;
    }
    if (!CloseQuery())
        return;
    CloseAction action = CloseAction::Hide;
    if (OnClose)
        OnClose(action);
    if (action == CloseAction::None)
        return;
    if (action == CloseAction::Minimize) {
        SetWindowState(WindowState::Minimized);
        return;
    }
    Hide();
    if (App().MainForm() == this)
        App().Terminate();
}

bool Form::CloseModal()
{
    // Called from the modal loop, outside any window procedure: a handler's
    // exception is reported here and keeps the form open.
    try {
        if (!CloseQuery()) {
            modalResult_ = mrNone;
            return false;
        }
        CloseAction action = CloseAction::Hide;
        if (OnClose)
            OnClose(action);
        if (action == CloseAction::None) {
            modalResult_ = mrNone;
            return false;
        }
        return true;
    } catch (...) {
        modalResult_ = mrNone;
        App().HandleException(std::current_exception());
        return false;
    }
}

int Form::ShowModal()
{
    if (modal_ || Visible())
        throw Exception(L"表示中のウィンドウはモーダル表示にできません。");
    HWND previous = GetActiveWindow();
    if (GetCapture())
        ReleaseCapture();
    modalResult_ = mrNone;
    modal_ = true;
    {
        // Boxes shown while the form is open belong to it.
        struct ModalScope {
            Form& form;
            explicit ModalScope(Form& f) : form(f) { App().ModalStarted(form); }
            ~ModalScope() { App().ModalEnded(form); }
        } modalScope(*this);
        DisabledWindows others(Handle());
        try {
            Show();
            for (;;) {
                App().HandleMessage();
                if (App().Terminated() && modalResult_ == mrNone)
                    modalResult_ = mrCancel;
                if (modalResult_ != mrNone && CloseModal())
                    break;
            }
        } catch (...) {
            modal_ = false;
            Hide();
            throw;
        }
        // `others` enables the windows again before the form hides, so the
        // activation goes back to them and not to another program.
    }
    modal_ = false;
    Hide();
    if (previous && IsWindow(previous) && IsWindowVisible(previous))
        SetActiveWindow(previous);
    return modalResult_;
}

// ---- focus and keys ---------------------------------------------------------

std::vector<Control*> Form::FocusableControls() const
{
    std::vector<Control*> out;
    CollectFocusable(*this, out);
    return out;
}

Control* Form::ActiveControl() const
{
    Control* c = activeControl_ && IsWindow(activeControl_) ? FromHandle(activeControl_) : nullptr;
    return c;
}

void Form::SetActiveControl(Control* control)
{
    activeControl_ = control ? control->Handle() : nullptr;
    if (control && GetActiveWindow() == Handle())
        control->SetFocus();
}

void Form::NoteFocus(Control& control) { activeControl_ = control.Handle(); }

void Form::FocusFirst()
{
    Control* active = ActiveControl();
    if (active && active->ParentForm() == this && active->CanFocus()) {
        active->SetFocus();
        return;
    }
    auto focusable = FocusableControls();
    if (!focusable.empty())
        focusable.front()->SetFocus();
    else
        ::SetFocus(Handle());
}

void Form::SelectNext(bool forward)
{
    auto focusable = FocusableControls();
    if (focusable.empty())
        return;
    Control* current = FromHandle(GetFocus());
    auto it = std::find(focusable.begin(), focusable.end(), current);
    size_t n = focusable.size();
    size_t next;
    if (it == focusable.end())
        next = forward ? 0 : n - 1;
    else {
        size_t i = static_cast<size_t>(it - focusable.begin());
        next = forward ? (i + 1) % n : (i + n - 1) % n;
    }
    focusable[next]->SetFocus();
}

void Form::FocusPast(Control& leaving)
{
    auto inside = [&](const Control* c) {
        return c == &leaving || IsChild(leaving.Handle(), c->Handle());
    };
    // The search starts at the leaving control's place in the tab order.
    std::vector<Control*> focusable;
    CollectFocusable(*this, focusable, &leaving);
    auto start = std::find(focusable.begin(), focusable.end(), &leaving);
    std::rotate(focusable.begin(), start == focusable.end() ? focusable.begin() : start, focusable.end());
    for (Control* c : focusable) {
        if (!inside(c)) {
            c->SetFocus();
            return;
        }
    }
    ::SetFocus(Handle());
}

Button* Form::FindButton(bool cancel) const
{
    Button* found = nullptr;
    ForEachControl(*this, [&](Control* c) {
        auto* button = dynamic_cast<Button*>(c);
        if (!found && button && (cancel ? button->Cancel() : button->Default()) && button->CanFocus())
            found = button;
    });
    return found;
}

bool Form::DialogKey(HWND window, WORD key, ShiftState shift)
{
    Control* focused = FromHandle(window);
    if (!focused || (shift & (ssCtrl | ssAlt)))
        return false;
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE)
        return false;
    if (focused != this && focused->WantsKey(window, key))
        return false;
    if (key == VK_TAB) {
        RemovePendingChar(window);
        SelectNext(!(shift & ssShift));
        return true;
    }
    Button* target = nullptr;
    if (key == VK_RETURN)
        target = dynamic_cast<Button*>(focused);
    if (!target)
        target = FindButton(key == VK_ESCAPE);
    if (!target)
        return false;
    RemovePendingChar(window);
    target->Click();
    return true;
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
