/*
 * Wraps a common-controls list view in icon or report view. Create builds the window and then
 * applies the image lists, extended styles and colour. Row, column and state calls become LVM_
 * messages. Reflect turns LVN_ITEMCHANGED and NM_DBLCLK notices into the On callbacks. BeginUpdate
 * and EndUpdate nest through a counter, and only the outermost pair stops and restores redrawing.
 */
#include "classlib/ListView.h"

#include "classlib/TextMeasure.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace classlib {

void ListView::Create(Control& parent, const ListViewSpec& init)
{
    // LVS_SHAREIMAGELISTS keeps the list from destroying the caller's image lists when it is
    // destroyed.
    DWORD style = LVS_SHAREIMAGELISTS | WS_TABSTOP;
    // A report view's headers only show; clicking them sorts nothing.
    style |= init.view == ViewStyle::Report ? LVS_REPORT | LVS_NOSORTHEADER : LVS_ICON | LVS_AUTOARRANGE;
    if (!init.multiSelect)
        style |= LVS_SINGLESEL;
    if (!init.hideSelection)
        style |= LVS_SHOWSELALWAYS;
    // Only the alignment from the spec reaches CreateChild; the tab stop is set on the control
    // object after the window exists.
    CreateChild(parent, {.align = init.align}, {.className = WC_LISTVIEWW, .style = style, .exStyle = WS_EX_CLIENTEDGE});
    SetTabStop(true);
    if (init.largeImages)
        ListView_SetImageList(Handle(), init.largeImages->Handle(), LVSIL_NORMAL);
    if (init.smallImages)
        ListView_SetImageList(Handle(), init.smallImages->Handle(), LVSIL_SMALL);
    DWORD exStyle = 0;
    if (init.checkBoxes)
        exStyle |= LVS_EX_CHECKBOXES;
    if (init.gridLines)
        exStyle |= LVS_EX_GRIDLINES;
    if (init.rowSelect)
        exStyle |= LVS_EX_FULLROWSELECT;
    // Extended styles are sent only when at least one is asked for.
    if (exStyle)
        ListView_SetExtendedListViewStyle(Handle(), exStyle);
    SetColor(init.color);
}

void ListView::SetColor(Color color)
{
    Control::SetColor(color);
    // The background and the text background get the same colour, so item text shows no box of
    // another colour behind it.
    const COLORREF rgb = ColorToRGB(color);
    ListView_SetBkColor(Handle(), rgb);
    ListView_SetTextBkColor(Handle(), rgb);
}

int ListView::Count() const
{
    return static_cast<int>(SendToNative(LVM_GETITEMCOUNT, 0, 0));
}

