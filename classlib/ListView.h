// A list view in large-icon view (items with a caption and a picture of a
// shared image list, automatic arrangement) or in report view (rows under
// column headers, a small picture and sub-item texts per row, optional check
// boxes, grid lines and whole-row selection); selection of one or several
// items. Ticking a row's box from code raises OnChange as the user's tick does.
#pragma once

#include "classlib/Control.h"
#include "classlib/ImageList.h"

#include <functional>
#include <string>
#include <vector>

namespace classlib {

enum class ViewStyle { Icon, Report };

struct ListViewSpec {
    Align align = Align::Client;
    ViewStyle view = ViewStyle::Icon;
    bool checkBoxes = false;   // report view: a check box before each row
    bool gridLines = false;
    bool rowSelect = false;    // the whole row shows the selection
    ImageList* smallImages = nullptr;   // report view pictures; owned by the caller
    bool multiSelect = false;
    bool hideSelection = true;      // false: the selection stays visible without focus
    Color color = clWindow;
    ImageList* largeImages = nullptr;   // owned by the caller; the list only shows it
};

class ListView : public Control {
public:
    ListView() = default;
    void Create(Control& parent, const ListViewSpec& init);

    int Count() const;
    // Adds an item at the end; answers its index. The sub-items fill the
    // report view's further columns in order.
    int AddItem(const std::wstring& caption, int imageIndex, const std::vector<std::wstring>& subItems = {});
    void Clear();
    std::wstring ItemCaption(int index) const;
    // The text of column `column` of a row (0: the caption).
    std::wstring ItemText(int index, int column) const;
    void SetItemText(int index, int column, const std::wstring& text);
    int ItemImage(int index) const;

    // Report view columns, left to right.
    void AddColumn(const std::wstring& caption, int width);
    int ColumnCount() const;
    std::wstring ColumnCaption(int column) const;
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    // The width that shows the column's caption whole in the header's font.
    int ColumnCaptionWidth(int column) const;
    // Widens a column that cuts its caption (a narrower one stays as it is).
    void FitColumnToCaption(int column);

    // A row's check box (with checkBoxes).
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    // The first selected item, -1 when none is.
    int SelectedIndex() const;

    // Screen updates stop between BeginUpdate and the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    void SetColor(Color color);

    std::function<void()> OnDblClick;
    // Something of an item changed (its check box, selection or text), after
    // the change; raised before OnSelectItem for the same change.
    std::function<void(int index)> OnChange;
    // An item's selection changed: its index (-1: every item at once) and
    // whether it is now selected.
    std::function<void(int index, bool selected)> OnSelectItem;

protected:
    bool Reflect(Message& m) override;

private:
    // Sets the state bits of `mask` of a row.
    void SetState(int index, UINT state, UINT mask);
    int updating_ = 0;
};

// The list stops redrawing while this lives, and redraws again on every way
// out, also when filling it raises.
class ListViewUpdateLock {
public:
    explicit ListViewUpdateLock(ListView& list) : list_(list) { list_.BeginUpdate(); }
    ~ListViewUpdateLock() { list_.EndUpdate(); }
    ListViewUpdateLock(const ListViewUpdateLock&) = delete;
    ListViewUpdateLock& operator=(const ListViewUpdateLock&) = delete;

private:
    ListView& list_;
};

} // namespace classlib
