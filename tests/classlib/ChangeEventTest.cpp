// Setting a value from code raises the same event as the user's change: once,
// and only when the value really changes.
#include "classlib/CheckBox.h"
#include "classlib/ComboBox.h"
#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "classlib/ListBox.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace classlib;

namespace {

// A fresh one is built for every case and test, so no value, selection or handler carries over
// from one to the next.
class ControlsForm : public Form {
public:
    ControlsForm() : Form({.caption = L"変更テスト", .clientWidth = 300, .clientHeight = 200})
    {
        // Each control is created with the form as its parent, and DoCreate runs only at the end
        // of the constructor, after every control and item is in place.
        Edit1.Create(*this, {.left = 5, .top = 5, .width = 200, .height = 21});
        Combo.Create(*this, {.left = 5, .top = 30, .width = 200, .height = 21});
        List.Create(*this, {.left = 5, .top = 60, .width = 200, .height = 80});
        Check.Create(*this, {.left = 5, .top = 150, .width = 200, .height = 20, .text = L"確認する"});
        // Both radio buttons have the form as their parent, which
        // RadioButtonsOfOneParentExcludeEachOther relies on for their mutual exclusion.
        Radio1.Create(*this, {.left = 210, .top = 5, .width = 80, .height = 20, .text = L"一"});
        Radio2.Create(*this, {.left = 210, .top = 30, .width = 80, .height = 20, .text = L"二"});
        // Combo and List get the same items in the same order, so index 0 is "-a", 1 is "-b" and 2
        // is "-c" in both; the index and fill tests depend on this.
        for (const wchar_t* item : {L"-a", L"-b", L"-c"}) {
            Combo.AddItem(item);
            List.AddItem(item);
        }
        DoCreate();
    }
    Edit Edit1;
    ComboBox Combo;
    ListBox List;
    CheckBox Check;
    RadioButton Radio1;
    RadioButton Radio2;
};

// One action and the running total of events expected once it has run, not the number this step
// adds: a repeated SetText(L"abc") expects 1 again because an unchanged value must add nothing.
struct Step {
    std::function<void(ControlsForm&)> act;
    int events;   // the event count after this step
};

// bind attaches the counting handler to whichever event the control reports through (OnChange for
// the edit and combo, OnClick for the others), so one loop can drive every control.
struct ChangeCase {
    const char* name;
    std::function<void(ControlsForm&, std::function<void()>)> bind;
    std::vector<Step> steps;
};

TEST(ChangeEvents, CodeChangesRaiseTheEventOnceAndOnlyForRealChanges)
{
    // Notable steps: SetItemIndex(7) on the three-item combo leaves the count at 2; SetText(L"-b")
    // counts even though it matches an item; and checking Radio1 unchecks Radio2 without firing
    // Radio2's OnClick, while Radio2.Click() then checks it again and counts.
    const ChangeCase cases[] = {
        {"edit text", [](ControlsForm& f, auto h) { f.Edit1.OnChange = h; },
         {{[](ControlsForm& f) { f.Edit1.SetText(L"abc"); }, 1},
          {[](ControlsForm& f) { f.Edit1.SetText(L"abc"); }, 1},
          {[](ControlsForm& f) { f.Edit1.SetText(L""); }, 2},
          {[](ControlsForm& f) { f.Edit1.SetText(L""); }, 2}}},
        {"combo text", [](ControlsForm& f, auto h) { f.Combo.OnChange = h; },
         {{[](ControlsForm& f) { f.Combo.SetText(L"/x"); }, 1},
          {[](ControlsForm& f) { f.Combo.SetText(L"/x"); }, 1},
          {[](ControlsForm& f) { f.Combo.SetText(L"-b"); }, 2}}},
        {"combo index", [](ControlsForm& f, auto h) { f.Combo.OnChange = h; },
         {{[](ControlsForm& f) { f.Combo.SetItemIndex(1); }, 1},
          {[](ControlsForm& f) { f.Combo.SetItemIndex(1); }, 1},
          {[](ControlsForm& f) { f.Combo.SetItemIndex(-1); }, 2},
          {[](ControlsForm& f) { f.Combo.SetItemIndex(7); }, 2}}},
        {"list index", [](ControlsForm& f, auto h) { f.List.OnClick = h; },
         {{[](ControlsForm& f) { f.List.SetItemIndex(2); }, 1},
          {[](ControlsForm& f) { f.List.SetItemIndex(2); }, 1},
          {[](ControlsForm& f) { f.List.SetItemIndex(0); }, 2}}},
        {"check state", [](ControlsForm& f, auto h) { f.Check.OnClick = h; },
         {{[](ControlsForm& f) { f.Check.SetChecked(true); }, 1},
          {[](ControlsForm& f) { f.Check.SetChecked(true); }, 1},
          {[](ControlsForm& f) { f.Check.SetChecked(false); }, 2}}},
        {"radio", [](ControlsForm& f, auto h) { f.Radio2.OnClick = h; },
         {{[](ControlsForm& f) { f.Radio2.SetChecked(true); }, 1},
          {[](ControlsForm& f) { f.Radio2.SetChecked(true); }, 1},
          {[](ControlsForm& f) { f.Radio1.SetChecked(true); }, 1},
          {[](ControlsForm& f) { f.Radio2.Click(); }, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlsForm form;
        int events = 0;
        // The handler captures events by reference and only increments it, so each step's expected
        // number is the total since binding.
        c.bind(form, [&] { ++events; });
        for (size_t i = 0; i < c.steps.size(); ++i) {
            c.steps[i].act(form);
            // The step number in the message is one-based (i + 1).
            EXPECT_EQ(events, c.steps[i].events) << "after step " << i + 1;
        }
    }
}

// After SetItemIndex(2) the handler must already read the new item's text, so the index is applied
// to the text before the event fires.
TEST(ChangeEvents, ComboIndexAndTextFollowEachOther)
{
    ControlsForm form;
    std::wstring textInHandler;
    form.Combo.OnChange = [&] { textInHandler = form.Combo.Text(); };
    form.Combo.SetItemIndex(2);
    EXPECT_EQ(textInHandler, L"-c");
    EXPECT_EQ(form.Combo.IndexOf(L"-B"), 1);   // the system's search ignores case
    // A text that matches no item gives -1.
    EXPECT_EQ(form.Combo.IndexOf(L"-z"), -1);
}

TEST(ChangeEvents, RadioButtonsOfOneParentExcludeEachOther)
{
    ControlsForm form;
    form.Radio1.SetChecked(true);
    // Checking Radio2 from code must clear Radio1; the BM_CLICK below does the reverse, so a
    // system click and a call from code both keep exactly one checked.
    form.Radio2.SetChecked(true);
    EXPECT_FALSE(form.Radio1.Checked());
    EXPECT_TRUE(form.Radio2.Checked());
    SendMessageW(form.Radio1.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(form.Radio1.Checked());
    EXPECT_FALSE(form.Radio2.Checked());
}

TEST(ChangeEvents, UserTypingAndPickingRaiseTheEventWithTheNewText)
{
    ControlsForm form;
    form.Show();
    std::vector<std::wstring> editTexts, comboTexts;
    form.Edit1.OnChange = [&] { editTexts.push_back(form.Edit1.Text()); };
    form.Combo.OnChange = [&] { comboTexts.push_back(form.Combo.Text()); };
    // The character is sent straight to the edit's window, and the handler must see the text with
    // it already in place.
    SendMessageW(form.Edit1.Handle(), WM_CHAR, L'ア', 0);
    EXPECT_EQ(editTexts, std::vector<std::wstring>{L"ア"});

    // The combo's edit box is its first child window; the ASSERT stops the test if it is missing,
    // because the next messages go to it.
    HWND comboEdit = GetWindow(form.Combo.Handle(), GW_CHILD);
    ASSERT_NE(comboEdit, nullptr);
    SendMessageW(comboEdit, WM_CHAR, L'x', 0);
    // Down arrow picks the next item: the handler already sees it in the box.
    form.Combo.SetFocus();
    SendMessageW(comboEdit, WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ(comboTexts.size(), 2u);
    EXPECT_EQ(comboTexts[0], L"x");
    // The second text is compared with the item at the new selection rather than a fixed string.
    EXPECT_EQ(comboTexts[1], form.Combo.Item(form.Combo.ItemIndex()));

    int clicks = 0;
    form.Check.OnClick = [&] { ++clicks; };
    // A system click raises OnClick once and toggles the box to checked.
    SendMessageW(form.Check.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(form.Check.Checked());
    form.Hide();
}

// The system fills the box with the list item that begins with its text when
// the list opens, and tells nobody: the event follows that fill too, once,
// and a pick after it is told once more, not twice.
TEST(ChangeEvents, TheListsOwnFillRaisesTheEventOnce)
{
    using Texts = std::vector<std::wstring>;
    // pick counts in the list as it is after DeleteItem(0), so 1 is "-c".
    struct Case {
        const char* how;
        int pick;        // the item clicked in the open list; -1: none
        Texts events;    // the text the handler saw, per event
    } cases[] = {
        {"opened", -1, {L"-b"}},
        {"opened, then \"-c\" clicked", 1, {L"-b", L"-c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ControlsForm form;
        form.Combo.SetText(L"-");
        form.Combo.DeleteItem(0);   // "-b" is now the first item that begins with "-"
        form.Show();
        SetForegroundWindow(form.Handle());
        // ClickAt acts as the user's mouse, so the form is brought to the front and the test waits
        // up to 5000 ms for it.
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000))
            << "the form did not come to the foreground";
        Texts events;
        // The handler is attached only after the SetText and DeleteItem above, so only the list's
        // own fill and the pick are recorded.
        form.Combo.OnChange = [&] { events.push_back(form.Combo.Text()); };
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        // The info gives rcButton, the drop-down arrow clicked next, and hwndList, the list whose
        // items are picked.
        GetComboBoxInfo(form.Combo.Handle(), &info);
        test::ClickAt(form.Combo.Handle(), info.rcButton);
        ASSERT_TRUE(test::PumpUntil([&] { return form.Combo.DroppedDown() && form.Combo.Text() == L"-b"; }, 5000))
            << "the list did not open with its first match filled in";
        if (c.pick >= 0) {
            RECT item{};
            // LB_GETITEMRECT fills the item's rectangle in the list window's client coordinates,
            // which ClickAt is given together with that list's handle.
            SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(c.pick), reinterpret_cast<LPARAM>(&item));
            test::ClickAt(info.hwndList, item);
            ASSERT_TRUE(test::PumpUntil([&] { return !form.Combo.DroppedDown(); }, 5000)) << "the click did not pick";
        }
        // Remaining messages are processed before comparing, so a late duplicate event would still
        // show up.
        test::PumpPending();
        EXPECT_EQ(events, c.events);
        form.Hide();
    }
}

} // namespace
