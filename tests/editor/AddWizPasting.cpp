/*
 * Plays one paste into the entry dialog as a list of steps that ShowDialog runs, then checks the
 * field, the stored entry and any refusal box. Paste sets up the stored entry for Case::start and
 * builds the steps: focus by a click, an optional Shift+Home selection, the clipboard filled to
 * reach Case::total, then a key press or a menu click, and OK or Cancel to close. The clipboard
 * text is built only after the selection has been read back from the field, so its length follows
 * the real selection. Describe feeds SCOPED_TRACE so that a failing case names its field, road and
 * start.
 */
#include "AddWizPasting.h"

#include "classlib/ClipboardText.h"

#include <algorithm>
#include <memory>

namespace addwiz_paste {

using namespace addwiz_test;
using namespace classlib;

namespace {

// Builds the refusal text expected for a paste that would make the field length characters long.
// Paste compares the single box's text with it in full, so any change to the dialog's wording has
// to be made here too.
std::wstring RefusalText(size_t length)
{
    return L"貼り付けると" + std::to_wstring(length) + L"文字になるため、貼り付けませんでした。\r\n" +
           L"プログラムの起動に使える長さは32767文字までです。";
}

const char* RoadName(Road road)
{
    switch (road) {
    case Road::CtrlV: return "Ctrl+V";
    case Road::ShiftInsert: return "Shift+Insert";
    case Road::Menu: return "the context menu";
    }
    return "?";
}

// Clicks the paste item of the field's context menu, found by its command
// (the field's menu commands are the messages they send).
void ClickPasteItem(HWND menuWindow)
{
    // MN_GETHMENU asks the popup's menu window for the menu it shows. The item is found by its
    // WM_PASTE id, not by its position or caption, so the menu's order and language do not matter.
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    ASSERT_NE(menu, nullptr) << "the menu window gave no menu";
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (GetMenuItemID(menu, i) != WM_PASTE)
            continue;
        // A greyed item would take the click and do nothing, so this is checked before clicking.
        ASSERT_FALSE(GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED) << "the paste item is greyed";
        RECT item{};
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, i, &item));
        // GetMenuItemRect gives screen coordinates; mapping the rectangle's two corners into the
        // menu window makes it a client rectangle for ClickAt.
        MapWindowPoints(nullptr, menuWindow, reinterpret_cast<POINT*>(&item), 2);
        test::ClickAt(menuWindow, item);
        return;
    }
    // Reached only when no item carries the WM_PASTE id.
    FAIL() << "the field's menu has no paste item";
}

std::string Describe(const Case& c)
{
    const char* start = c.start == Start::Empty       ? "into the empty"
                        : c.start == Start::AsEntered ? "into the entered"
                                                      : "over a selection of the";
    // For {&Option, Road::CtrlV, Start::Empty, 40000} this gives "40000 in all into the empty
    // option by Ctrl+V".
    return std::to_string(c.total) + " in all " + start + " " + c.field->name + " by " + RoadName(c.road);
}

} // namespace

std::wstring Words(size_t length)
{
    // Appends "/wordN " pieces until the length is reached or passed, with N the current length
    // mod 97 so the pieces vary, then cuts the text back to exactly length. For example, Words(3)
    // builds "/word0 " and returns "/wo", and Words(0) returns an empty string.
    std::wstring text;
    while (text.size() < length)
        text += L"/word" + std::to_wstring(text.size() % 97) + L" ";
    text.resize(length);
    return text;
}

// Each Field ties a trace name to the form's edit member and to the EntryFields member that holds
// its value; Paste reaches both through pointers to members.
const Field Program{"program", &TKovrinAddWizForm::TXTExe, &EntryFields::Command};
const Field Option{"option", &TKovrinAddWizForm::TXTOpt, &EntryFields::Option};
const Field Folder{"working folder", &TKovrinAddWizForm::TXTWork, &EntryFields::Work};

