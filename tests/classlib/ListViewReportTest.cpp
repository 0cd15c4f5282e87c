// The list in report view: columns with their widths, rows with sub-items and
// small pictures, a check box per row whose changes (by the space key in the
// focused list or from code) raise OnChange, whole-row selection by a click
// anywhere on the row.
#include "classlib/Form.h"
#include "classlib/ListView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace classlib;

namespace {

struct ReportForm : Form {
    ImageList Pictures{16, 16};
    ListView List;
    std::vector<std::string> events;

    explicit ReportForm(bool rowSelect)
        : Form({.caption = L"ReportForm", .clientWidth = 500, .clientHeight = 200})
    {
        HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
        Pictures.AddIcon(icon);
        Pictures.AddIcon(icon);
        DestroyIcon(icon);
        List.Create(*this, {.view = ViewStyle::Report, .checkBoxes = true, .gridLines = true,
                            .rowSelect = rowSelect, .smallImages = &Pictures, .hideSelection = false});
        for (const wchar_t* c : {L"タイトル", L"プログラム", L"優先度"})
            List.AddColumn(c, 100);
        List.AddItem(L"メモ帳", 0, {L"C:\\Windows\\notepad.exe", L"通常"});
        List.AddItem(L"電卓", 1, {L"C:\\Windows\\calc.exe", L"高"});
        List.AddItem(L"空", -1);
        List.OnChange = [this](int i) { events.push_back("change " + std::to_string(i)); };
        List.OnSelectItem = [this](int i, bool s) {
            events.push_back((s ? "select " : "deselect ") + std::to_string(i));
        };
        Show();
    }

    // The centre of a column's cell in a row, in the list's client pixels.
    POINT CellCentre(int row, int column)
    {
        RECT r{LVIR_BOUNDS};
        r.top = column;
        SendMessageW(List.Handle(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST(ListViewReport, RowsShowTheirSubItemsUnderTheColumns)
{
    ReportForm form(true);
    ASSERT_EQ(form.List.ColumnCount(), 3);
    EXPECT_EQ(form.List.ColumnCaption(1), L"プログラム");
    EXPECT_EQ(form.List.ColumnWidth(2), 100);
    EXPECT_EQ(form.List.Count(), 3);
    EXPECT_EQ(form.List.ItemText(1, 0), L"電卓");
    EXPECT_EQ(form.List.ItemText(1, 1), L"C:\\Windows\\calc.exe");
    EXPECT_EQ(form.List.ItemText(1, 2), L"高");
    EXPECT_EQ(form.List.ItemText(2, 1), L"");
    EXPECT_EQ(form.List.ItemImage(1), 1);
    // A long text comes back whole.
    const std::wstring longText(1000, L'あ');
    form.List.SetItemText(2, 1, longText);
    EXPECT_EQ(form.List.ItemText(2, 1), longText);
}

// A rebuild: the rows cleared, new ones added in order with their texts,
// pictures and boxes; a column set to the width it has keeps it, a new width
// takes.
TEST(ListViewReport, ClearedListTakesNewRowsInOrderAndColumnsKeepTheirWidths)
{
    ReportForm form(true);
    form.List.Clear();
    EXPECT_EQ(form.List.Count(), 0);
    for (int r = 0; r < 30; ++r) {
        EXPECT_EQ(form.List.AddItem(L"行 " + std::to_wstring(r), r % 2, {L"p" + std::to_wstring(r), L"低"}), r);
        form.List.SetChecked(r, r % 3 == 0);
    }
    ASSERT_EQ(form.List.Count(), 30);
    for (int r = 0; r < 30; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(form.List.ItemText(r, 0), L"行 " + std::to_wstring(r));
        EXPECT_EQ(form.List.ItemText(r, 1), L"p" + std::to_wstring(r));
        EXPECT_EQ(form.List.ItemText(r, 2), L"低");
        EXPECT_EQ(form.List.ItemImage(r), r % 2);
        EXPECT_EQ(form.List.Checked(r), r % 3 == 0);
    }
    // Someone watching the list's messages sees the rows go in.
    int inserted = 0;
    form.List.OnMessage = [&](Message& m) {
        inserted += m.msg == LVM_INSERTITEMW ? 1 : 0;
        return false;
    };
    form.List.AddItem(L"見える", 0);
    form.List.OnMessage = nullptr;
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(form.List.ItemText(30, 0), L"見える");
    form.List.SetColumnWidth(1, 100);
    EXPECT_EQ(form.List.ColumnWidth(1), 100);
    form.List.SetColumnWidth(1, 140);
    EXPECT_EQ(form.List.ColumnWidth(1), 140);
    EXPECT_EQ(form.List.ColumnWidth(0), 100);
}

// Rows put in while the screen updates stop come onto the screen as one: the
// list stays shown with its header, its scroll bar takes the new rows and the
// whole list, frame included, is painted; a list that was hidden stays so.
TEST(ListViewReport, RowsPutInUnderAnUpdateLockShowWithTheirScrollBar)
{
    ReportForm form(true);
    const HWND list = form.List.Handle();
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown list" : "hidden list");
        form.List.SetVisible(shown);
        {
            ListViewUpdateLock lock(form.List);
            form.List.Clear();
            for (int r = 0; r < 100; ++r)
                form.List.AddItem(L"行 " + std::to_wstring(r), 0, {L"p", L"低"});
        }
        EXPECT_EQ(IsWindowVisible(list) != FALSE, shown);
        EXPECT_EQ((GetWindowLongW(list, GWL_STYLE) & WS_VISIBLE) != 0, shown);
        EXPECT_TRUE(IsWindowVisible(ListView_GetHeader(list)) != FALSE || !shown);
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE};
        ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
        EXPECT_EQ(info.nMax, 99);
        EXPECT_GT(info.nPage, 0u);
        EXPECT_LT(static_cast<int>(info.nPage), 100);
        if (shown) {
            EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);
            // The list and its frame wait for their paint, which then comes.
            EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE));
            EXPECT_TRUE(test::PumpUntil([&] { return !GetUpdateRect(list, nullptr, FALSE); }, 5000))
                << "the updated list was not painted";
        }
    }
}

