// Menus: items reach their handlers by the menu's command and by their
// shortcuts (only while usable), show their captions with the shortcut's
// text, check marks and radio groups, hidden items leave the menu, a sub-menu
// that opens lets its item's handler prepare it; pop-up menus show at a point
// or from their control, chosen by the keys a user presses in the open menu.
#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "classlib/ListView.h"
#include "classlib/Menu.h"
#include "classlib/PopupMenu.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <future>
#include <string>
#include <vector>

using namespace classlib;

namespace {

class MenuForm : public Form {
public:
    // The menus, the pop-up menu and the two controls are all built before DoCreate and Show, so
    // each test starts with a shown window that is ready for messages.
    MenuForm() : Form({.caption = L"メニューテスト", .clientWidth = 400, .clientHeight = 200})
    {
        MNFile.Create(MainMenu.Items, {.caption = L"ファイル(&A)"});
        MNNew.Create(MNFile, {.caption = L"新規作成(&N)", .shortCut = static_cast<TShortCut>(scCtrl | 'N')});
        N1.Create(MNFile, {.caption = L"-"});
        MNHist.Create(MNFile, {.caption = L"履歴(&H)"});
        // All three History items start hidden, so MNHist's sub-menu has no items until one of
        // them is shown.
        for (MenuItem& item : History)
            item.Create(MNHist, {.caption = L"履歴", .visible = false});
        MNEdit.Create(MainMenu.Items, {.caption = L"編集(&B)"});
        MNDel.Create(MNEdit, {.caption = L"削除(&X)", .shortCut = VK_DELETE});
        MNAdd.Create(MNEdit, {.caption = L"追加(&A)", .shortCut = static_cast<TShortCut>(scCtrl | 'A')});
        MNNew.OnClick = [this] { clicks.push_back(L"new"); };
        MNDel.OnClick = [this] { clicks.push_back(L"del"); };
        MNAdd.OnClick = [this] { clicks.push_back(L"add"); };
        // MNHist holds a sub-menu, so its OnClick runs when that sub-menu opens. Showing
        // History[0] there takes the sub-menu from zero items to one.
        MNHist.OnClick = [this] { clicks.push_back(L"hist opens"); History[0].SetVisible(true); };
        SetMenu(&MainMenu);

        // Ctrl+Q belongs to the pop-up menu only. The shortcut tests expect it to fire while List
        // has the focus and not while Edit1 has it.
        PPAdd.Create(PPMenu.Items, {.caption = L"追加(&A)", .shortCut = static_cast<TShortCut>(scCtrl | 'Q')});
        PPSep.Create(PPMenu.Items, {.caption = L"-"});
        // PPMenu gets five items, but the hidden one is not placed in its handle. The handle
        // therefore holds four positions: add, separator, disabled item, edit.
        PPHidden.Create(PPMenu.Items, {.caption = L"隠れ", .visible = false});
        PPOff.Create(PPMenu.Items, {.caption = L"無効", .enabled = false});
        PPEdit.Create(PPMenu.Items, {.caption = L"修正(&P)"});
        PPAdd.OnClick = [this] { clicks.push_back(L"pp add"); };
        PPOff.OnClick = [this] { clicks.push_back(L"pp off"); };
        PPEdit.OnClick = [this] { clicks.push_back(L"pp edit"); };
        PPMenu.OnPopup = [this] { clicks.push_back(L"popup"); };

        List.Create(*this, {.align = Align::Client});
        // Attaching PPMenu to List makes WM_CONTEXTMENU on the list open it. Its shortcuts then
        // count while the list is focused.
        List.SetPopupMenu(&PPMenu);
        Edit1.Create(*this, {.height = 21, .align = Align::Top});
        DoCreate();
        Show();
    }
    classlib::MainMenu MainMenu;
    MenuItem MNFile, MNNew, N1, MNHist, MNEdit, MNDel, MNAdd;
    MenuItem History[3];
    PopupMenu PPMenu;
    MenuItem PPAdd, PPSep, PPHidden, PPOff, PPEdit;
    ListView List;
    Edit Edit1;
    // Each handler appends a tag here, so tests compare both which handlers ran and in what order.
    std::vector<std::wstring> clicks;
};

std::wstring MenuText(HMENU menu, int position)
{
    wchar_t text[256]{};
    // The buffer is zeroed first, so a failed lookup returns an empty string. Captions longer than
    // 255 characters come back cut short.
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return text;
}

// Holds Ctrl down in this thread's key state while it lives.
class CtrlHeld {
public:
    // The constructor copies the thread's current key state and sets the high bit for both Control
    // codes, which marks the key as down. Key messages handled afterwards on this thread then see
    // Ctrl as held.
    CtrlHeld()
    {
        GetKeyboardState(saved_);
        BYTE state[256];
        memcpy(state, saved_, sizeof state);
        state[VK_CONTROL] = 0x80;
        state[VK_LCONTROL] = 0x80;
        SetKeyboardState(state);
    }
    // The destructor restores the whole saved array, not just the Control entries.
    ~CtrlHeld() { SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

void Key(WORD key)
{
    // Sending goes straight to the focused window's procedure, bypassing the queue, so no WM_CHAR
    // is ever produced. Both messages carry an lParam of 0.
    SendMessageW(GetFocus(), WM_KEYDOWN, key, 0);
    SendMessageW(GetFocus(), WM_KEYUP, key, 0);
}

TEST(Menu, CommandsReachTheItemsThatAreUsable)
{
    MenuForm form;
    // The low word of wParam is the command id, and an lParam of 0 marks the command as coming
    // from a menu.
    SendMessageW(form.Handle(), WM_COMMAND, form.MNNew.CommandId(), 0);
    form.MNDel.SetEnabled(false);
    SendMessageW(form.Handle(), WM_COMMAND, form.MNDel.CommandId(), 0);
    form.MNDel.SetEnabled(true);
    SendMessageW(form.Handle(), WM_COMMAND, form.MNDel.CommandId(), 0);
    // Three commands produce two clicks: the one sent while MNDel was disabled is dropped.
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"new", L"del"}));
}

