#include "classlib/PopupMenu.h"

#include "classlib/Application.h"

namespace classlib {

MenuItem* PopupMenu::Popup(int x, int y, HWND owner)
{
    if (OnPopup)
        OnPopup();
    if (!owner)
        owner = GetActiveWindow();
    if (!owner)
        owner = App().Handle();
    // The chosen command comes back here instead of as a message, so the
    // item's handler runs after the menu's own loop has ended.
    const UINT id = static_cast<UINT>(TrackPopupMenuEx(Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                                       x, y, owner, nullptr));
    MenuItem* item = id ? MenuItem::FromCommand(id) : nullptr;
    if (item)
        item->Click();
    return item;
}

bool PopupMenu::IsShortCut(TShortCut shortCut) { return Items.ClickShortCut(shortCut); }

} // namespace classlib
