// Long texts pasted by the user into the entry dialog's program, option and
// working-folder fields: every character up to the longest command line a
// program start can take arrives, whichever way it is pasted (Ctrl+V,
// Shift+Insert, the field's context menu), and what the paste replaces is
// counted off; a paste that would go beyond it is refused with a message, and
// the field keeps what it had. So is a paste whose clipboard text another
// program keeps from being read. The text goes onto the real clipboard, the
// field is focused by a click and the keys are pressed, the menu clicked, as
// the user does.
#include "AddWizFixture.h"

#include "classlib/ClipboardText.h"
#include "classlib/Handles.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using namespace addwiz_test;
using namespace classlib;
using KovrinAddWiz::LongTextEdit;

namespace {

constexpr size_t Longest = LongTextEdit::LongestEditable;

// Words and blanks, as options are: a long run of digits alone would keep
// Wine's field laying out its line for seconds.
std::wstring Words(size_t length)
{
    std::wstring text;
    while (text.size() < length)
        text += L"/word" + std::to_wstring(text.size() % 97) + L" ";
    text.resize(length);
    return text;
}

std::wstring RefusalText(size_t length)
{
    return L"貼り付けると" + std::to_wstring(length) + L"文字になるため、貼り付けませんでした。\r\n" +
           L"プログラムの起動に使える長さは32767文字までです。";
}

// The three ways the user pastes into a field.
enum class Road { CtrlV, ShiftInsert, Menu };

const char* RoadName(Road road)
{
    switch (road) {
    case Road::CtrlV: return "Ctrl+V";
    case Road::ShiftInsert: return "Shift+Insert";
    case Road::Menu: return "the context menu";
    }
    return "?";
}

struct Field {
    const char* name;
    LongTextEdit TKovrinAddWizForm::*edit;
    std::wstring EntryFields::*stored;
};
const Field Program{"program", &TKovrinAddWizForm::TXTExe, &EntryFields::Command};
const Field Option{"option", &TKovrinAddWizForm::TXTOpt, &EntryFields::Option};
const Field Folder{"working folder", &TKovrinAddWizForm::TXTWork, &EntryFields::Work};

// Clicks the paste item of the field's context menu, found by its command
// (the field's menu commands are the messages they send).
void ClickPasteItem(HWND menuWindow)
{
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
    ASSERT_NE(menu, nullptr) << "the menu window gave no menu";
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (GetMenuItemID(menu, i) != WM_PASTE)
            continue;
        ASSERT_FALSE(GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED) << "the paste item is greyed";
        RECT item{};
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, i, &item));
        MapWindowPoints(nullptr, menuWindow, reinterpret_cast<POINT*>(&item), 2);
        test::ClickAt(menuWindow, item);
        return;
    }
    FAIL() << "the field's menu has no paste item";
}

// What the field holds when the dialog opens.
enum class Start {
    Empty,      // nothing: what is pasted is all it holds
    AsEntered,  // the entry's own valid value
    Selected,   // 300 characters of words, the part before the click point
                // selected by Shift+Home: the paste replaces it
};

struct Case {
    const Field* field;
    Road road;
    Start start;
    // The field's length after the paste, what it replaces counted off.
    size_t total;
};

std::string Describe(const Case& c)
{
    const char* start = c.start == Start::Empty       ? "into the empty"
                        : c.start == Start::AsEntered ? "into the entered"
                                                      : "over a selection of the";
    return std::to_string(c.total) + " in all " + start + " " + c.field->name + " by " + RoadName(c.road);
}

} // namespace

class AddWizPasteTest : public AddWizTest {
protected:
    // One paste into the dialog as the user makes it, and what became of it.
    static void Paste(const Case& c);
};

