// The application object: one per process, reached through App().
// It owns the message loop and is the place where every exception that a
// handler lets escape ends up (OnException, else a default error box).
//
// Start-up of a program:
//     App().Initialize();
//     App().MainFormOnTaskBar = true;
//     App().SetTitle(L"Kovrin");
//     App().HelpFile = L"Kovrin.chm";
//     TKovrinExeForm form;
//     App().SetMainForm(form);
//     App().Run();          // until the main form closes or Terminate()
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace classlib {

class Control;
class Form;

class Application {
public:
    Application() = default;
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // COM for this (the user-interface) thread and the common controls.
    void Initialize();

    std::wstring Title() const;
    void SetTitle(const std::wstring& title);
    // The help file's name; the layer itself never opens it.
    std::wstring HelpFile;
    // True: the main form has its own task-bar button. False: the button
    // belongs to the application window, which owns every form.
    bool MainFormOnTaskBar = false;
    // False: Run does not show the main form (a program that works hidden).
    bool ShowMainForm = true;

    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form& form);
    // The application's own window: zero-sized, never on the task bar in the
    // main-form mode; the owner of forms created before a main form exists.
    HWND Handle();

    // Shows the main form and processes messages until the application is
    // terminated; then destroys the main form's window (raising its
    // OnDestroy). Without a main form it returns at once.
    void Run();
    // Pumps every pending message of this thread, then returns. Handlers may
    // call it (nested) while they wait for something.
    void ProcessMessages();
    // Processes one message, or waits until one arrives.
    void HandleMessage();
    // Ends the message loop (and any modal form) at the next turn.
    void Terminate();
    bool Terminated() const { return terminated_; }

    void Minimize();
    void Restore();

    // Hands an exception that escaped a handler or callback to OnException,
    // or shows the default error box when no handler is set. Never throws.
    void HandleException(std::exception_ptr error) noexcept;
    // The default error box: the message (with a final "." added), the
    // application's title as caption, an error icon and one OK button.
    void ShowException(const std::exception& e);
    // A plain message box owned by BoxOwner(); an empty caption means
    // the application's title. Returns the pressed button's id.
    int MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);

    std::function<void(const std::exception&)> OnException;
    // The application lost the activation to another program.
    std::function<void()> OnDeactivate;

    // Deletes an object once none of its windows' messages is on the stack.
    void DeleteLater(std::unique_ptr<Control> object);

    // The owner of a message box or the input box: this program's active
    // window, else the modal form being shown, the form last active, the main
    // form. The box disables its owner, so the program cannot be used behind
    // it even while another program has the foreground.
    HWND BoxOwner();

    // Called by the forms.
    HWND OwnerForNewForm();
    void ModalStarted(Form& form);
    void ModalEnded(Form& form);
    // Whether a form is being shown modally.
    bool ModalRunning() const { return !modalForms_.empty(); }
    // Asks the form to close again (a posted WM_CLOSE) once no modal form
    // runs any more.
    void CloseAfterModal(Form& form);
    void FormDestroyed(Form& form);
    void FormActivated(Form& form);
    void FormHidden(Form& form);
    void ApplicationActivated(bool active);

private:
    void DeletePending();

    std::wstring title_;
    bool titleSet_ = false;
    std::unique_ptr<Control> window_;
    Form* mainForm_ = nullptr;
    Form* activeForm_ = nullptr;
    std::vector<Form*> modalForms_;   // innermost last
    std::vector<HWND> closeAfterModal_;
    bool active_ = false;
    bool terminated_ = false;
    bool comInitialized_ = false;
    std::vector<std::unique_ptr<Control>> pendingDeletes_;
};

Application& App();

} // namespace classlib