TEST(Menu, TheBarShowsCaptionsWithShortcutsAndKeepsTheClientSize)
{
    MenuForm form;
    // The menu bar takes its height from the window, not from the 200-pixel client area asked for.
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(GetMenu(form.Handle()), form.MainMenu.Handle());
    EXPECT_EQ(MenuText(form.MainMenu.Handle(), 1), L"編集(&B)");
    // The shortcut's text follows the caption after a tab.
    EXPECT_EQ(MenuText(form.MNFile.Handle(), 0), L"新規作成(&N)\tCtrl+N");
    EXPECT_EQ(MenuText(form.MNEdit.Handle(), 0), L"削除(&X)\tDel");
    // MNFile holds New, the separator and History, at positions 0, 1 and 2.
    EXPECT_EQ(GetMenuItemCount(form.MNFile.Handle()), 3);
    EXPECT_EQ(GetSubMenu(form.MNFile.Handle(), 2), form.MNHist.Handle());
    EXPECT_EQ(GetMenuState(form.MNEdit.Handle(), 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    form.MNAdd.SetEnabled(false);
    EXPECT_NE(GetMenuState(form.MNEdit.Handle(), 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    form.MNAdd.SetCaption(L"追加する(&A)");
    EXPECT_EQ(MenuText(form.MNEdit.Handle(), 1), L"追加する(&A)\tCtrl+A");
}

TEST(Menu, HiddenItemsLeaveTheMenuAndComeBackInTheirPlace)
{
    MenuForm form;
    EXPECT_EQ(GetMenuItemCount(form.MNHist.Handle()), 0);
    form.History[2].SetCaption(L"&2 c.kovrin");
    form.History[2].SetVisible(true);
    form.History[0].SetCaption(L"&0 a.kovrin");
    form.History[0].SetVisible(true);
    // History[1] stays hidden, so the count is two. History[2] was shown first yet sits after
    // History[0], so position follows creation order, not the order of showing.
    ASSERT_EQ(GetMenuItemCount(form.MNHist.Handle()), 2);
    EXPECT_EQ(MenuText(form.MNHist.Handle(), 0), L"&0 a.kovrin");
    EXPECT_EQ(MenuText(form.MNHist.Handle(), 1), L"&2 c.kovrin");
}

TEST(Menu, RadioItemsOfAGroupKeepOneCheckMark)
{
    MenuForm form;
    MenuItem modes[3];
    MenuItem other;
    // These items are appended after MNDel and MNAdd, so the modes take positions 2, 3 and 4, and
    // the other item takes 5.
    for (MenuItem& m : modes)
        m.Create(form.MNEdit, {.caption = L"モード", .radioItem = true, .groupIndex = 1});
    other.Create(form.MNEdit, {.caption = L"確認", .checked = true});
    modes[0].SetChecked(true);
    modes[2].SetChecked(true);
    EXPECT_FALSE(modes[0].Checked());
    EXPECT_TRUE(modes[2].Checked());
    EXPECT_TRUE(other.Checked()) << "a plain check item is no member of the group";
    const HMENU edit = form.MNEdit.Handle();
    // Position 2 is modes[0], which lost its mark to modes[2] at position 4.
    EXPECT_EQ(GetMenuState(edit, 2, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(edit, 4, MF_BYPOSITION) & MF_CHECKED, 0u);
    MENUITEMINFOW info{sizeof info, MIIM_FTYPE};
    GetMenuItemInfoW(edit, 4, TRUE, &info);
    EXPECT_NE(info.fType & MFT_RADIOCHECK, 0u);
}

TEST(Menu, AnOpeningSubMenuLetsItsItemPrepareIt)
{
    MenuForm form;
    // wParam carries the sub-menu's handle. The low word of lParam is its position 2 in the File
    // menu; a high word of 0 means it is not the window menu.
    SendMessageW(form.Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(form.MNHist.Handle()), MAKELPARAM(2, 0));
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"hist opens"}));
    EXPECT_EQ(GetMenuItemCount(form.MNHist.Handle()), 1);
}

TEST(Menu, ShortcutsWorkFromTheFocusedControlOnlyForUsableItems)
{
    struct Case {
        const char* name;
        std::function<void(MenuForm&)> prepare;
        bool ctrl;
        WORD key;
        std::vector<std::wstring> expected;
    };
    // The last case shows a pop-up menu's shortcut is ignored while another control (Edit1) has
    // the focus.
    const Case cases[] = {
        {"Ctrl+N", nullptr, true, 'N', {L"new"}},
        {"Del", nullptr, false, VK_DELETE, {L"del"}},
        {"N alone is no shortcut", nullptr, false, 'N', {}},
        {"disabled item", [](MenuForm& f) { f.MNNew.SetEnabled(false); }, true, 'N', {}},
        {"hidden item", [](MenuForm& f) { f.MNAdd.SetVisible(false); }, true, 'A', {}},
        {"item of a disabled sub-menu", [](MenuForm& f) { f.MNEdit.SetEnabled(false); }, false, VK_DELETE, {}},
        {"pop-up menu of another control", nullptr, true, 'Q', {}},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh form, so one case's prepare step never carries into the next.
        MenuForm form;
        if (c.prepare)
            c.prepare(form);
        form.Edit1.SetFocus();
        ASSERT_EQ(GetFocus(), form.Edit1.Handle()) << c.name;
        if (c.ctrl) {
            // Ctrl is held only inside this block, so it is released before the result is checked
            // and before the next case.
            CtrlHeld ctrl;
            Key(c.key);
        } else {
            Key(c.key);
        }
        EXPECT_EQ(form.clicks, c.expected) << c.name;
    }
}

TEST(Menu, PopupMenuShortcutWorksWhileItsControlHasTheFocus)
{
    MenuForm form;
    form.List.SetFocus();
    ASSERT_EQ(GetFocus(), form.List.Handle());
    {
        CtrlHeld ctrl;
        Key('Q');
        // Ctrl+N still reaches the main menu while the list, not the edit, has the focus.
        Key('N');   // the form's main menu as well
    }
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"pp add", L"new"}));
}

