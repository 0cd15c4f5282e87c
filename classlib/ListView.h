// A list view in large-icon view: items with a caption and a picture of a
// shared image list, selection of one or several items, automatic arrangement.
#pragma once

#include "classlib/Control.h"
#include "classlib/ImageList.h"

#include <functional>
#include <string>

namespace classlib {

struct ListViewSpec {
    Align align = Align::Client;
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
    // Adds an item at the end; answers its index.
    int AddItem(const std::wstring& caption, int imageIndex);
    void Clear();
    std::wstring ItemCaption(int index) const;
    int ItemImage(int index) const;

    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;

    // Screen updates stop between BeginUpdate and the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    void SetColor(Color color);

    std::function<void()> OnDblClick;
    // An item's selection changed: its index (-1: every item at once) and
    // whether it is now selected.
    std::function<void(int index, bool selected)> OnSelectItem;

protected:
    bool Reflect(Message& m) override;

private:
    int updating_ = 0;
};

} // namespace classlib
