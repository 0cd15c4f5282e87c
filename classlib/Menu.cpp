/*
 * Mirrors a tree of menu items onto Win32 menu handles and routes commands and shortcut keys back
 * to the items. Each item gets a command id registered in a process-wide map, so a WM_COMMAND id
 * (FromCommand) or a menu handle (FromHandle) leads back to its item. A change to an item is
 * pushed to the native menu either by rebuilding its parent's whole menu (Rebuild) or by resetting
 * its one entry (ChangedInPlace). MainMenu ties the root item to a window's menu bar and hands key
 * presses to the first matching visible, enabled item.
 */
#include "classlib/Menu.h"

#include <algorithm>
#include <unordered_map>

namespace classlib {

namespace {

// Every item by its command id; items live on the user-interface thread.
std::unordered_map<UINT, MenuItem*>& Commands()
{
    // Allocated once and never freed, so the map stays usable for any item destructor that runs
    // during program exit.
    static auto* commands = new std::unordered_map<UINT, MenuItem*>;
    return *commands;
}

// Menu command ids share WM_COMMAND's 16 bits with nothing else of a form:
// controls report with their window in lParam, menus with none.
UINT NewCommandId(MenuItem* item)
{
    static UINT next = 0x1000;
    for (;;) {
        const UINT id = next;
        // Ids run from 0x1000 to 0xFFF0, then wrap: handing out 0xFFF0 sets next back to 0x1000.
        next = next >= 0xFFF0 ? 0x1000 : next + 1;
        // emplace fails for an id still held by a live item, so the loop moves on to the next one.
        if (Commands().emplace(id, item).second)
            return id;
    }
}

} // namespace

MenuItem::MenuItem(bool menuBar) : menuBar_(menuBar)
{
    EnsureHandle();
}

MenuItem::~MenuItem()
{
    // Children outlive this item; clearing parent_ keeps their later destructors from touching it.
    for (MenuItem* child : items_)
        child->parent_ = nullptr;
    if (parent_) {
        auto& siblings = parent_->items_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // Removes this item's entry from the parent's native menu.
        parent_->Rebuild();
    }
    if (handle_) {
        // Detach the sub-menus first: they belong to their own items.
        while (GetMenuItemCount(handle_) > 0)
            RemoveMenu(handle_, 0, MF_BYPOSITION);
        // Runs only after the loop has detached every entry, so no sub-menu handle is destroyed
        // along with this one.
        DestroyMenu(handle_);
    }
    // The bitmap is this item's own copy, made in SetBitmap.
    if (bitmap_)
        DeleteObject(bitmap_);
    if (id_)
        Commands().erase(id_);
}

void MenuItem::Create(MenuItem& parent, const MenuItemSpec& init)
{
    caption_ = init.caption;
    shortCut_ = init.shortCut;
    checked_ = init.checked;
    radioItem_ = init.radioItem;
    groupIndex_ = init.groupIndex;
    enabled_ = init.enabled;
    visible_ = init.visible;
    // The id is registered before Rebuild runs, so the new entry is inserted with it.
    id_ = NewCommandId(this);
    parent_ = &parent;
    const bool firstChild = parent.items_.empty();
    parent.items_.push_back(this);
    parent.EnsureHandle();
    parent.Rebuild();
    // The parent has just become a sub-menu: its own entry must say so.
    if (firstChild && parent.parent_)
        parent.parent_->Rebuild();
}

HMENU MenuItem::EnsureHandle()
{
    if (!handle_)
        handle_ = menuBar_ ? CreateMenu() : CreatePopupMenu();
    return handle_;
}

std::wstring MenuItem::ShownCaption() const
{
    std::wstring shown = caption_;
    const std::wstring keys = ShortCutToText(shortCut_);
    if (!keys.empty())
        shown += L"\t" + keys;
    return shown;
}

void MenuItem::Rebuild()
{
    if (!handle_)
        return;
    while (GetMenuItemCount(handle_) > 0)
        RemoveMenu(handle_, 0, MF_BYPOSITION);
    UINT position = 0;
    for (MenuItem* child : items_) {
        if (!child->visible_)
            continue;
        const std::wstring text = child->ShownCaption();
        MENUITEMINFOW info{sizeof info};
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        info.wID = child->id_;
        // An item's popup is attached only once it has items; a childless item is a plain command
        // even though it holds a handle.
        info.hSubMenu = child->items_.empty() ? nullptr : child->handle_;
        if (child->IsSeparator()) {
            info.fType = MFT_SEPARATOR;
        } else {
            info.fMask |= MIIM_STRING | MIIM_BITMAP;
            info.fType = child->radioItem_ ? MFT_RADIOCHECK : MFT_STRING;
            info.fState = (child->enabled_ ? MFS_ENABLED : MFS_DISABLED) | (child->checked_ ? MFS_CHECKED : 0);
            info.dwTypeData = const_cast<wchar_t*>(text.c_str());
            info.hbmpItem = child->bitmap_;
        }
        InsertMenuItemW(handle_, position++, TRUE, &info);
    }
    // A menu bar shows no change until it is redrawn.
    if (barWindow_ && IsWindow(barWindow_))
        DrawMenuBar(barWindow_);
}

void MenuItem::Changed()
{
    if (parent_)
        parent_->Rebuild();
}

// A change of the item's own text or state: its one entry is set anew
// instead of the whole menu being built again.
void MenuItem::ChangedInPlace()
{
    // A hidden item has no entry to set, and a separator's type is not set here, so these take the
    // full rebuild.
    if (!parent_ || !parent_->handle_ || !visible_ || IsSeparator()) {
        Changed();
        return;
    }
    const std::wstring text = ShownCaption();
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_STRING | MIIM_STATE;
    info.fState = (enabled_ ? MFS_ENABLED : MFS_DISABLED) | (checked_ ? MFS_CHECKED : 0);
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    // FALSE looks the entry up by command id; if no entry has it, the whole menu is rebuilt.
    if (!SetMenuItemInfoW(parent_->handle_, id_, FALSE, &info)) {
        Changed();
        return;
    }
    if (parent_->barWindow_ && IsWindow(parent_->barWindow_))
        DrawMenuBar(parent_->barWindow_);
}

void MenuItem::SetCaption(const std::wstring& caption)
{
    if (caption == caption_)
        return;
    const bool wasSeparator = IsSeparator();
    caption_ = caption;
    // Becoming or ceasing to be a separator changes the entry's type, which ChangedInPlace does
    // not set.
    if (wasSeparator || IsSeparator())
        Changed();
    else
        ChangedInPlace();
}

void MenuItem::SetShortCut(TShortCut shortCut)
{
    shortCut_ = shortCut;
    Changed();
}

void MenuItem::SetChecked(bool checked)
{
    // Checking a radio item unchecks its siblings with the same groupIndex; unchecking leaves them
    // as they are.
    if (checked && radioItem_ && parent_) {
        for (MenuItem* sibling : parent_->items_) {
            if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
                sibling->checked_ = false;
        }
    }
    checked_ = checked;
    Changed();
}

void MenuItem::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    ChangedInPlace();
}

