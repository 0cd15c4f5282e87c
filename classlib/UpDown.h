// An up-down control: two arrow buttons that step a position between Min and
// Max by Increment. A step past an end stops at that end; a step from the end
// itself wraps around to the other end when Wrap is on, else does nothing. It is attached
// to a buddy window by handle (any window: our numeric edit, an edit box); the
// Up and Down keys in the buddy step it as its buttons do. The control never
// writes the buddy's text itself: OnClick tells which button stepped, and the
// form shows the new Position in the buddy as it wants to.
#pragma once

#include "classlib/Control.h"

#include <functional>

namespace classlib {

enum class UDBtnType { Next, Prev };

struct UpDownSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int min = 0;
    int max = 100;
    int position = 0;
    int increment = 1;
    bool wrap = false;
    bool thousands = false;
    bool enabled = true;
};

class UpDown : public Control {
public:
    UpDown() = default;
    void Create(Control& parent, const UpDownSpec& init);

    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    // Setting it from code keeps it within Min..Max and raises no event.
    int Position() const;
    void SetPosition(int position);
    int Increment() const { return increment_; }
    void SetIncrement(int increment);
    bool Wrap() const;

    // The window whose Up and Down keys step the control (nullptr: none).
    void SetBuddy(HWND buddy);
    HWND Buddy() const;

    // A button (or arrow key) has stepped the position: which one.
    std::function<void(UDBtnType button)> OnClick;

protected:
    bool Reflect(Message& m) override;

private:
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
};

} // namespace classlib
