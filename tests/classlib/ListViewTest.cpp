// The icon list: items with captions and pictures, selection events as the
// user's clicks and code raise them, double-clicks and Enter.
#include "classlib/Form.h"
#include "classlib/ListView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <utility>
#include <vector>

namespace {

// An icon-view list that allows several selected items, keeps the selection shown, uses a
// button-face background and 32 x 32 pictures. The form records each selection change, counts
// double-clicks and logs every character, setting an Enter to 0 after logging it.
struct ListForm : classlib::Form {
    classlib::ImageList Pictures{32, 32};
    classlib::ListView List;
    std::vector<std::pair<int, bool>> selections;
    int dblClicks = 0;
    std::vector<wchar_t> keys;

    ListForm() : Form({.caption = L"ListForm", .clientWidth = 400, .clientHeight = 300})
    {
        // The same copied icon is added twice, which makes pictures 0 and 1; the copy is destroyed
        // afterwards, so the image list must keep its own.
        HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
        Pictures.AddIcon(icon);
        Pictures.AddIcon(icon);
        DestroyIcon(icon);
        List.Create(*this, {.multiSelect = true, .hideSelection = false, .color = classlib::clBtnFace,
                            .largeImages = &Pictures});
        List.OnSelectItem = [this](int i, bool s) { selections.emplace_back(i, s); };
        List.OnDblClick = [this] { ++dblClicks; };
        List.OnKeyPress = [this](wchar_t& k) { keys.push_back(k); if (k == L'\r') k = 0; };
        // The three items go in between BeginUpdate and EndUpdate.
        List.BeginUpdate();
        List.AddItem(L"一", 0);
        List.AddItem(L"二", 1);
        List.AddItem(L"三", 0);
        List.EndUpdate();
        Show();
    }

    // Returns the centre of an item's icon rectangle in client pixels; the message takes LVIR_ICON
    // in the rectangle's left field, as the list-view API requires.
    POINT ItemCentre(int index)
    {
        RECT r{LVIR_ICON};
        SendMessageW(List.Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST(ListView, ItemsKeepCaptionsAndPictures)
{
    ListForm form;
    ASSERT_EQ(form.List.Count(), 3);
    EXPECT_EQ(form.List.ItemCaption(1), L"二");
    EXPECT_EQ(form.List.ItemImage(1), 1);
    const auto style = GetWindowLongW(form.List.Handle(), GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_ICON);
    EXPECT_FALSE(style & LVS_SINGLESEL);
    EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
    EXPECT_FALSE(style & LVS_EDITLABELS);
    EXPECT_EQ(ListView_GetBkColor(form.List.Handle()), GetSysColor(COLOR_BTNFACE));
    form.List.Clear();
    EXPECT_EQ(form.List.Count(), 0);
}

// Adding goes after the last item in one message to the list: filling a list
// of hundreds of items asks it nothing per item beside the insertion.
TEST(ListView, AddItemAppendsInOneMessage)
{
    ListForm form;
    std::vector<UINT> listMessages;
    form.List.OnMessage = [&](classlib::Message& m) {
        // Only list-view messages, from LVM_FIRST to LVM_FIRST + 0xFF, are recorded, so ordinary
        // window messages do not count.
        if (m.msg >= LVM_FIRST && m.msg < LVM_FIRST + 0x100)
            listMessages.push_back(m.msg);
        return false;
    };
    // AddItem returns the new item's index: after three items, 3 and then 4.
    EXPECT_EQ(form.List.AddItem(L"四", 1), 3);
    EXPECT_EQ(form.List.AddItem(L"五", 0), 4);
    form.List.OnMessage = nullptr;
    EXPECT_EQ(listMessages, (std::vector<UINT>{LVM_INSERTITEMW, LVM_INSERTITEMW}));
    ASSERT_EQ(form.List.Count(), 5);
    EXPECT_EQ(form.List.ItemCaption(2), L"三");
    EXPECT_EQ(form.List.ItemCaption(3), L"四");
    EXPECT_EQ(form.List.ItemImage(3), 1);
    EXPECT_EQ(form.List.ItemCaption(4), L"五");
    form.List.Clear();
    EXPECT_EQ(form.List.AddItem(L"一", 0), 0) << "an empty list starts at 0";
}

TEST(ListView, SelectionChangesRaiseOnSelectItem)
{
    ListForm form;
    form.List.SetSelected(0, true);
    form.List.SetSelected(2, true);
    // Selecting an item that is already selected raises nothing, so four calls give three events.
    form.List.SetSelected(2, true);   // no change, no event
    form.List.SetSelected(0, false);
    const std::vector<std::pair<int, bool>> expected{{0, true}, {2, true}, {0, false}};
    EXPECT_EQ(form.selections, expected);
    EXPECT_EQ(form.List.SelCount(), 1);
    EXPECT_TRUE(form.List.Selected(2));
}

TEST(ListView, MouseClickSelectsAndDoubleClickIsReported)
{
    ListForm form;
    const POINT p = form.ItemCentre(1);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    // A list view tracks a drag after a button-down: post the up first.
    PostMessageW(form.List.Handle(), WM_LBUTTONUP, 0, at);
    SendMessageW(form.List.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    test::PumpFor(20);
    EXPECT_TRUE(form.List.Selected(1));
    PostMessageW(form.List.Handle(), WM_LBUTTONUP, 0, at);
    // The double-click uses the same order: the up is queued first so the tracking after the
    // button-down can finish.
    SendMessageW(form.List.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ASSERT_TRUE(test::PumpUntil([&] { return form.dblClicks == 1; }, 2000)) << "no double-click event";
}

TEST(ListView, CharactersReachOnKeyPress)
{
    ListForm form;
    // Enter is logged before the handler sets it to 0, so both characters show up, in the order
    // they were sent.
    SendMessageW(form.List.Handle(), WM_CHAR, L'\r', 0);
    SendMessageW(form.List.Handle(), WM_CHAR, L'a', 0);
    const std::vector<wchar_t> expected{L'\r', L'a'};
    EXPECT_EQ(form.keys, expected);
}

} // namespace
