#include "kovrin/components/FolderDialog.h"

#include <shlobj.h>

#include <memory>
#include <vector>

namespace FolderDialog {

namespace {

struct ItemFree {
    void operator()(ITEMIDLIST* item) const { CoTaskMemFree(item); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, ItemFree>;

// Selects the folder in `data` (a path) as soon as the dialog is up.
int CALLBACK BrowseCallback(HWND dialog, UINT msg, LPARAM, LPARAM data)
{
    if (msg == BFFM_INITIALIZED)
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

// The item's file-system path, whole also where it is longer than MAX_PATH;
// empty when the item has none.
std::wstring PathOf(PCIDLIST_ABSOLUTE item)
{
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    if (SHGetPathFromIDListW(item, buffer.data()))
        return buffer.data();
    buffer.assign(32768, L'\0');
    if (SHGetPathFromIDListEx(item, buffer.data(), static_cast<DWORD>(buffer.size()), GPFIDL_DEFAULT))
        return buffer.data();
    return {};
}

} // namespace

bool TFolderDlg::Execute()
{
    BROWSEINFOW info{};
    info.hwndOwner = owner_ ? owner_->Handle() : nullptr;
    info.lpszTitle = Title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    if (!Root.empty()) {
        info.lpfn = BrowseCallback;
        info.lParam = reinterpret_cast<LPARAM>(Root.c_str());
    }
    ItemList item(SHBrowseForFolderW(&info));
    FolderName = item ? PathOf(item.get()) : std::wstring();
    // A folder without a path cannot be used: the same as no choice.
    return !FolderName.empty();
}

} // namespace FolderDialog
