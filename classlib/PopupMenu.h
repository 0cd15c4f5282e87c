// A pop-up menu: shown at a point of the screen (or by a control it belongs
// to, on a right click or the menu key), it runs the chosen item's OnClick
// after the menu has closed. Its items' shortcuts work while the control it
// belongs to, or one inside it, has the focus.
#pragma once

#include "classlib/Menu.h"

namespace classlib {

class PopupMenu {
public:
    PopupMenu() = default;
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    struct Root : MenuItem {
        Root() : MenuItem(false) {}
    };
    Root Items;
    HMENU Handle() const { return Items.Handle(); }

    // Shows the menu with its top-left corner at the screen point and waits
    // until it closes; `owner` gets the menu's messages (nullptr: the active
    // window). Answers the chosen item, nullptr when none was chosen.
    MenuItem* Popup(int x, int y, HWND owner = nullptr);
    // Clicks the usable item with this shortcut; false when there is none.
    bool IsShortCut(TShortCut shortCut);

    // Raised before the menu shows, so a handler can set the items' states.
    std::function<void()> OnPopup;
};

} // namespace classlib
