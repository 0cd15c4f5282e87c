// Group boxes and radio groups: items laid out in columns, the chosen index
// by click, by arrow keys in the focused button and from code, with OnClick
// only for real changes; one tab stop per group; the caption's letter leads
// the focus into the group.
#include "classlib/Button.h"
#include "classlib/CheckBox.h"
#include "classlib/Form.h"
#include "classlib/GroupBox.h"
#include "classlib/RadioGroup.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace classlib;

namespace {

// The form puts the Before and After buttons around two radio groups and a group box holding a
// check box, so that tab order and letter keys have something on each side; Show is called at the
// end so that focus and painting work in every test.
class GroupForm : public Form {
public:
    GroupForm() : Form({.caption = L"グループテスト", .clientWidth = 500, .clientHeight = 260})
    {
        Before.Create(*this, {.left = 5, .top = 5, .width = 80, .height = 25, .text = L"前"});
        Priority.Create(*this, {.left = 5, .top = 40, .width = 200, .height = 100, .text = L"[優先度(&X)]"});
        Priority.SetColumns(2);
        Priority.SetItems({L"通常", L"低", L"高", L"通常以下", L"通常以上"});
        // The index is recorded as each event fires, so tests compare the exact order of changes.
        Priority.OnClick = [this] { clicks.push_back(Priority.ItemIndex()); };
        Style.Create(*this, {.left = 5, .top = 150, .width = 350, .height = 45, .text = L"[スタイル]"});
        Style.SetColumns(4);
        Style.SetItems({L"通常", L"最小化", L"最大化", L"指定"});
        Options.Create(*this, {.left = 220, .top = 40, .width = 200, .height = 100, .text = L"[実行時オプション(&G)]"});
        // Top's parent is the group box, so the focus can be led into Options through its caption
        // letter.
        Top.Create(Options, {.left = 10, .top = 30, .width = 150, .height = 20, .text = L"常に手前"});
        After.Create(*this, {.left = 410, .top = 200, .width = 80, .height = 25, .text = L"後"});
        DoCreate();
        Show();
    }
    Button Before;
    RadioGroup Priority;
    RadioGroup Style;
    GroupBox Options;
    CheckBox Top;
    Button After;
    std::vector<int> clicks;
};

// The window rectangle is mapped from screen coordinates into the parent's client coordinates;
// MapWindowPoints with a count of 2 treats the RECT as its two corner points.
RECT RectIn(const Control& c, HWND parent)
{
    RECT r;
    GetWindowRect(c.Handle(), &r);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(RadioGroup, ItemsRunDownTheColumnsInsideTheFrame)
{
    GroupForm form;
    // Five items in two columns: three rows, the fourth item heads column two.
    const HWND group = form.Priority.Handle();
    // With five items in two columns there are ceil(5/2) = 3 rows, filled down each column: items
    // 0 to 2 form column one, and items 3 and 4 form column two.
    const RECT first = RectIn(form.Priority.Button(0), group);
    const RECT third = RectIn(form.Priority.Button(2), group);
    const RECT fourth = RectIn(form.Priority.Button(3), group);
    const RECT fifth = RectIn(form.Priority.Button(4), group);
    EXPECT_EQ(fourth.top, first.top);
    // This allows up to 10 px of overlap between the columns.
    EXPECT_GT(fourth.left, first.right - 10);
    EXPECT_GT(third.top, first.top);
    EXPECT_EQ(fifth.left, fourth.left);
    RECT client;
    GetClientRect(group, &client);
    for (int i = 0; i < form.Priority.Count(); ++i) {
        const RECT r = RectIn(form.Priority.Button(i), group);
        // Keeping each item at least 12 px below the client top keeps it off the caption line.
        EXPECT_GE(r.top, 12) << "item " << i << " sits on the caption";
        EXPECT_LE(r.bottom, client.bottom) << "item " << i;
        EXPECT_LE(r.right, client.right) << "item " << i;
    }
    // Four columns on one row.
    for (int i = 1; i < 4; ++i) {
        // Four items in four columns make one row, with each item to the right of the one before
        // it.
        EXPECT_EQ(RectIn(form.Style.Button(i), form.Style.Handle()).top,
                  RectIn(form.Style.Button(0), form.Style.Handle()).top);
        EXPECT_GT(RectIn(form.Style.Button(i), form.Style.Handle()).left,
                  RectIn(form.Style.Button(i - 1), form.Style.Handle()).left);
    }
}

TEST(RadioGroup, IndexFromCodeRaisesOnClickOnlyWhenItChanges)
{
    GroupForm form;
    EXPECT_EQ(form.Priority.ItemIndex(), -1);
    form.Priority.SetItemIndex(2);
    // Setting the same index again raises no event.
    form.Priority.SetItemIndex(2);
    form.Priority.SetItemIndex(0);
    EXPECT_EQ(form.clicks, (std::vector<int>{2, 0}));
    EXPECT_TRUE(form.Priority.Button(0).Checked());
    EXPECT_FALSE(form.Priority.Button(2).Checked());
    // No item: nothing chosen, and no click; out of range counts as none.
    form.Priority.SetItemIndex(-1);
    EXPECT_EQ(form.Priority.ItemIndex(), -1);
    form.Priority.SetItemIndex(0);
    form.Priority.SetItemIndex(9);
    EXPECT_EQ(form.Priority.ItemIndex(), -1);
    EXPECT_EQ(form.clicks, (std::vector<int>{2, 0, 0}));
}

TEST(RadioGroup, UserClickChoosesTheItemAndRaisesOnClick)
{
    GroupForm form;
    form.Priority.SetItemIndex(0);
    form.clicks.clear();
    // BM_CLICK imitates a user's click, and pumping briefly lets the resulting notifications be
    // handled.
    SendMessageW(form.Priority.Button(4).Handle(), BM_CLICK, 0, 0);
    test::PumpFor(10);
    EXPECT_EQ(form.Priority.ItemIndex(), 4);
    EXPECT_EQ(form.clicks, (std::vector<int>{4}));
    // Clicking the chosen item again changes nothing.
    SendMessageW(form.Priority.Button(4).Handle(), BM_CLICK, 0, 0);
    test::PumpFor(10);
    EXPECT_EQ(form.clicks, (std::vector<int>{4}));
    // Another group keeps its own choice.
    form.Style.SetItemIndex(3);
    EXPECT_EQ(form.Priority.ItemIndex(), 4);
}

TEST(RadioGroup, ArrowKeysInTheFocusedItemMoveTheChoice)
{
    GroupForm form;
    form.Priority.SetItemIndex(1);
    form.clicks.clear();
    form.Priority.Button(1).SetFocus();
    ASSERT_EQ(GetFocus(), form.Priority.Button(1).Handle());
    // The key is sent straight to the focused item; Down both chooses and focuses the next item.
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(form.Priority.ItemIndex(), 2);
    EXPECT_EQ(GetFocus(), form.Priority.Button(2).Handle());
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_UP, 0);
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(form.Priority.ItemIndex(), 0);
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_UP, 0);   // wraps to the last
    EXPECT_EQ(form.Priority.ItemIndex(), 4);
    // Tracing from 1: Down gives 2, Up gives 1, Up gives 0, and Up wraps to 4.
    EXPECT_EQ(form.clicks, (std::vector<int>{2, 1, 0, 4}));
}

