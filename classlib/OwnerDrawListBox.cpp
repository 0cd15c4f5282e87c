/*
 * Wraps a system LISTBOX whose fixed-height lines keep their strings, with the item methods as
 * thin LB_ messages to the handle. Reflect answers the reflected WM_MEASUREITEM with the stored
 * height. For WM_DRAWITEM it fills the line's background, sets the text colour and the state bits,
 * then hands the line to OnDrawItem. A selection change raises OnClick, and all other messages go
 * on to Control::Reflect.
 */
#include "classlib/OwnerDrawListBox.h"

#include <vector>

namespace classlib {

void OwnerDrawListBox::Create(Control& parent, const ControlSpec& init, int itemHeight)
{
    itemHeight_ = itemHeight;
    CreateChild(parent, init,
                {.className = L"LISTBOX",
                 .style = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                          WS_HSCROLL,
                 .exStyle = WS_EX_CLIENTEDGE});
    // WM_MEASUREITEM may come before the object is known; set the height again.
    SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, itemHeight_);
}

int OwnerDrawListBox::Count() const
{
    return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
}

void OwnerDrawListBox::Clear()
{
    SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}

int OwnerDrawListBox::Add(const std::wstring& text)
{
    return static_cast<int>(SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring OwnerDrawListBox::Item(int index) const
{
    LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // An index out of range gives LB_ERR and so an empty text.
    if (length == LB_ERR)
        return {};
    // One more element holds the NUL that LB_GETTEXT writes: a length of 5 needs 6.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

int OwnerDrawListBox::ItemIndex() const
{
    return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}

void OwnerDrawListBox::SetItemIndex(int index)
{
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool OwnerDrawListBox::Reflect(Message& m)
{
    switch (m.msg) {
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(m.lParam)->itemHeight = static_cast<UINT>(itemHeight_);
        m.result = TRUE;
        return true;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.lParam);
        // An empty list can still send a draw message with itemID -1; there is no line to paint,
        // so the message is only answered.
        if (item->itemID == static_cast<UINT>(-1)) {
            m.result = TRUE;
            return true;
        }
        bool selected = (item->itemState & ODS_SELECTED) != 0;
        unsigned state = 0;
        if (selected)
            state |= odSelected;
        if (item->itemState & ODS_FOCUS)
            state |= odFocused;
        if (item->itemState & ODS_DISABLED)
            state |= odDisabled;
        // The selected line takes the highlight brush. Otherwise, or when that brush is missing,
        // Control::Reflect is asked for its WM_CTLCOLORLISTBOX answer, as if the list had asked
        // for its colours.
        HBRUSH brush = selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : nullptr;
        if (!brush) {
            // The list's own colour for the other lines.
            Message colour{m.hwnd, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(item->hDC),
                           reinterpret_cast<LPARAM>(Handle())};
            Control::Reflect(colour);
            brush = reinterpret_cast<HBRUSH>(colour.result);
        }
        FillRect(item->hDC, &item->rcItem, brush);
        SetBkMode(item->hDC, TRANSPARENT);
        SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // A selected, focused line gets state odSelected | odFocused = 3.
        if (OnDrawItem)
            OnDrawItem(static_cast<int>(item->itemID), item->hDC, item->rcItem, state);
        m.result = TRUE;
        return true;
    }
    case WM_COMMAND:
        // Only a selection change is taken here; other notifications go on to Control::Reflect.
        if (HIWORD(m.wParam) == LBN_SELCHANGE) {
            if (OnClick)
                OnClick();
            m.result = 0;
            return true;
        }
        break;
    default:
        break;
    }
    return Control::Reflect(m);
}

} // namespace classlib
