// Menus: a main menu on a form's menu bar, and menu items with captions,
// check marks, radio items in groups, enabled and visible states, shortcuts
// (shown after the caption and working while the form or one of its controls
// has the focus), sub-menus and pictures. Items are members of the form,
// created under their parent item as controls are:
//     MNFile.Create(MainMenu.Items, {.caption = L"ファイル(&A)"});
//     MNNew.Create(MNFile, {.caption = L"新規作成(&N)", .shortCut = scCtrl | 'N'});
//     MNNew.OnClick = [this] { TBNewClick(); };
// A disabled or hidden item does nothing, by click or by shortcut. An item
// with sub-items raises its OnClick when its sub-menu opens, so a handler can
// set the sub-items' states first.
#pragma once

#include "classlib/ShortCut.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace classlib {

struct MenuItemSpec {
    std::wstring caption;   // "-": a separator
    TShortCut shortCut = scNone;
    bool checked = false;
    bool radioItem = false;   // checking it unchecks the siblings of its group
    int groupIndex = 0;
    bool enabled = true;
    bool visible = true;
};

class MenuItem {
public:
    MenuItem() = default;
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // Adds this item at the end of the parent's sub-items.
    void Create(MenuItem& parent, const MenuItemSpec& init);

    MenuItem* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(items_.size()); }
    MenuItem& Item(int index) const { return *items_[static_cast<size_t>(index)]; }
    // The sub-menu's handle, once the item has sub-items.
    HMENU Handle() const { return handle_; }
    UINT CommandId() const { return id_; }

    std::wstring Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut shortCut);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool RadioItem() const { return radioItem_; }
    int GroupIndex() const { return groupIndex_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool IsSeparator() const { return caption_ == L"-"; }
    // The picture beside the caption: a copy of the bitmap (nullptr: none).
    void SetBitmap(HBITMAP bitmap);
    bool HasBitmap() const { return bitmap_ != nullptr; }

    int Tag = 0;
    std::function<void()> OnClick;

    // Does what the user's choice does: OnClick, for an enabled item only.
    void Click();

    // The item a menu message names, or nullptr.
    static MenuItem* FromCommand(UINT id);
    static MenuItem* FromHandle(HMENU menu);
    // The usable (enabled, visible) item below this one with the shortcut.
    MenuItem* FindShortCut(TShortCut shortCut);
    // Clicks the item FindShortCut finds; false when there is none.
    bool ClickShortCut(TShortCut shortCut);

protected:
    // The top of a menu: a menu bar or a pop-up menu of its own.
    explicit MenuItem(bool menuBar);
    void SetBarWindow(HWND window) { barWindow_ = window; }

private:
    friend class MainMenu;
    HMENU EnsureHandle();
    void Rebuild();
    void Changed();
    void ChangedInPlace();
    std::wstring ShownCaption() const;

    MenuItem* parent_ = nullptr;
    std::vector<MenuItem*> items_;
    HMENU handle_ = nullptr;
    bool menuBar_ = false;
    HWND barWindow_ = nullptr;
    UINT id_ = 0;
    std::wstring caption_;
    TShortCut shortCut_ = scNone;
    bool checked_ = false;
    bool radioItem_ = false;
    int groupIndex_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    HBITMAP bitmap_ = nullptr;
};

// The items of a form's menu bar. Form::SetMenu puts it on the form.
class MainMenu {
public:
    MainMenu();
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    struct Root : MenuItem {
        Root() : MenuItem(true) {}
        using MenuItem::SetBarWindow;
    };
    Root Items;
    HMENU Handle() const { return Items.Handle(); }
    // Clicks the usable item with this shortcut; false when there is none.
    bool IsShortCut(TShortCut shortCut);
    // Called by Form::SetMenu.
    void AttachTo(HWND form);

private:
    HWND form_ = nullptr;
};

} // namespace classlib
