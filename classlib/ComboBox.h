// A combo box over the system's COMBOBOX class: a drop-down list with an edit
// field (or without one), its items, text and item index. OnChange follows
// every edit of the text and every pick of an item (the picked item is in the
// text when the handler runs), every fill of the text that the system makes
// itself when the list opens or closes, and every change of text or index
// made from code, once, when the value really changes.
#pragma once

#include "classlib/Control.h"

#include <functional>
#include <string>

namespace classlib {

enum class ComboStyle { DropDown, DropDownList };

class ComboBox : public Control {
public:
    ComboBox() = default;
    ComboBox(Control& parent, const ControlSpec& init, ComboStyle style = ComboStyle::DropDown)
    {
        Create(parent, init, style);
    }
    void Create(Control& parent, const ControlSpec& init, ComboStyle style = ComboStyle::DropDown);

    void SetText(const std::wstring& text) override;

    int ItemCount() const;
    std::wstring Item(int index) const;
    int AddItem(const std::wstring& text);
    void InsertItem(int index, const std::wstring& text);
    void DeleteItem(int index);
    void ClearItems();
    // The first item equal to text without regard to letter case, or -1.
    int IndexOf(const std::wstring& text) const;

    int ItemIndex() const;
    void SetItemIndex(int index);
    bool DroppedDown() const;
    // How many items the open list shows before it scrolls.
    void SetDropDownCount(int count) { dropDownCount_ = count; }

    std::function<void()> OnChange;

protected:
    LRESULT WndProc(Message& m) override;
    bool Reflect(Message& m) override;
    bool WantsKey(HWND window, WORD key) override;
    void PlaceWindow(int left, int top, int width, int height) override;

private:
    void Changed();
    // Raises OnChange when the text is no longer the one the handler last
    // saw. The system fills the edit field with an item of the list, and
    // tells nobody, when the list opens (the item that begins with the text)
    // and when it closes (the item chosen in it).
    void FollowText();
    std::wstring seenText_;
    ComboStyle style_ = ComboStyle::DropDown;
    int dropDownCount_ = 8;
    bool settingText_ = false;
};

} // namespace classlib
