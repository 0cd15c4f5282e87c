// A control's text, visibility and enabled state, and its focus and tab order.
#include "classlib/Control.h"

#include "classlib/Form.h"

#include <algorithm>

namespace classlib {

std::wstring Control::Text() const { return WindowText(); }

std::wstring Control::WindowText() const
{
    if (!handle_)
        return {};
    int n = GetWindowTextLengthW(handle_);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(handle_, text.data(), n + 1);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

void Control::SetText(const std::wstring& text)
{
    if (handle_ && WindowText() != text)
        SetWindowTextW(handle_, text.c_str());
}

bool Control::Visible() const
{
    return handle_ && (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE);
}

void Control::SetVisible(bool visible)
{
    if (!handle_ || Visible() == visible)
        return;
    if (!visible)
        PassFocusOn();
    ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
    if (align_ != Align::None && parent_)
        parent_->Realign();
}

bool Control::Enabled() const { return handle_ && IsWindowEnabled(handle_); }

void Control::SetEnabled(bool enabled)
{
    // A window already in that state is left as it is: no focus to pass on,
    // no change to tell.
    if (!handle_ || (IsWindowEnabled(handle_) != FALSE) == enabled)
        return;
    if (!enabled)
        PassFocusOn();
    EnableWindow(handle_, enabled);
}

void Control::PassFocusOn()
{
    // The system drops the focus of a window that is disabled or hidden, and
    // keys then reach the form only as system keys (no OnKeyPress at all).
    // The focus moves on first, to the next control or the form itself.
    HWND focus = GetFocus();
    if (!focus || (focus != handle_ && !IsChild(handle_, focus)))
        return;
    if (Form* form = ParentForm(); form && form != this)
        form->FocusPast(*this);
}

bool Control::Focused() const
{
    HWND focus = GetFocus();
    return focus && FromHandle(focus) == this;
}

void Control::SetFocus()
{
    if (handle_)
        ::SetFocus(handle_);
}

bool Control::CanFocus() const
{
    for (const Control* c = this; c; c = c->parent_) {
        if (!c->handle_ || !IsWindowEnabled(c->handle_) || !(GetWindowLongW(c->handle_, GWL_STYLE) & WS_VISIBLE))
            return false;
    }
    return true;
}

std::vector<Control*> Control::SiblingsInTabOrder() const
{
    std::vector<Control*> siblings = parent_ ? parent_->children_ : std::vector<Control*>{};
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder_ < b->tabOrder_; });
    return siblings;
}

int Control::TabOrder() const
{
    auto siblings = SiblingsInTabOrder();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? 0 : static_cast<int>(it - siblings.begin());
}

void Control::SetTabOrder(int order)
{
    auto siblings = SiblingsInTabOrder();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    order = std::clamp(order, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + order, this);
    for (size_t i = 0; i < siblings.size(); ++i)
        siblings[i]->tabOrder_ = static_cast<int>(i);
}

} // namespace classlib