TEST(RadioGroup, TabEntersTheGroupAtTheChosenItemAndLeavesItInOneStep)
{
    GroupForm form;
    form.Priority.SetItemIndex(3);
    form.Style.SetItemIndex(0);
    form.Before.SetFocus();
    // Tab from Before lands on the chosen item 3, not the first item, and the next Tab skips the
    // rest of the group into Style's chosen item.
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), form.Priority.Button(3).Handle());
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), form.Style.Button(0).Handle());
    // Without a choice the first item takes the focus.
    form.Priority.SetItemIndex(-1);
    form.Before.SetFocus();
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(GetFocus(), form.Priority.Button(0).Handle());
}

TEST(RadioGroup, DisablingTheGroupDisablesEveryItem)
{
    GroupForm form;
    form.Priority.SetEnabled(false);
    for (int i = 0; i < form.Priority.Count(); ++i)
        EXPECT_FALSE(form.Priority.Button(i).Enabled()) << i;
    form.Priority.SetEnabled(true);
    for (int i = 0; i < form.Priority.Count(); ++i)
        EXPECT_TRUE(form.Priority.Button(i).Enabled()) << i;
}

TEST(GroupBox, CaptionLetterLeadsTheFocusIntoTheGroup)
{
    GroupForm form;
    form.Priority.SetItemIndex(2);
    form.Before.SetFocus();
    // The lower-case 'g' matches "&G", so the letter match ignores case; the focus goes to the
    // group box's child, and 'X' then reaches Priority's chosen item.
    SendMessageW(GetFocus(), WM_SYSCHAR, L'g', 0);
    EXPECT_EQ(GetFocus(), form.Top.Handle());
    SendMessageW(GetFocus(), WM_SYSCHAR, L'X', 0);
    EXPECT_EQ(GetFocus(), form.Priority.Button(2).Handle());
}

TEST(GroupBox, ChildrenSitBelowTheCaption)
{
    GroupForm form;
    classlib::Button inside;
    // An Align::Top child is placed below the caption and inset from the frame.
    inside.Create(form.Options, {.height = 20, .align = Align::Top, .text = L"x"});
    EXPECT_GT(inside.Top(), 10);
    EXPECT_GT(inside.Left(), 0);
}

// Pixels of the group box as drawn on the screen.
struct Shot {
    HWND hwnd;
    HDC dc;
    explicit Shot(HWND h) : hwnd(h)
    {
        // The redraw is done synchronously with RDW_UPDATENOW before the DC is taken, so GetPixel
        // reads fresh pixels.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        dc = GetDC(hwnd);
    }
    ~Shot() { ReleaseDC(hwnd, dc); }
    // This counts exact colour matches, with right and bottom excluded; for example, {0,0,2,3}
    // covers six pixels.
    int Count(const RECT& r, COLORREF color) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += GetPixel(dc, x, y) == color;
        return n;
    }
};

TEST(GroupBox, DrawsItsFrameAndCaptionGreyedWhenDisabled)
{
    GroupForm form;
    const HWND box = form.Options.Handle();
    RECT client;
    GetClientRect(box, &client);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // This is the area where the caption's pixels are looked for.
    const RECT caption{8, 0, 120, 14};
    {
        Shot shot(box);
        // The left edge of the frame, below the caption line.
        EXPECT_LT(shot.Count({0, 20, 2, client.bottom - 2}, face), (client.bottom - 22) * 2)
            << "no frame on the left";
        EXPECT_GT(shot.Count(caption, text), 10) << "no caption text";
    }
    form.Options.SetEnabled(false);
    {
        Shot shot(box);
        // Once disabled, the caption must have no window-text pixels and must have grey-text
        // pixels instead.
        EXPECT_EQ(shot.Count(caption, text), 0) << "a disabled group keeps a black caption";
        EXPECT_GT(shot.Count(caption, grey), 10) << "no greyed caption";
    }
}

} // namespace