void AddWizPasteTest::Paste(const Case& c)
{
    SCOPED_TRACE(Describe(c));
    const bool refused = c.total > Longest;
    EntryFields entry = ValidEntry();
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
             if (c.start == Start::Selected)
                 test::PressKeyWith(VK_SHIFT, VK_HOME);
         }},
        {[&] {
             SendMessageW(field.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                          reinterpret_cast<LPARAM>(&selEnd));
             return c.start != Start::Selected || selEnd > selStart;
         },
         [&] {
             pasted = Words(c.total - (before.size() - (selEnd - selStart)));
             ASSERT_TRUE(SetClipboardText(nullptr, pasted)) << "the clipboard took no text";
             if (c.road == Road::Menu) {
                 test::RightClickAt(field.Handle());
                 return;
             }
             const WORD key = c.road == Road::CtrlV ? 'V' : VK_INSERT;
             released = std::make_unique<test::KeyReleases>(key);
             test::PressKeyWith(c.road == Road::CtrlV ? VK_CONTROL : VK_SHIFT, key);
         }}};
    if (c.road == Road::Menu)
        steps.push_back({[] { return OpenMenuWindow() != nullptr; }, [] { ClickPasteItem(OpenMenuWindow()); }});
    steps.push_back(
        // A paste key's release comes after the paste it made, and after the
        // box that refused it; a paste let through changes the field.
        {[&] {
             const bool answered = errors.Count() >= 1 ||
                                   static_cast<size_t>(GetWindowTextLengthW(field.Handle())) != before.size();
             return (!released || released->Count() >= 1) && answered && !BoxOpen() && !OpenMenuWindow();
         },
         [&] {
             shownLength = static_cast<size_t>(GetWindowTextLengthW(field.Handle()));
             shown = field.Text();
             test::ClickAt((okTakesIt ? f.BTOk : f.BTCancel).Handle());
         }});
    const int result = ShowDialog(f, std::move(steps));

    if (c.start == Start::Selected) {
        EXPECT_EQ(selStart, 0u);
        EXPECT_GT(selEnd, 0u) << "a part of the field was selected";
        EXPECT_LT(selEnd, before.size()) << "only a part of the field was selected";
    }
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
        EXPECT_EQ(errors.Texts().size(), 1u) << "the refusal says why";
        if (!errors.Texts().empty()) {
            EXPECT_TRUE(errors.Texts()[0] == RefusalText(c.total)) << test::WideToUtf8(errors.Texts()[0]);
        }
    } else {
        EXPECT_EQ(errors.Count(), 0u) << test::WideToUtf8(errors.Count() ? errors.Texts()[0] : L"");
    }
}

// Every field takes a paste of the longest command line whole, by each of
// the three roads; the field's own limit must not cut it either. A shorter
// one of course.
TEST_F(AddWizPasteTest, EachFieldTakesTheLongestCommandLineByEveryRoad)
{
    for (const Field* field : {&Program, &Option, &Folder})
        for (Road road : {Road::CtrlV, Road::ShiftInsert, Road::Menu})
            Paste({field, road, Start::Empty, Longest});
    Paste({&Option, Road::CtrlV, Start::Empty, 31000});
}

// Beyond the longest command line a paste is refused with a message that
// gives the length it would have made, whichever field and road.
TEST_F(AddWizPasteTest, APasteBeyondTheLongestCommandLineIsRefusedWithAWord)
{
    const Case cases[] = {
        {&Option, Road::CtrlV, Start::Empty, Longest + 1},
        {&Option, Road::CtrlV, Start::Empty, 40000},
        {&Option, Road::ShiftInsert, Start::Empty, 40000},
        {&Option, Road::Menu, Start::Empty, 40000},
        {&Program, Road::CtrlV, Start::AsEntered, 40000},
        {&Program, Road::Menu, Start::AsEntered, Longest + 1},
        {&Folder, Road::CtrlV, Start::AsEntered, 40000},
        {&Folder, Road::ShiftInsert, Start::AsEntered, Longest + 1},
    };
    for (const Case& c : cases)
        Paste(c);
}

// What a paste replaces is counted off: a paste that fits only because the
// selection it replaces goes goes through whole, and one a character longer
// is refused.
TEST_F(AddWizPasteTest, TheSelectionAPasteReplacesIsCountedOff)
{
    const Case cases[] = {
        {&Program, Road::CtrlV, Start::Selected, Longest},
        {&Option, Road::ShiftInsert, Start::Selected, Longest},
        {&Folder, Road::Menu, Start::Selected, Longest},
        {&Program, Road::Menu, Start::Selected, Longest + 1},
        {&Option, Road::CtrlV, Start::Selected, Longest + 1},
        {&Folder, Road::ShiftInsert, Start::Selected, Longest + 1},
    };
    for (const Case& c : cases)
        Paste(c);
}

