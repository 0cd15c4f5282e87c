// Static text over the system's STATIC class: colour and font of its own,
// horizontal alignment, an optional sunken border, and "&" shown as it is
// unless accelerator characters are asked for. It never sizes itself.
#pragma once

#include "classlib/Control.h"

namespace classlib {

enum class Alignment { Left, Center, Right };

class Label : public Control {
public:
    Label() = default;
    Label(Control& parent, const ControlSpec& init) { Create(parent, init); }
    // The label takes its parent's colour; set another one after creating it.
    void Create(Control& parent, const ControlSpec& init);

    void SetAlignment(Alignment alignment);
    void SetSunken(bool sunken);
    void SetShowAccelChar(bool show);
    // One line of text in the middle of the label's height.
    void SetVerticalCentre(bool centre);
    void SetText(const std::wstring& text) override;

    // The control that Alt and the caption's marked letter focus ("タイトル(&A)"
    // leads to the title field); nullptr: the label leads nowhere.
    Control* FocusControl = nullptr;
    bool HasMnemonic(wchar_t key) const;

private:
    void ChangeStyle(DWORD clear, DWORD set);
};

} // namespace classlib