void MenuItem::SetVisible(bool visible)
{
    visible_ = visible;
    Changed();
}

void MenuItem::SetBitmap(HBITMAP bitmap)
{
    if (bitmap_)
        DeleteObject(bitmap_);
    // Stores a copy at the same size, so the caller keeps ownership of the bitmap it passed.
    bitmap_ = bitmap ? static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0)) : nullptr;
    Changed();
}

void MenuItem::Click()
{
    if (enabled_ && OnClick)
        OnClick();
}

MenuItem* MenuItem::FromCommand(UINT id)
{
    auto it = Commands().find(id);
    return it == Commands().end() ? nullptr : it->second;
}

MenuItem* MenuItem::FromHandle(HMENU menu)
{
    if (!menu)
        return nullptr;
    // A linear scan of every registered item.
    for (auto& [id, item] : Commands()) {
        if (item->handle_ == menu)
            return item;
    }
    return nullptr;
}

MenuItem* MenuItem::FindShortCut(TShortCut shortCut)
{
    if (shortCut == scNone)
        return nullptr;
    for (MenuItem* child : items_) {
        // A hidden or disabled item is skipped together with all its sub-items.
        if (!child->visible_ || !child->enabled_)
            continue;
        if (child->shortCut_ == shortCut)
            return child;
        if (MenuItem* found = child->FindShortCut(shortCut))
            return found;
    }
    return nullptr;
}

bool MenuItem::ClickShortCut(TShortCut shortCut)
{
    MenuItem* item = FindShortCut(shortCut);
    if (!item)
        return false;
    item->Click();
    return true;
}

MainMenu::MainMenu() = default;

MainMenu::~MainMenu()
{
    // A window destroys the menu it shows; ours goes with its items instead.
    if (form_ && IsWindow(form_) && GetMenu(form_) == Handle())
        SetMenu(form_, nullptr);
}

void MainMenu::AttachTo(HWND form)
{
    form_ = form;
    // Lets Rebuild and ChangedInPlace redraw this window's menu bar.
    Items.SetBarWindow(form);
}

// True means a matching item was found and clicked, so the key is used up.
bool MainMenu::IsShortCut(TShortCut shortCut) { return Items.ClickShortCut(shortCut); }

} // namespace classlib
