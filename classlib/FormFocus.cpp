// A form's focus and keys: the focusable controls in tab order, the active
// control, and the dialog keys (Tab, Enter for the default button, Esc for
// the cancel button).
#include "classlib/Form.h"

#include "classlib/Button.h"

#include <algorithm>
#include <vector>

namespace classlib {

namespace {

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

} // namespace classlib
