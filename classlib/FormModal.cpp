// A form's closing and its modal showing: the nested loop, the windows it
// disables meanwhile, and the modal result.
#include "classlib/Form.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"

#include <exception>
#include <vector>

namespace classlib {

namespace {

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

} // namespace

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

} // namespace classlib
