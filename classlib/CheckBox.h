// Check boxes and radio buttons. Changing the state from code raises OnClick
// exactly as the user's click does, and only when the state really changes.
#pragma once

#include "classlib/Button.h"

namespace classlib {

class CheckBox : public ButtonControl {
public:
    CheckBox() = default;
    CheckBox(Control& parent, const ControlSpec& init) { Create(parent, init); }
    void Create(Control& parent, const ControlSpec& init);

    bool Checked() const;
    void SetChecked(bool checked);
    void Click() override { SetChecked(!Checked()); }

protected:
    void Clicked() override;
};

// Radio buttons with the same parent form one group: checking one unchecks
// the others.
class RadioButton : public ButtonControl {
public:
    RadioButton() = default;
    RadioButton(Control& parent, const ControlSpec& init) { Create(parent, init); }
    void Create(Control& parent, const ControlSpec& init);

    bool Checked() const;
    void SetChecked(bool checked);
    void Click() override { SetChecked(true); }

protected:
    void Clicked() override;

private:
    void UncheckSiblings();
};

} // namespace classlib