TEST(ListViewReport, SpaceInTheFocusedListTicksTheFocusedRowAndRaisesOnChange)
{
    ReportForm form(true);
    form.List.SetFocus();
    ListView_SetItemState(form.List.Handle(), 1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    form.events.clear();
    ASSERT_EQ(GetFocus(), form.List.Handle());
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(GetFocus(), WM_KEYUP, VK_SPACE, 0);
    test::PumpFor(10);
    EXPECT_TRUE(form.List.Checked(1));
    EXPECT_FALSE(form.List.Checked(0));
    EXPECT_NE(std::find(form.events.begin(), form.events.end(), "change 1"), form.events.end());
}

TEST(ListViewReport, TickFromCodeRaisesOnChangeOnlyWhenTheBoxChanges)
{
    ReportForm form(true);
    form.List.SetChecked(0, true);
    EXPECT_TRUE(form.List.Checked(0));
    EXPECT_EQ(form.events, (std::vector<std::string>{"change 0"}));
    form.List.SetChecked(0, true);
    EXPECT_EQ(form.events.size(), 1u);
    form.List.SetChecked(0, false);
    EXPECT_FALSE(form.List.Checked(0));
    EXPECT_EQ(form.events.size(), 2u);
}

TEST(ListViewReport, SelectionRaisesOnChangeBeforeOnSelectItem)
{
    ReportForm form(true);
    form.List.SetSelected(2, true);
    EXPECT_EQ(form.List.SelectedIndex(), 2);
    form.List.SetSelected(0, true);   // one row at a time
    EXPECT_EQ(form.List.SelectedIndex(), 0);
    EXPECT_EQ(form.List.SelCount(), 1);
    const std::vector<std::string> expected{"change 2", "select 2", "change 2", "deselect 2", "change 0", "select 0"};
    EXPECT_EQ(form.events, expected);
}

TEST(ListViewReport, AClickOnALaterColumnSelectsTheRowOnlyWithWholeRowSelection)
{
    for (bool rowSelect : {true, false}) {
        ReportForm form(rowSelect);
        const POINT at = form.CellCentre(1, 2);
        SendMessageW(form.List.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageW(form.List.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        test::PumpFor(10);
        EXPECT_EQ(form.List.SelectedIndex(), rowSelect ? 1 : -1) << "whole-row selection " << rowSelect;
    }
}

} // namespace