void AddWizPasteTest::Paste(const Case& c)
{
    SCOPED_TRACE(Describe(c));
    // A total equal to Longest still fits; a paste is refused only from Longest + 1 on.
    const bool refused = c.total > Longest;
    EntryFields entry = ValidEntry();
    // Empty clears the stored value and AsEntered keeps the valid one. Selected stores 300
    // characters so that Shift+Home has something to select.
    if (c.start == Start::Empty)
        entry.*c.field->stored = L"";
    else if (c.start == Start::Selected)
        entry.*c.field->stored = Words(300);
    Store(entry);
    // OK takes the program and folder fields only with a valid value; a
    // dialog whose field holds another is left by Cancel.
    const bool okTakesIt = c.field == &Option || (refused && c.start == Start::AsEntered);

    // A text on the clipboard beforehand, so the menu offers its paste item;
    // the one pasted goes there once the selection is known.
    ASSERT_TRUE(SetClipboardText(nullptr, L"x")) << "the clipboard took no text";
    TKovrinAddWizForm f;
    LongTextEdit& field = f.*c.field->edit;
    const std::wstring before = field.Text();
    // Answers every box with this title with OK and records its text, so a refusal does not stop
    // the script.
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    std::unique_ptr<test::KeyReleases> released;
    DWORD selStart = 0, selEnd = 0;
    std::wstring pasted, shown;
    size_t shownLength = 0;
    std::vector<Step> steps{
        {[&] { return SetForegroundWindow(f.Handle()) != FALSE && GetForegroundWindow() == f.Handle(); },
         [&] { test::ClickAt(field.Handle()); }},
        {[&] { return GetFocus() == field.Handle(); },
         [&] {
             // The caret sits at the click point, so Shift+Home selects from the line start up to
             // it; the checks below expect selStart to be 0.
             if (c.start == Start::Selected)
                 test::PressKeyWith(VK_SHIFT, VK_HOME);
         }},
        {[&] {
             // EM_GETSEL fills selStart and selEnd on every poll. For a Selected start the step
             // waits until the selection is not empty, and the action then uses the values read
             // last.
             SendMessageW(field.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                          reinterpret_cast<LPARAM>(&selEnd));
             return c.start != Start::Selected || selEnd > selStart;
         },
         [&] {
             // Sized so that the field ends at total. For example, a 300-character field with 120
             // selected keeps 180, so a total of Longest needs Longest - 180 characters pasted.
             pasted = Words(c.total - (before.size() - (selEnd - selStart)));
             ASSERT_TRUE(SetClipboardText(nullptr, pasted)) << "the clipboard took no text";
             // For the menu road this step only opens the context menu; the click on its paste
             // item is the extra step added below.
             if (c.road == Road::Menu) {
                 test::RightClickAt(field.Handle());
                 return;
             }
             const WORD key = c.road == Road::CtrlV ? 'V' : VK_INSERT;
             // Created before the press so that it counts the release of this press.
             released = std::make_unique<test::KeyReleases>(key);
             test::PressKeyWith(c.road == Road::CtrlV ? VK_CONTROL : VK_SHIFT, key);
         }}};
    if (c.road == Road::Menu)
        steps.push_back({[] { return OpenMenuWindow() != nullptr; }, [] { ClickPasteItem(OpenMenuWindow()); }});
    steps.push_back(
        // A paste key's release comes after the paste it made, and after the
        // box that refused it; a paste let through changes the field.
        {[&] {
             // A refusal shows up as a box and a paste that went through as a change in the
             // field's length. One of them must have happened, and the key must be released (when
             // one was used), the box closed and the menu gone, before the field is read.
             const bool answered = errors.Count() >= 1 ||
                                   static_cast<size_t>(GetWindowTextLengthW(field.Handle())) != before.size();
             return (!released || released->Count() >= 1) && answered && !BoxOpen() && !OpenMenuWindow();
         },
         [&] {
             // The control's own length is read as well as the text, so a field that cut the paste
             // is caught even if Text() differed.
             shownLength = static_cast<size_t>(GetWindowTextLengthW(field.Handle()));
             shown = field.Text();
             // Cancel leaves a dialog whose program or folder field would not pass OK.
             test::ClickAt((okTakesIt ? f.BTOk : f.BTCancel).Handle());
         }});
    const int result = ShowDialog(f, std::move(steps));

    if (c.start == Start::Selected) {
        EXPECT_EQ(selStart, 0u);
        EXPECT_GT(selEnd, 0u) << "a part of the field was selected";
        EXPECT_LT(selEnd, before.size()) << "only a part of the field was selected";
    }
    // A refusal leaves the field as it was. Otherwise the paste sits between the text before
    // selStart and the text from selEnd on; with no selection both are the caret, so it is
    // inserted there. The min keeps substr within before.
    const std::wstring expected =
        refused ? before : before.substr(0, selStart) + pasted + before.substr(std::min<size_t>(selEnd, before.size()));
    EXPECT_EQ(shownLength, expected.size()) << "what the field showed";
    EXPECT_TRUE(shown == expected) << "the field: " << test::WideToUtf8(shown.substr(0, 40));
    EXPECT_EQ(result, okTakesIt ? mrOk : mrCancel);
    // The dialog hands its fields back on every close; the editor takes them
    // on OK only.
    const std::wstring& stored = EntryBuffer.*c.field->stored;
    EXPECT_EQ(stored.size(), expected.size());
    EXPECT_TRUE(stored == expected) << "stored: " << test::WideToUtf8(stored.substr(0, 40));
    if (refused) {
        // Exactly one box: a second would mean the refusal was shown twice or another error came
        // up as well.
        EXPECT_EQ(errors.Texts().size(), 1u) << "the refusal says why";
        if (!errors.Texts().empty()) {
            EXPECT_TRUE(errors.Texts()[0] == RefusalText(c.total)) << test::WideToUtf8(errors.Texts()[0]);
        }
    } else {
        EXPECT_EQ(errors.Count(), 0u) << test::WideToUtf8(errors.Count() ? errors.Texts()[0] : L"");
    }
}

} // namespace addwiz_paste
