// A list box over the system's LISTBOX class: its lines, the selected line and
// OnClick, which follows every change of the selection, the user's and the
// code's (once, when the index really changes). Derived lists (owner-drawn
// ones) pass extra LBS_ styles to Create and handle WM_DRAWITEM and
// WM_MEASUREITEM in Reflect.
#pragma once

#include "classlib/Control.h"

#include <functional>
#include <string>

namespace classlib {

class ListBox : public Control {
public:
    ListBox() = default;
    ListBox(Control& parent, const ControlSpec& init) { Create(parent, init); }
    void Create(Control& parent, const ControlSpec& init, DWORD extraStyle = 0);

    int ItemCount() const;
    std::wstring Item(int index) const;
    int AddItem(const std::wstring& text);
    void InsertItem(int index, const std::wstring& text);
    void DeleteItem(int index);
    void ClearItems();

    int ItemIndex() const;
    void SetItemIndex(int index);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    bool Reflect(Message& m) override;
};

} // namespace classlib
