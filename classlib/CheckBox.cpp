/*
 * Wraps the system check box and radio button. The system flips a check box on a click. Radio
 * buttons are manual, so clicks and code both go through RadioButton::SetChecked, which unchecks
 * the other radio buttons under the same parent first. OnClick also fires for state set by code.
 */
#include "classlib/CheckBox.h"

namespace classlib {

void CheckBox::Create(Control& parent, const ControlSpec& init)
{
    SetTabStop(true);
    CreateChild(parent, init, {.className = L"BUTTON", .style = BS_AUTOCHECKBOX | WS_TABSTOP});
}

bool CheckBox::Checked() const
{
    return Handle() && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBox::SetChecked(bool checked)
{
    // Setting the current state again does nothing and raises no event.
    if (checked == Checked())
        return;
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (OnClick)
        OnClick();
}

void CheckBox::Clicked()
{
    if (OnClick)
        OnClick();
}

void RadioButton::Create(Control& parent, const ControlSpec& init)
{
    SetTabStop(true);
    // Not an automatic radio button: the group is ours (same parent), so the
    // state changes in one place, for clicks and for code alike.
    CreateChild(parent, init, {.className = L"BUTTON", .style = BS_RADIOBUTTON | WS_TABSTOP});
}

bool RadioButton::Checked() const
{
    return Handle() && SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioButton::UncheckSiblings()
{
    if (!Parent())
        return;
    for (Control* c : Parent()->Controls()) {
        // Every RadioButton child of the same parent belongs to the group, wherever it sits.
        auto* other = dynamic_cast<RadioButton*>(c);
        if (other && other != this && other->Checked())
            SendMessageW(other->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void RadioButton::SetChecked(bool checked)
{
    // A click on a button that is already checked stops here, so OnClick is not raised again.
    if (checked == Checked())
        return;
    if (checked)
        UncheckSiblings();
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (checked && OnClick)
        OnClick();
}

void RadioButton::Clicked() { SetChecked(true); }

} // namespace classlib
