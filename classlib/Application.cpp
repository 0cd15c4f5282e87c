#include "classlib/Application.h"

#include "classlib/Exception.h"
#include "classlib/Form.h"
#include "classlib/SuiteBox.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <utility>

namespace classlib {

namespace {

// The window of ours that should have the activation instead of the
// application window: the main form, or the modal window that disabled it.
HWND ActivationTarget()
{
    Form* main = App().MainForm();
    if (!main || !main->Handle() || !IsWindowVisible(main->Handle()) || IsIconic(main->Handle()))
        return nullptr;
    HWND target = main->Handle();
    if (!IsWindowEnabled(target)) {
        HWND popup = GetLastActivePopup(target);
        target = popup && IsWindowVisible(popup) && IsWindowEnabled(popup) ? popup : nullptr;
    }
    return target;
}

// The application's zero-sized top-level window. Programs talk to it as to
// the application as a whole: minimising or restoring it minimises or
// restores the main form, and it hands any activation or focus it is given
// on to the main form, where the keyboard is expected.
class ApplicationWindow : public Control {
public:
    explicit ApplicationWindow(const std::wstring& title)
    {
        CreateTopLevel(title, WS_POPUP, WS_EX_TOOLWINDOW, nullptr, RECT{0, 0, 0, 0});
    }

protected:
    LRESULT WndProc(Message& m) override
    {
        switch (m.msg) {
        case WM_SYSCOMMAND:
            switch (m.wParam & 0xFFF0) {
            case SC_MINIMIZE:
                App().Minimize();
                return 0;
            case SC_RESTORE:
                App().Restore();
                if (HWND target = ActivationTarget())
                    SetForegroundWindow(target);
                return 0;
            default:
                break;
            }
            break;
        case WM_SETFOCUS:
            // Activated (its default handling then gives it the focus) or
            // given the focus directly: the main form takes over, and its
            // activation puts the focus on its active control.
            if (HWND target = ActivationTarget()) {
                SetActiveWindow(target);
                return 0;
            }
            break;
        default:
            break;
        }
        return Control::WndProc(m);
    }
};

std::wstring ProgramName()
{
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring name(path, n);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

} // namespace

Application& App()
{
    static Application app;
    return app;
}

Application::~Application()
{
    if (comInitialized_)
        CoUninitialize();
}

void Application::Initialize()
{
    if (!comInitialized_)
        comInitialized_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_USEREX_CLASSES};
    InitCommonControlsEx(&icc);
}

std::wstring Application::Title() const { return titleSet_ ? title_ : ProgramName(); }

void Application::SetTitle(const std::wstring& title)
{
    title_ = title;
    titleSet_ = true;
    if (window_)
        SetWindowTextW(window_->Handle(), title.c_str());
}

HWND Application::Handle()
{
    if (!window_)
        window_ = std::make_unique<ApplicationWindow>(Title());
    return window_->Handle();
}

HWND Application::OwnerForNewForm()
{
    if (mainForm_ && mainForm_->Handle())
        return mainForm_->Handle();
    return Handle();
}

void Application::SetMainForm(Form& form)
{
    mainForm_ = &form;
    HWND hwnd = form.Handle();
    if (MainFormOnTaskBar) {
        SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, 0);
        SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) | WS_EX_APPWINDOW);
        HWND app = Handle();
        ShowWindow(app, SW_HIDE);
        SetWindowLongW(app, GWL_EXSTYLE, GetWindowLongW(app, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    } else {
        HWND app = Handle();
        SetWindowLongW(app, GWL_EXSTYLE, GetWindowLongW(app, GWL_EXSTYLE) & ~WS_EX_TOOLWINDOW);
        ShowWindow(app, SW_SHOWNA);
    }
}

HWND Application::BoxOwner()
{
    HWND active = GetActiveWindow();
    if (active && (!window_ || active != window_->Handle()))
        return active;
    auto usable = [](const Form* form) { return form && form->Handle() && IsWindowVisible(form->Handle()); };
    if (!modalForms_.empty() && usable(modalForms_.back()))
        return modalForms_.back()->Handle();
    if (usable(activeForm_) && IsWindowEnabled(activeForm_->Handle()))
        return activeForm_->Handle();
    if (mainForm_ && mainForm_->Handle())
        return mainForm_->Handle();
    return Handle();
}

