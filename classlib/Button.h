// Buttons over the system's BUTTON class. ButtonControl is what push buttons,
// check boxes and radio buttons share: a click event, the click by keyboard
// mnemonic ("削除(&D)" answers Alt+D) and the reflected BN_CLICKED.
#pragma once

#include "classlib/Control.h"

#include <functional>

namespace classlib {

class ButtonControl : public Control {
public:
    // Acts as a user's click on the button.
    virtual void Click() = 0;
    bool HasMnemonic(wchar_t key) const;
    std::function<void()> OnClick;

protected:
    bool Reflect(Message& m) override;
    // The system has handled a click (and changed a check box's state).
    virtual void Clicked() = 0;
};

// A push button. A button with a modal result ends its form's ShowModal with
// that result; the default button answers Enter and the cancel button Esc
// anywhere on the form.
class Button : public ButtonControl {
public:
    Button() = default;
    Button(Control& parent, const ControlSpec& init) { Create(parent, init); }
    void Create(Control& parent, const ControlSpec& init);

    // Sets the form's modal result (when it has one), then raises OnClick.
    void Click() override;

    bool Default() const { return default_; }
    void SetDefault(bool on);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on) { cancel_ = on; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

protected:
    void Clicked() override { Click(); }
    void CreateWithStyle(Control& parent, const ControlSpec& init, DWORD style);

private:
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = 0;
};

} // namespace classlib