int ListView::AddItem(const std::wstring& caption, int imageIndex, const std::vector<std::wstring>& subItems)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    // Any index past the last appends; asking for the count first would cost
    // a message per item.
    item.iItem = INT_MAX;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    item.iImage = imageIndex;
    const int index = static_cast<int>(SendToNative(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // On failure the negative result goes back to the caller, and no sub-items are set.
    if (index < 0)
        return index;
    for (size_t i = 0; i < subItems.size(); ++i)
        SetItemText(index, static_cast<int>(i) + 1, subItems[i]);
    return index;
}

void ListView::Clear()
{
    SendToNative(LVM_DELETEALLITEMS, 0, 0);
}

std::wstring ListView::ItemCaption(int index) const
{
    return ItemText(index, 0);
}

std::wstring ListView::ItemText(int index, int column) const
{
    // The list copies at most the buffer's size: grow until the text fits.
    for (size_t size = 256;; size *= 4) {
        std::vector<wchar_t> buffer(size, L'\0');
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        const auto n = static_cast<size_t>(
            SendToNative(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        // A text that fills the buffer may have been cut, so it is read again larger. At 65536
        // whatever fits is returned.
        if (n + 1 < size || size >= 65536)
            return std::wstring(buffer.data(), std::min(n, size - 1));
    }
}

void ListView::SetItemText(int index, int column, const std::wstring& text)
{
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendToNative(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void ListView::AddColumn(const std::wstring& caption, int width)
{
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    column.cx = width;
    // The new column goes after the last one and uses the next sub-item index.
    column.iSubItem = ColumnCount();
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(column.iSubItem), reinterpret_cast<LPARAM>(&column));
}

int ListView::ColumnCount() const
{
    auto header = reinterpret_cast<HWND>(SendToNative(LVM_GETHEADER, 0, 0));
    // Without a header window the list has no columns, so the count is 0.
    return header ? Header_GetItemCount(header) : 0;
}

std::wstring ListView::ColumnCaption(int column) const
{
    // Captions longer than 255 characters come back cut to that length.
    std::vector<wchar_t> buffer(256, L'\0');
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = buffer.data();
    info.cchTextMax = static_cast<int>(buffer.size());
    if (!SendMessageW(Handle(), LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)))
        return {};
    return buffer.data();
}

int ListView::ColumnWidth(int column) const
{
    return static_cast<int>(SendToNative(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void ListView::SetColumnWidth(int column, int width)
{
    // A width that stays spares the header's round of change notices.
    if (width >= 0 && ColumnWidth(column) == width)
        return;
    SendToNative(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
}

int ListView::ColumnCaptionWidth(int column) const
{
    HWND header = ListView_GetHeader(Handle());
    TextMeasure measure(header ? header : Handle());
    // The header keeps three edge widths free on both sides of a caption.
    return measure.Width(ColumnCaption(column)) + 2 * 3 * GetSystemMetrics(SM_CXEDGE);
}

void ListView::FitColumnToCaption(int column)
{
    const int needed = ColumnCaptionWidth(column);
    // Only widens; a column already wide enough keeps its width.
    if (ColumnWidth(column) < needed)
        SetColumnWidth(column, needed);
}

bool ListView::Checked(int index) const
{
    const auto state = static_cast<UINT>(SendToNative(LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
    // The state image index sits in bits 12 to 15 of the item state. Index 1 is the unticked box
    // and 2 is the ticked one.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;   // state picture 2: the ticked box
}

void ListView::SetChecked(int index, bool checked)
{
    // Goes through LVM_SETITEMSTATE, so the list raises LVN_ITEMCHANGED and OnChange fires just as
    // for a user's tick.
    SetState(index, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void ListView::SetState(int index, UINT state, UINT mask)
{
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    SendToNative(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int ListView::ItemImage(int index) const
{
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    // Returns -1 when the row does not exist.
    if (!SendToNative(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return -1;
    return item.iImage;
}

bool ListView::Selected(int index) const
{
    return (SendToNative(LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

void ListView::SetSelected(int index, bool selected)
{
    SetState(index, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

int ListView::SelCount() const
{
    return static_cast<int>(SendToNative(LVM_GETSELECTEDCOUNT, 0, 0));
}

int ListView::SelectedIndex() const
{
    // Starting from -1 searches from the first row; the result is -1 when no row is selected.
    return static_cast<int>(SendToNative(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void ListView::BeginUpdate()
{
    // Only the outermost call stops redrawing; nested calls just count.
    if (updating_++ == 0)
        SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void ListView::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the counter never goes negative.
    if (updating_ > 0 && --updating_ == 0) {
        // A hidden list needs no repaint, so redrawing is simply switched back on.
        if (!IsWindowVisible(Handle())) {
            SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
            return;
        }
        // The list sets its scroll bars for the new rows as its redraw comes
        // back, and each one set on the screen is drawn there at once, twice
        // over; off the screen they are only set, and the list with its
        // frame and header is painted once, afterwards.
        DefWindowProcW(Handle(), WM_SETREDRAW, FALSE, 0);
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        DefWindowProcW(Handle(), WM_SETREDRAW, TRUE, 0);
        // A single full repaint covers the client area, frame and children, header included.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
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
        if (OnChange)
            OnChange(change->iItem);
        // OnSelectItem fires only when the selected bit really flipped in a state change. Index -1
        // stands for all items.
        if ((change->uChanged & LVIF_STATE) && wasSelected != isSelected && OnSelectItem)
            OnSelectItem(change->iItem, isSelected);
        // Returning false leaves the default result of the notice in place.
        return false;
    }
    case LVN_DELETEALLITEMS:
        // Nothing here follows single rows' deletion: one notice for the
        // whole list, instead of one per row.
        m.result = TRUE;
        return true;
    case NM_DBLCLK:
        if (OnDblClick)
            OnDblClick();
        return false;
    default:
        return false;
    }
}

} // namespace classlib