// Waits for the open menu's window and presses keys in it as a user does.
std::future<bool> PressInMenu(std::vector<WORD> keys)
{
    // The keys come from another thread because Popup keeps the test thread in the menu's loop
    // until the menu closes. That thread waits up to 5000 for the process's window of class
    // #32768, then posts each key down and up in order. It returns false if no such window
    // appears.
    return std::async(std::launch::async, [keys] {
        HWND menu = test::WaitForWindow(L"#32768", L"", GetCurrentProcessId(), 5000);
        if (!menu)
            return false;
        for (WORD key : keys) {
            PostMessageW(menu, WM_KEYDOWN, key, 0);
            PostMessageW(menu, WM_KEYUP, key, 0);
        }
        return true;
    });
}

TEST(PopupMenu, KeysInTheOpenMenuChooseAnItemPastHiddenAndDisabledOnes)
{
    MenuForm form;
    // Down, Down: past the separator the first stop is the disabled item
    // (hidden ones are not there); the third Down reaches "修正".
    auto pressed = PressInMenu({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    // Popup returns only after the menu closes, giving the chosen item or nullptr.
    MenuItem* chosen = form.PPMenu.Popup(100, 100, form.Handle());
    // get joins the key thread; false means no menu window was ever found.
    ASSERT_TRUE(pressed.get()) << "the menu never opened";
    EXPECT_EQ(chosen, &form.PPEdit);
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"popup", L"pp edit"}));
}

