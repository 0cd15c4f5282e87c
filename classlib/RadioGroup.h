// A group box of radio buttons in columns, one of which is chosen: the
// ItemIndex. Items run down the first column, then the next (five items in
// two columns give three rows). Choosing an item by click, by the arrow keys
// or from code raises OnClick once, and only when the index really changes.
// Only the chosen button is a tab stop, so Tab enters and leaves the group in
// one step and the arrow keys move the choice inside it.
#pragma once

#include "classlib/CheckBox.h"
#include "classlib/GroupBox.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace classlib {

class RadioGroup : public GroupBox {
public:
    RadioGroup() = default;
    RadioGroup(Control& parent, const ControlSpec& init) { Create(parent, init); }
    void Create(Control& parent, const ControlSpec& init);

    void SetItems(const std::vector<std::wstring>& items);
    int Count() const { return static_cast<int>(buttons_.size()); }
    int Columns() const { return columns_; }
    void SetColumns(int columns);

    // -1: no item chosen. An index outside the items chooses none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The radio button of an item (for hints, and for tests that click it).
    RadioButton& Button(int index) { return *buttons_[static_cast<size_t>(index)]; }

    void SetEnabled(bool enabled) override;

    std::function<void()> OnClick;

protected:
    LRESULT WndProc(Message& m) override;
    void FontChanged() override { Arrange(); }

private:
    class Item;
    // Where the buttons of a group of `count` items go, row by row.
    struct Cells {
        RECT area{};
        int rows = 1;
        int columnWidth = 0;
        int rowHeight = 0;
        int buttonHeight = 0;
        RECT Bounds(int i) const;
    };
    Cells ArrangeCells(int count);
    void Arrange();
    void ItemChosen();
    void UpdateTabStops();
    void MoveChoice(const Item& from, int step);

    std::vector<std::unique_ptr<RadioButton>> buttons_;
    int columns_ = 1;
};

} // namespace classlib
