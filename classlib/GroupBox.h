// A captioned frame around a group of controls. The frame and its caption are
// drawn by the layer itself, so the group is an ordinary container: its
// children sit inside the frame, and their notifications reach them as
// anywhere else. Alt with the caption's marked letter moves the focus to the
// group's first control.
#pragma once

#include "classlib/Control.h"

namespace classlib {

class GroupBox : public Control {
public:
    GroupBox() = default;
    GroupBox(Control& parent, const ControlSpec& init) { Create(parent, init); }
    void Create(Control& parent, const ControlSpec& init);

    void SetText(const std::wstring& text) override;
    // The caption's marked letter ("[優先度(&X)]" marks X).
    bool HasMnemonic(wchar_t key) const;
    // Focuses the first control inside that can take the focus.
    bool FocusFirstChild();

protected:
    LRESULT WndProc(Message& m) override;
    RECT AlignArea() override;
    // The height the caption takes at the top of the frame.
    int CaptionHeight() const;

private:
    void Paint(HDC dc);
};

} // namespace classlib