namespace {

// Another thread holds the clipboard open with a window of its own, as a
// program that takes its time over the clipboard does, until it is let go
// (at the latest when the object goes).
class ClipboardHolder {
public:
    ClipboardHolder() : held_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
                        release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this] { Hold(); }) {}
    ~ClipboardHolder()
    {
        Release();
        thread_.join();
    }
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;
    // Whether the thread holds the clipboard (it said so within 5 s).
    bool Held() const { return WaitForSingleObject(held_.Get(), 5000) == WAIT_OBJECT_0 && holding_; }
    void Release() { SetEvent(release_.Get()); }

private:
    void Hold()
    {
        HWND window = CreateWindowExW(0, L"STATIC", L"clipboard holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
        holding_ = window && OpenClipboard(window);
        SetEvent(held_.Get());
        // Never longer than a dialog's script may take.
        WaitForSingleObject(release_.Get(), 2 * DialogDeadlineMs);
        if (holding_)
            CloseClipboard();
        if (window)
            DestroyWindow(window);
    }

    KernelHandle held_, release_;
    std::atomic<bool> holding_{false};
    std::thread thread_;
};

} // namespace

// Another program holds the clipboard past the paste's wait for it: the text
// on it cannot be read, so its length is not known. The paste is refused with
// a message that says the clipboard could not be read, and nothing is pasted
// (the field's own paste would take the text later, unchecked, and cut it).
// Once the clipboard is free again, the same paste goes through.
TEST_F(AddWizPasteTest, APasteWhoseClipboardCannotBeReadIsRefusedWithAWord)
{
    Store(ValidEntry());
    const std::wstring text = Words(100);
    ASSERT_TRUE(SetClipboardText(nullptr, text)) << "the clipboard took no text";
    auto holder = std::make_unique<ClipboardHolder>();
    ASSERT_TRUE(holder->Held()) << "the other thread could not open the clipboard";
    TKovrinAddWizForm f;
    const std::wstring before = f.TXTOpt.Text();
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    std::unique_ptr<test::KeyReleases> released;
    std::wstring whileHeld, afterwards;
    size_t boxesWhileHeld = 0;
    auto pressCtrlV = [&] {
        released.reset();   // one counter at a time
        released = std::make_unique<test::KeyReleases>('V');
        test::PressKeyWith(VK_CONTROL, 'V');
    };
    const int result = ShowDialog(
        f, {{[&] { return SetForegroundWindow(f.Handle()) != FALSE && GetForegroundWindow() == f.Handle(); },
             [&] { test::ClickAt(f.TXTOpt.Handle()); }},
            {[&] { return GetFocus() == f.TXTOpt.Handle(); }, pressCtrlV},
            // The key's release comes after the paste it made, and after the
            // box that refused it.
            {[&] { return released->Count() >= 1 && !BoxOpen(); },
             [&] {
                 whileHeld = f.TXTOpt.Text();
                 boxesWhileHeld = errors.Count();
                 holder.reset();
                 pressCtrlV();
             }},
            {[&] { return released->Count() >= 1 && !BoxOpen(); },
             [&] {
                 afterwards = f.TXTOpt.Text();
                 test::ClickAt(f.BTOk.Handle());
             }}});
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(whileHeld == before) << "pasted while held: " << test::WideToUtf8(whileHeld);
    ASSERT_EQ(boxesWhileHeld, 1u) << "the refusal says why";
    EXPECT_TRUE(errors.Texts()[0] == L"クリップボードを読み取れなかったため、貼り付けませんでした。\r\n"
                                     L"他のプログラムがクリップボードを使用中の可能性があります。")
        << test::WideToUtf8(errors.Texts()[0]);
    EXPECT_EQ(errors.Count(), 1u) << "the paste on a free clipboard is not refused";
    EXPECT_EQ(afterwards.size(), before.size() + text.size()) << "the paste on a free clipboard went through";
    EXPECT_NE(afterwards.find(text), std::wstring::npos);
    EXPECT_TRUE(EntryBuffer.Option == afterwards);
}