void Application::ModalStarted(Form& form) { modalForms_.push_back(&form); }

void Application::ModalEnded(Form& form)
{
    modalForms_.erase(std::remove(modalForms_.begin(), modalForms_.end(), &form), modalForms_.end());
    if (!modalForms_.empty())
        return;
    // Posted, not run here: the code that showed the modal form first takes
    // its result (an entry the user confirmed), then the close runs.
    for (HWND window : std::exchange(closeAfterModal_, {}))
        if (IsWindow(window))
            PostMessageW(window, WM_CLOSE, 0, 0);
}

void Application::CloseAfterModal(Form& form)
{
    HWND window = form.Handle();
    if (window && std::find(closeAfterModal_.begin(), closeAfterModal_.end(), window) == closeAfterModal_.end())
        closeAfterModal_.push_back(window);
}

void Application::FormDestroyed(Form& form)
{
    ModalEnded(form);
    if (mainForm_ == &form)
        mainForm_ = nullptr;
    if (activeForm_ == &form)
        activeForm_ = nullptr;
}

void Application::FormActivated(Form& form)
{
    // Raised when another form of ours becomes the active one, not when the
    // user merely comes back from another program.
    if (activeForm_ == &form)
        return;
    activeForm_ = &form;
    if (form.OnActivate)
        form.OnActivate();
}

void Application::FormHidden(Form& form)
{
    if (activeForm_ == &form)
        activeForm_ = nullptr;
}

void Application::ApplicationActivated(bool active)
{
    // Every top-level window of the thread hears of it; tell the handler once.
    if (active == active_)
        return;
    active_ = active;
    if (!active && OnDeactivate)
        OnDeactivate();
}

void Application::Run()
{
    if (!mainForm_)
        return;
    if (ShowMainForm)
        mainForm_->Show();
    while (!terminated_)
        HandleMessage();
    if (mainForm_)
        mainForm_->Destroy();
    // The loop is over; a later loop in the same process (tests) starts afresh.
    terminated_ = false;
}

void Application::ProcessMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit for the main loop that owns it.
            terminated_ = true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeletePending();
}

void Application::HandleMessage()
{
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        DeletePending();
    } else {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void Application::Terminate() { PostQuitMessage(0); }

void Application::Minimize()
{
    // Only a main form on the screen and not yet minimised: minimising a
    // hidden one would show it, also one that went into the tray, whose
    // showing then runs its handlers as if the user had brought it back.
    if (mainForm_ && IsWindowVisible(mainForm_->Handle()) && !IsIconic(mainForm_->Handle()))
        ShowWindow(mainForm_->Handle(), SW_MINIMIZE);
}

void Application::Restore()
{
    if (mainForm_ && IsIconic(mainForm_->Handle()))
        ShowWindow(mainForm_->Handle(), SW_RESTORE);
}

void Application::DeleteLater(std::unique_ptr<Control> object)
{
    if (object)
        pendingDeletes_.push_back(std::move(object));
}

void Application::DeletePending()
{
    for (size_t i = 0; i < pendingDeletes_.size();) {
        if (pendingDeletes_[i]->TreeBusy()) {
            ++i;
            continue;
        }
        auto object = std::move(pendingDeletes_[i]);
        pendingDeletes_.erase(pendingDeletes_.begin() + static_cast<std::ptrdiff_t>(i));
        object.reset();
    }
}

int Application::MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags)
{
    return ShowSuiteBox(BoxOwner(), text, caption.empty() ? Title() : caption, flags, false);
}

void Application::ShowException(const std::exception& e)
{
    std::wstring text = ExceptionMessage(e);
    if (!text.empty() && text.back() != L'.')
        text += L'.';
    ShowSuiteBox(BoxOwner(), text, Title(), MB_OK | MB_ICONERROR, false);
}

void Application::HandleException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            // A declined step: the command has ended, nothing to tell.
        } catch (const std::exception& e) {
            if (OnException)
                OnException(e);
            else
                ShowException(e);
        } catch (...) {
            Exception unknown(L"不明な例外が発生しました。");
            if (OnException)
                OnException(unknown);
            else
                ShowException(unknown);
        }
    } catch (...) {
        // The handler itself failed: nothing sensible is left to do.
    }
}

} // namespace classlib