TEST(PopupMenu, EscapeChoosesNothing)
{
    MenuForm form;
    auto pressed = PressInMenu({VK_ESCAPE});
    // Escape closes the menu with no choice: OnPopup has run, but no item's OnClick has.
    EXPECT_EQ(form.PPMenu.Popup(100, 100, form.Handle()), nullptr);
    ASSERT_TRUE(pressed.get()) << "the menu never opened";
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"popup"}));
}

TEST(PopupMenu, RightClickOnItsControlShowsIt)
{
    MenuForm form;
    // With nothing selected, one Down lands on the first item, PPAdd.
    auto pressed = PressInMenu({VK_DOWN, VK_RETURN});
    POINT at{20, 20};
    // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first.
    ClientToScreen(form.List.Handle(), &at);
    SendMessageW(form.List.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form.List.Handle()),
                 MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(pressed.get()) << "the menu never opened";
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"popup", L"pp add"}));
}

// Gives the item a 16x16 picture; the item keeps its own copy of it.
void GiveSmallPicture(MenuItem& item)
{
    HDC screen = GetDC(nullptr);
    // The picture is screen-compatible and 16x16. It is deleted as soon as SetBitmap returns, so
    // the later size check passes only if the item kept its own bitmap.
    HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    item.SetBitmap(picture);
    DeleteObject(picture);
}

