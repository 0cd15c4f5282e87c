#include "classlib/ListView.h"

#include <commctrl.h>

#include <vector>

namespace classlib {

void ListView::Create(Control& parent, const ListViewSpec& init)
{
    DWORD style = LVS_ICON | LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS | WS_TABSTOP;
    if (!init.multiSelect)
        style |= LVS_SINGLESEL;
    if (!init.hideSelection)
        style |= LVS_SHOWSELALWAYS;
    CreateChild(parent, {.align = init.align}, {.className = WC_LISTVIEWW, .style = style, .exStyle = WS_EX_CLIENTEDGE});
    SetTabStop(true);
    if (init.largeImages)
        ListView_SetImageList(Handle(), init.largeImages->Handle(), LVSIL_NORMAL);
    SetColor(init.color);
}

void ListView::SetColor(Color color)
{
    Control::SetColor(color);
    const COLORREF rgb = ColorToRGB(color);
    ListView_SetBkColor(Handle(), rgb);
    ListView_SetTextBkColor(Handle(), rgb);
}

int ListView::Count() const
{
    return ListView_GetItemCount(Handle());
}

int ListView::AddItem(const std::wstring& caption, int imageIndex)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = Count();
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    item.iImage = imageIndex;
    return static_cast<int>(SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListView::Clear()
{
    ListView_DeleteAllItems(Handle());
}

std::wstring ListView::ItemCaption(int index) const
{
    std::vector<wchar_t> buffer(1024, L'\0');
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return buffer.data();
}

int ListView::ItemImage(int index) const
{
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    if (!SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return -1;
    return item.iImage;
}

bool ListView::Selected(int index) const
{
    return ListView_GetItemState(Handle(), index, LVIS_SELECTED) != 0;
}

void ListView::SetSelected(int index, bool selected)
{
    ListView_SetItemState(Handle(), index, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

int ListView::SelCount() const
{
    return static_cast<int>(ListView_GetSelectedCount(Handle()));
}

void ListView::BeginUpdate()
{
    if (updating_++ == 0)
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void ListView::EndUpdate()
{
    if (updating_ > 0 && --updating_ == 0) {
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        Invalidate();
    }
}

bool ListView::Reflect(Message& m)
{
    if (m.msg != WM_NOTIFY)
        return Control::Reflect(m);
    const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(m.lParam);
        const bool wasSelected = (change->uOldState & LVIS_SELECTED) != 0;
        const bool isSelected = (change->uNewState & LVIS_SELECTED) != 0;
        if ((change->uChanged & LVIF_STATE) && wasSelected != isSelected && OnSelectItem)
            OnSelectItem(change->iItem, isSelected);
        return false;
    }
    case NM_DBLCLK:
        if (OnDblClick)
            OnDblClick();
        return false;
    default:
        return false;
    }
}

} // namespace classlib
