// A top-level window with code-created controls. A form class derives from
// Form, declares its controls as members, creates them in its constructor
// (parents before children), binds its handlers and ends the constructor
// with DoCreate(), which raises OnCreate:
//
//     TExeCmdForm::TExeCmdForm()
//         : Form({.caption = L"...", .clientWidth = 632, .clientHeight = 98,
//                 .border = BorderStyle::SizeToolWin, .borderIcons = biSystemMenu})
//     {
//         EditName.Create(*this, {.height = 21, .align = Align::Top});
//         BtnOK.Create(PanelBtn, {.width = 120, .align = Align::Right, .text = L"O K [Enter]"});
//         BtnOK.SetDefault(true);
//         BtnOK.SetModalResult(mrOk);
//         BtnOK.OnClick = [this] { BtnOKClick(); };
//         OnCreate = [this] { FormCreate(); };
//         DoCreate();
//     }
//
// ShowModal runs a nested message loop until a button with a modal result,
// SetModalResult or Close ends it, asks OnCloseQuery and OnClose, hides the
// form and returns the result. Closing never destroys the window: a form lives
// as long as its C++ object. A form whose OnDestroy handler uses its controls
// calls Destroy() at the start of its destructor (Application::Run does it
// for the main form when the loop ends).
#pragma once

#include "classlib/Control.h"
#include "classlib/ModalResult.h"

#include <functional>
#include <string>

namespace classlib {

class Button;
class MainMenu;

enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
// Where the form appears when first shown: at its designed left and top, where
// the system puts new windows, centred on the screen's work area, or centred
// on the application's main form (on the work area while that is minimised).
// A centred form is kept inside the work area of the monitor it is centred on.
enum class FormPosition { Designed, Default, ScreenCenter, MainFormCenter };
enum class WindowState { Normal, Minimized, Maximized };
enum class CloseAction { None, Hide, Minimize };

struct FormSpec {
    std::wstring caption;
    int left = 0;
    int top = 0;
    int clientWidth = 320;
    int clientHeight = 240;
    BorderStyle border = BorderStyle::Sizeable;
    unsigned borderIcons = biSystemMenu | biMinimize | biMaximize;
    FormPosition position = FormPosition::Designed;
    Color color = clBtnFace;
};

class Form : public Control {
public:
    explicit Form(const FormSpec& init);
    ~Form() override;

    // Raises OnCreate; the derived constructor calls it at its end.
    void DoCreate();
    // Raises OnDestroy once and destroys the window with all its controls.
    void Destroy();

    void Show();
    void Hide();
    void SetVisible(bool visible) override { visible ? Show() : Hide(); }
    // Asks OnCloseQuery and OnClose, then hides the form; the main form's
    // closing ends the application. A modal form ends its ShowModal instead.
    void Close();
    int ShowModal();
    bool Modal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& caption) { SetText(caption); }
    void SetClientSize(int width, int height);
    void SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }
    void SetClientHeight(int height) { SetClientSize(ClientWidth(), height); }
    void SetPosition(FormPosition position) { position_ = position; }
    WindowState GetWindowState() const;
    void SetWindowState(WindowState state);
    // The menu bar (nullptr: none); the client area keeps its size.
    MainMenu* Menu() const { return menu_; }
    void SetMenu(MainMenu* menu);
    // The icon of the title bar and the task bar; the caller keeps it alive.
    void SetIcon(HICON icon);

    Control* ActiveControl() const;
    void SetActiveControl(Control* control);
    // Moves the focus to the next (or previous) control in tab order.
    void SelectNext(bool forward);
    // Gives the focus to the next control in tab order outside `leaving`
    // (which is about to be disabled or hidden), or to the form itself.
    void FocusPast(Control& leaving);

    // The form sees OnKeyDown and OnKeyPress before the focused control.
    bool KeyPreview = false;
    // The smallest outer width and height of the window (0: the system's
    // own limit). Neither the user's dragging nor a size set in code goes
    // below them.
    struct SizeConstraints {
        int MinWidth = 0;
        int MinHeight = 0;
    } Constraints;

    std::function<void()> OnCreate;
    std::function<void()> OnShow;
    std::function<void()> OnActivate;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(CloseAction& action)> OnClose;
    std::function<void()> OnDestroy;
    std::function<void()> OnResize;

    // Used by the controls' window procedure.
    void NoteFocus(Control& control);
    bool DialogKey(HWND window, WORD key, ShiftState shift);
    bool Mnemonic(wchar_t key);

protected:
    LRESULT WndProc(Message& m) override;

private:
    bool CloseQuery();
    bool CloseModal();
    void ApplyFirstPosition();
    void FocusFirst();
    Button* FindButton(bool cancel) const;
    std::vector<Control*> FocusableControls() const;

    FormPosition position_;
    WindowState hiddenState_ = WindowState::Normal;
    bool positioned_ = false;
    bool destroyed_ = false;
    bool modal_ = false;
    int modalResult_ = mrNone;
    HWND activeControl_ = nullptr;
    MainMenu* menu_ = nullptr;
};

// A message handler for a window that does nothing on F1: it takes the help
// request so that it goes no further, and passes every other message on.
bool SwallowHelpRequest(Message& m);

} // namespace classlib
