// A flat picture button that can stay down, alone or as one of a group: the
// buttons of one parent with the same group number behave like radio buttons
// (one goes down, the others come up); with AllowAllUp a click on the down
// button brings it up. The picture holds up to four images side by side: up,
// disabled, being pressed, staying down. Like a tool bar's button it never
// takes the keyboard focus: a click leaves the focus where it was, so Enter,
// Esc and the space bar keep their meaning for the form.
#pragma once

#include "classlib/Button.h"
#include "classlib/ImageList.h"

#include <commctrl.h>

#include <memory>

namespace classlib {

class GroupSpeedButton : public Button {
public:
    GroupSpeedButton() = default;
    ~GroupSpeedButton() override;
    void Create(Control& parent, const ControlSpec& init);

    int GroupIndex() const { return group_; }
    void SetGroupIndex(int group) { group_ = group; }
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool on) { allowAllUp_ = on; }
    bool Down() const { return down_; }
    // Sets the state without raising OnClick; going down brings the group's others up.
    void SetDown(bool down);
    // The picture from a bitmap resource (magenta is transparent) holding `count` images.
    void SetGlyph(HINSTANCE module, int id, int count);

    // A user's click: the state changes as the group says, then OnClick.
    void Click() override;

protected:
    bool Reflect(Message& m) override;
    LRESULT WndProc(Message& m) override;

private:
    void Paint(const DRAWITEMSTRUCT& item);
    bool CursorInside(LPARAM lParam) const;
    bool tracking_ = false;   // the left button went down on us and is still held
    int group_ = 0;
    bool allowAllUp_ = false;
    bool down_ = false;
    std::unique_ptr<ImageList> images_;
    int imageCount_ = 0;
};

} // namespace classlib
