/*
 * Builds a group box of radio buttons laid out column by column. SetItems makes one Item per text,
 * at its cell; WM_SIZE and SetColumns place them again through ArrangeCells and Cells::Bounds. A
 * button's click reaches ItemChosen, which makes only the chosen button (or the first, when none
 * is chosen) a tab stop and then raises OnClick. Arrow keys on a button go to MoveChoice, which
 * checks the next focusable button and wraps around.
 */
#include "classlib/RadioGroup.h"

#include "classlib/TextMeasure.h"

#include <algorithm>

namespace classlib {

// A button of the group: arrow keys move the choice to the neighbouring item.
class RadioGroup::Item : public RadioButton {
public:
    explicit Item(RadioGroup& group) : group_(group) {}

protected:
    LRESULT WndProc(Message& m) override
    {
        // Asking for the arrow keys keeps them for the button, so WM_KEYDOWN arrives here.
        if (m.msg == WM_GETDLGCODE)
            return DefaultHandler(m) | DLGC_WANTARROWS;
        if (m.msg == WM_KEYDOWN) {
            switch (m.wParam) {
            case VK_UP:
            case VK_LEFT:
                group_.MoveChoice(*this, -1);
                return 0;
            case VK_DOWN:
            case VK_RIGHT:
                group_.MoveChoice(*this, 1);
                return 0;
            default:
                break;
            }
        }
        return RadioButton::WndProc(m);
    }

private:
    RadioGroup& group_;
};

void RadioGroup::Create(Control& parent, const ControlSpec& init)
{
    GroupBox::Create(parent, init);
}

void RadioGroup::SetItems(const std::vector<std::wstring>& items)
{
    buttons_.clear();
    // Each button is made at its place, so none has to be moved after.
    const Cells cells = ArrangeCells(static_cast<int>(items.size()));
    for (const std::wstring& text : items) {
        const RECT r = cells.Bounds(static_cast<int>(buttons_.size()));
        auto button = std::make_unique<Item>(*this);
        button->Create(*this, {.left = r.left, .top = r.top, .width = r.right - r.left, .height = r.bottom - r.top,
                               .text = text, .enabled = Enabled()});
        button->OnClick = [this] { ItemChosen(); };
        buttons_.push_back(std::move(button));
    }
    UpdateTabStops();
}

void RadioGroup::SetColumns(int columns)
{
    // 0 becomes 1 and 20 becomes 16.
    columns_ = std::clamp(columns, 1, 16);
    Arrange();
}

int RadioGroup::ItemIndex() const
{
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->Checked())
            return static_cast<int>(i);
    }
    return -1;
}

void RadioGroup::SetItemIndex(int index)
{
    if (index < 0 || index >= Count()) {
        // Unchecking chooses nothing new, so it is no click.
        for (auto& b : buttons_)
            b->SetChecked(false);
        UpdateTabStops();
        return;
    }
    // Checking raises the button's OnClick (when it changes), and with it ours.
    buttons_[static_cast<size_t>(index)]->SetChecked(true);
}

void RadioGroup::SetEnabled(bool enabled)
{
    GroupBox::SetEnabled(enabled);
    for (auto& b : buttons_)
        b->SetEnabled(enabled);
}

void RadioGroup::ItemChosen()
{
    UpdateTabStops();
    if (OnClick)
        OnClick();
}

void RadioGroup::UpdateTabStops()
{
    // With nothing checked, the first button keeps the tab stop, so Tab can still reach the group.
    const int chosen = std::max(ItemIndex(), 0);
    for (int i = 0; i < Count(); ++i)
        buttons_[static_cast<size_t>(i)]->SetTabStop(i == chosen);
}

void RadioGroup::MoveChoice(const Item& from, int step)
{
    auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.get() == &from; });
    if (it == buttons_.end() || Count() == 0)
        return;
    int i = static_cast<int>(it - buttons_.begin());
    // Buttons that cannot take the focus are skipped; after Count() tries the choice stays where
    // it is.
    for (int tries = 0; tries < Count(); ++tries) {
        // Adding Count() keeps a step of -1 from going negative: at index 0 of 4 buttons, (0 - 1 +
        // 4) % 4 = 3, the last one.
        i = (i + step + Count()) % Count();
        RadioButton& next = *buttons_[static_cast<size_t>(i)];
        if (next.CanFocus()) {
            next.SetFocus();
            next.SetChecked(true);
            return;
        }
    }
}

RECT RadioGroup::Cells::Bounds(int i) const
{
    // Items fill a column from top to bottom before the next one starts: with 3 rows, item 4 lands
    // in column 1, row 1.
    const int column = i / rows;
    const int row = i % rows;
    // Each cell starts 6 pixels in, the button is 8 pixels narrower than its column, and half the
    // row's spare height centres it vertically.
    return {area.left + 6 + column * columnWidth, area.top + row * rowHeight + (rowHeight - buttonHeight) / 2,
            area.left + 6 + column * columnWidth + columnWidth - 8,
            area.top + row * rowHeight + (rowHeight - buttonHeight) / 2 + buttonHeight};
}

RadioGroup::Cells RadioGroup::ArrangeCells(int count)
{
    Cells cells;
    // With no items, or before the window exists, a default Cells is returned.
    if (count == 0 || !Handle())
        return cells;
    cells.area = AlignArea();
    // Rows round up: 5 items in 2 columns give 3 rows.
    cells.rows = (count + columns_ - 1) / columns_;
    cells.columnWidth = (cells.area.right - cells.area.left) / columns_;
    // The row height is at least 1 pixel, even when the area is shorter than the number of rows.
    cells.rowHeight = std::max(1, static_cast<int>(cells.area.bottom - cells.area.top) / cells.rows);
    // Each button is as high as one line of text, centred in its row.
    cells.buttonHeight =
        std::min(cells.rowHeight, TextMeasure(Handle(), GetFontHandle()).LineHeight() + 4);
    return cells;
}

void RadioGroup::Arrange()
{
    if (buttons_.empty() || !Handle())
        return;
    const Cells cells = ArrangeCells(Count());
    for (int i = 0; i < Count(); ++i) {
        const RECT r = cells.Bounds(i);
        buttons_[static_cast<size_t>(i)]->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

LRESULT RadioGroup::WndProc(Message& m)
{
    // Arrange runs only after the base handler has taken the message.
    LRESULT result = GroupBox::WndProc(m);
    if (m.msg == WM_SIZE)
        Arrange();
    return result;
}

} // namespace classlib
