// A list box whose lines the program draws itself, all of one fixed height.
// Lines keep their texts; OnDrawItem paints one line into the rectangle it is
// given, on a device context already filled with the line's background.
#pragma once

#include "classlib/Control.h"

#include <functional>
#include <string>

namespace classlib {

enum OwnerDrawState : unsigned { odSelected = 1, odFocused = 2, odDisabled = 4 };

class OwnerDrawListBox : public Control {
public:
    OwnerDrawListBox() = default;
    void Create(Control& parent, const ControlSpec& init, int itemHeight);

    int Count() const;
    void Clear();
    int Add(const std::wstring& text);
    std::wstring Item(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemHeight() const { return itemHeight_; }

    // Paints line `index` on dc within rect; the background is already filled
    // (selection colours for the selected line) and the text colour is set.
    std::function<void(int index, HDC dc, const RECT& rect, unsigned state)> OnDrawItem;
    // The user clicked a line (or moved the selection with the keyboard).
    std::function<void()> OnClick;

protected:
    bool Reflect(Message& m) override;

private:
    int itemHeight_ = 16;
};

} // namespace classlib
