/*
 * Wraps a LISTBOX child window: item calls become LB_ messages, and selection changes raise
 * OnClick. OnClick fires for the user's changes through Reflect, and for the code's changes
 * through SetItemIndex, but only when the index actually changes.
 */
#include "classlib/ListBox.h"

namespace classlib {

void ListBox::Create(Control& parent, const ControlSpec& init, DWORD extraStyle)
{
    SetTabStop(true);
    SetColor(clWindow);
    CreateChild(parent, init,
                {.className = L"LISTBOX",
                 .style = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP | extraStyle,
                 .exStyle = WS_EX_CLIENTEDGE});
}

int ListBox::ItemCount() const { return static_cast<int>(SendToNative(LB_GETCOUNT, 0, 0)); }

std::wstring ListBox::Item(int index) const
{
    // LB_ERR comes back for an index outside the list; an empty string is returned then.
    LRESULT n = SendToNative(LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == LB_ERR)
        return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    n = SendToNative(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    // A failed LB_GETTEXT returns a negative value, which yields an empty string.
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

int ListBox::AddItem(const std::wstring& text)
{
    return static_cast<int>(SendToNative(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void ListBox::InsertItem(int index, const std::wstring& text)
{
    SendToNative(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void ListBox::DeleteItem(int index) { SendToNative(LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void ListBox::ClearItems() { SendToNative(LB_RESETCONTENT, 0, 0); }

// Returns LB_ERR, which is -1, when no line is selected.
int ListBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), LB_GETCURSEL, 0, 0)); }

void ListBox::SetItemIndex(int index)
{
    // Any out-of-range index, including one on an empty list, clears the selection rather than
    // failing.
    if (index < 0 || index >= ItemCount())
        index = -1;
    if (index == ItemIndex())
        return;
    // The control sends no LBN_SELCHANGE for a selection set by code, so OnClick is raised here by
    // hand.
    SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (OnClick)
        OnClick();
}

bool ListBox::Reflect(Message& m)
{
    if (m.msg == WM_COMMAND) {
        if (HIWORD(m.wParam) == LBN_SELCHANGE && OnClick)
            OnClick();
        else if (HIWORD(m.wParam) == LBN_DBLCLK && OnDblClick)
            OnDblClick();
        // Every WM_COMMAND from the list counts as handled, whatever its notification.
        return true;
    }
    return Control::Reflect(m);
}

} // namespace classlib
