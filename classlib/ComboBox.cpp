#include "classlib/ComboBox.h"

namespace classlib {

void ComboBox::Create(Control& parent, const ControlSpec& init, ComboStyle style)
{
    SetTabStop(true);
    SetColor(clWindow);
    style_ = style;
    DWORD kind = style == ComboStyle::DropDown ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST;
    CreateChild(parent, init, {.className = L"COMBOBOX", .style = kind | WS_VSCROLL | WS_TABSTOP});
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(Handle(), &info) && info.hwndItem && info.hwndItem != Handle())
        AttachInnerWindow(info.hwndItem);   // keys typed into the edit field come to us too
}

void ComboBox::PlaceWindow(int left, int top, int width, int height)
{
    // The window's height includes the open list; the closed box keeps the
    // height its font gives it.
    int itemHeight = Handle() ? static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0)) : 16;
    Control::PlaceWindow(left, top, width, height + dropDownCount_ * itemHeight + 2);
}

void ComboBox::Changed()
{
    seenText_ = Text();
    if (OnChange)
        OnChange();
}

void ComboBox::SetText(const std::wstring& text)
{
    if (!Handle() || Text() == text)
        return;
    if (style_ == ComboStyle::DropDownList) {
        // Without an edit field the text can only be one of the items.
        SetItemIndex(IndexOf(text));
        return;
    }
    settingText_ = true;
    SetWindowTextW(Handle(), text.c_str());
    settingText_ = false;
    Changed();
}

int ComboBox::ItemCount() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

std::wstring ComboBox::Item(int index) const
{
    LRESULT n = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == CB_ERR)
        return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

int ComboBox::AddItem(const std::wstring& text)
{
    return static_cast<int>(SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void ComboBox::InsertItem(int index, const std::wstring& text)
{
    SendMessageW(Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void ComboBox::DeleteItem(int index) { SendMessageW(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void ComboBox::ClearItems() { SendMessageW(Handle(), CB_RESETCONTENT, 0, 0); }

int ComboBox::IndexOf(const std::wstring& text) const
{
    LRESULT i = SendMessageW(Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(text.c_str()));
    return i == CB_ERR ? -1 : static_cast<int>(i);
}

int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

void ComboBox::SetItemIndex(int index)
{
    if (index < 0 || index >= ItemCount())
        index = -1;
    if (index == ItemIndex())
        return;
    settingText_ = true;
    SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    settingText_ = false;
    Changed();
}

void ComboBox::FollowText()
{
    if (!settingText_ && Text() != seenText_)
        Changed();
}

bool ComboBox::DroppedDown() const { return SendMessageW(Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }

bool ComboBox::WantsKey(HWND window, WORD key)
{
    if ((key == VK_RETURN || key == VK_ESCAPE) && DroppedDown())
        return true;
    return Control::WantsKey(window, key);
}

LRESULT ComboBox::WndProc(Message& m)
{
    if (m.msg != WM_SETTEXT || m.hwnd == Handle())
        return Control::WndProc(m);
    // The edit field's text is being set: by us (settingText_), or by the
    // system filling in a list item without any notification.
    LRESULT result = Control::WndProc(m);
    FollowText();
    return result;
}

bool ComboBox::Reflect(Message& m)
{
    if (m.msg != WM_COMMAND)
        return Control::Reflect(m);
    switch (HIWORD(m.wParam)) {
    case CBN_EDITCHANGE:
        if (!settingText_)
            Changed();
        return true;
    case CBN_SELCHANGE:
        if (!settingText_) {
            // The system puts the picked item into the edit field only after
            // this notification; the handler must already see it there.
            int index = ItemIndex();
            if (index >= 0) {
                settingText_ = true;
                SetWindowTextW(Handle(), Item(index).c_str());
                settingText_ = false;
            }
            Changed();
        }
        return true;
    case CBN_SELENDOK:
    case CBN_SELENDCANCEL:
    case CBN_CLOSEUP:
        // A second look as the list closes, whatever way the item chosen in
        // it came into the field.
        FollowText();
        return true;
    default:
        return false;
    }
}

} // namespace classlib