TEST(Menu, ItemShowsItsPicture)
{
    MenuForm form;
    GiveSmallPicture(form.PPEdit);
    MENUITEMINFOW info{sizeof info, MIIM_BITMAP};
    // FALSE makes the lookup go by command id rather than by position.
    ASSERT_TRUE(GetMenuItemInfoW(form.PPMenu.Handle(), form.PPEdit.CommandId(), FALSE, &info));
    ASSERT_NE(info.hbmpItem, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObjectW(info.hbmpItem, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 16);
}

// A change of one item's caption or state is set on that item alone: it keeps
// its place past a hidden sibling, its picture and its sub-menu, and its
// neighbours keep theirs; a separator that becomes text and back is rebuilt.
TEST(Menu, AnItemsChangeKeepsItsPlaceItsPictureAndItsNeighbours)
{
    MenuForm form;
    GiveSmallPicture(form.PPEdit);
    const HMENU popup = form.PPMenu.Handle();
    ASSERT_EQ(GetMenuItemCount(popup), 4);   // the hidden item is not there

    form.PPEdit.SetCaption(L"修正する(&P)");
    form.PPEdit.SetEnabled(false);
    // Disabling twice must leave the item as it is, still gray and in place.
    form.PPEdit.SetEnabled(false);   // no change: stays as it is
    form.PPOff.SetEnabled(true);
    ASSERT_EQ(GetMenuItemCount(popup), 4);
    EXPECT_EQ(MenuText(popup, 0), L"追加(&A)\tCtrl+Q");
    // Position 2 is PPOff because the hidden item takes no position.
    EXPECT_EQ(MenuText(popup, 2), L"無効");
    EXPECT_EQ(GetMenuState(popup, 2, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuText(popup, 3), L"修正する(&P)");
    EXPECT_NE(GetMenuState(popup, 3, MF_BYPOSITION) & MF_GRAYED, 0u);
    MENUITEMINFOW info{sizeof info, MIIM_BITMAP | MIIM_ID};
    // TRUE makes this lookup go by position, which checks that PPEdit is still at 3 after its
    // changes.
    ASSERT_TRUE(GetMenuItemInfoW(popup, 3, TRUE, &info));
    EXPECT_EQ(info.wID, form.PPEdit.CommandId());
    EXPECT_NE(info.hbmpItem, nullptr);

    // An item of the bar that holds a sub-menu keeps it.
    form.MNEdit.SetCaption(L"編集する(&B)");
    EXPECT_EQ(MenuText(form.MainMenu.Handle(), 1), L"編集する(&B)");
    EXPECT_EQ(GetSubMenu(form.MainMenu.Handle(), 1), form.MNEdit.Handle());
    form.MNFile.SetEnabled(false);
    EXPECT_NE(GetMenuState(form.MainMenu.Handle(), 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(GetSubMenu(form.MainMenu.Handle(), 0), form.MNFile.Handle());

    // A separator that gets a text becomes an item, and a separator again.
    form.N1.SetCaption(L"区切り");
    EXPECT_EQ(MenuText(form.MNFile.Handle(), 1), L"区切り");
    form.N1.SetCaption(L"-");
    // Back to "-", the item must be a separator again, and MNHist must still be the sub-menu at
    // position 2 beside it.
    EXPECT_NE(GetMenuState(form.MNFile.Handle(), 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(GetSubMenu(form.MNFile.Handle(), 2), form.MNHist.Handle());
}

TEST(Menu, AShortcutUsesUpItsKeySoNoCharacterReachesTheControl)
{
    MenuForm form;
    std::vector<wchar_t> typed;
    // Each character the edit receives is recorded, so a shortcut leaking through as text would
    // show up here.
    form.Edit1.OnKeyPress = [&](wchar_t& k) { typed.push_back(k); };
    form.Edit1.SetFocus();
    ASSERT_EQ(GetFocus(), form.Edit1.Handle());
    {
        CtrlHeld ctrl;
        // Through the queue, as a real key comes: the loop translates it.
        PostMessageW(GetFocus(), WM_KEYDOWN, 'N', 0);
        // Pumping runs the test thread's loop so the posted key is dispatched and translated.
        test::PumpFor(30);
    }
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"new"}));
    EXPECT_TRUE(typed.empty()) << "the shortcut's character reached the edit";
    // A key that is no shortcut still types.
    PostMessageW(GetFocus(), WM_KEYDOWN, 'N', 0);
    test::PumpFor(30);
    EXPECT_EQ(typed.size(), 1u);
}

TEST(PopupMenu, ARightClickOnARowOfTheListShowsTheListsMenu)
{
    MenuForm form;
    form.List.AddItem(L"一", -1);
    form.List.AddItem(L"二", -1);
    // LVIR_BOUNDS goes in the left field as the request. wParam 1 asks for the second row.
    RECT row{LVIR_BOUNDS};
    SendMessageW(form.List.Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
    // The centre of that row, in client coordinates as mouse messages expect.
    const LPARAM at = MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    auto pressed = PressInMenu({VK_DOWN, VK_RETURN});
    // The release is queued first: the list watches for it while the button is down.
    PostMessageW(form.List.Handle(), WM_RBUTTONUP, 0, at);
    // The down message is handled synchronously; the release already queued lets that handling end
    // and the context menu follow.
    SendMessageW(form.List.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, at);
    // Pumping stops once the pop-up and the chosen item are both logged, or after 3000.
    test::PumpUntil([&] { return form.clicks.size() >= 2; }, 3000);
    ASSERT_TRUE(pressed.get()) << "the menu never opened";
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"popup", L"pp add"}));
}

} // namespace
