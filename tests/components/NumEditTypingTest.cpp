// The numeric edit driven through the keyboard: typing, rejects with their
// beeps, the sign toggle, Backspace and Delete, ReadOnly, and when OnChange
// and Modified follow.
#include "NumEditFixture.h"

#include <functional>

using namespace KoNumEdit;
using numedit_test::NumEditTest;

namespace {

// One row of the typing table. `setup` runs on the new control before the start text is set, so a
// property such as IntegerLength already filters that start text. `beeps` and `changes` count only
// what the typed characters cause, because the loop resets both counters once the start text is in
// place.
struct TypingCase {
    const char* name;
    std::function<void(TKoNumEdit&)> setup;
    std::wstring start;    // raw text before typing
    std::wstring typed;
    std::wstring expected; // raw text afterwards
    int beeps;
    int changes;
};

// Lets gtest failure messages name the failing row through `<< c`.
std::ostream& operator<<(std::ostream& os, const TypingCase& c) { return os << c.name; }

// Setup for the rows that keep the fixture's default properties.
void None(TKoNumEdit&) {}

} // namespace

// The fixture's untouched control shows "0" with nothing to undo and Modified clear. Its frame
// comes from the client edge, not from WS_BORDER.
TEST_F(NumEditTest, FreshControl)
{
    EXPECT_EQ(num().RawText(), L"0");
    EXPECT_EQ(num().ValText(), L"0");
    EXPECT_EQ(num().Text(), L"0");   // the window text is the raw text
    EXPECT_FALSE(num().CanUndo());
    EXPECT_FALSE(num().Modified());
    EXPECT_EQ(num().Width(), 121);
    EXPECT_TRUE(GetWindowLongW(num().Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(GetWindowLongW(num().Handle(), GWL_STYLE) & WS_BORDER);
}

// Each accepted character raises one change, and a rejected one raises none. For example, "fourth
// digit over three" accepts three digits, beeps once and counts 3 changes. "zero then digit"
// counts 2 changes although typing 0 onto "0" leaves the text at "0". The control characters \x01
// \x03 \x08 \x16 \x18 go through without a beep and leave the text alone.
TEST_F(NumEditTest, TypingTable)
{
    const TypingCase cases[] = {
        {"digits append", None, L"0", L"123", L"123", 0, 3},
        {"fourth digit over three", [](TKoNumEdit& e) { e.SetIntegerLength(3); }, L"0", L"1234", L"123", 1, 3},
        {"digit onto 0 with one integer digit", [](TKoNumEdit& e) { e.SetIntegerLength(1); }, L"0", L"5", L"0", 1, 0},
        {"decimals up to the length", [](TKoNumEdit& e) { e.SetDecimalLength(2); }, L"0", L"1.234", L"1.23", 1, 4},
        {"second point", None, L"0", L"1.2.", L"1.2", 1, 3},
        {"point with whole numbers", [](TKoNumEdit& e) { e.SetDecimalLength(0); }, L"0", L"1.", L"1", 1, 1},
        {"point onto empty text", None, L"-", L"-.", L"0.", 0, 2},
        {"zero then digit", None, L"0", L"05", L"5", 0, 2},
        {"sign onto 0", None, L"0", L"-", L"-1", 0, 1},
        {"sign onto 0 with fixed decimals", [](TKoNumEdit& e) { e.SetDecimalFixed(true); }, L"0", L"-", L"-0", 0, 1},
        {"sign toggles", None, L"5", L"-", L"-5", 0, 1},
        {"sign toggles back", None, L"5", L"--", L"5", 0, 2},
        {"sign off lone sign leaves empty", None, L"-", L"-", L"", 0, 1},
        {"sign not allowed", [](TKoNumEdit& e) { e.SetMinus(false); }, L"5", L"-", L"5", 1, 0},
        {"letter", None, L"12", L"a", L"12", 1, 0},
        {"full-width comma typed", None, L"12", L"\xFF0C", L"12", 1, 0},
        {"Enter without focus move", None, L"12", L"\r", L"12", 1, 0},
        {"Escape", None, L"12", L"\x1B", L"12", 1, 0},
        {"control characters of handled keys", None, L"12", L"\x01\x03\x08\x16\x18", L"12", 0, 0},
        {"letter without beep", [](TKoNumEdit& e) { e.SetErrorBeep(false); }, L"12", L"a", L"12", 0, 0},
        {"read-only swallows silently", [](TKoNumEdit& e) { e.SetReadOnly(true); }, L"12", L"3-.a\r", L"12", 0, 0},
    };
    // SetUp and TearDown run for each row, so every row starts from a newly built form and control
    // and no property set by one row leaks into the next.
    for (const TypingCase& c : cases) {
        SetUp();
        c.setup(num());
        // A lone sign comes only from the keyboard: "-" on the empty text.
        num().SetText(c.start == L"-" ? L"" : c.start);
        if (c.start == L"-")
            Type(L"-");
        // Checked before the counters are reset, so a start text that the row's setup filtered
        // away fails here rather than later as a wrong typing result.
        ASSERT_EQ(num().RawText(), c.start) << c;
        // Reset here so that the setup, SetText and the sign typed for a lone-sign start are not
        // counted against the row.
        changes = 0;
        beeps = 0;
        Type(c.typed);
        EXPECT_EQ(num().RawText(), c.expected) << c;
        EXPECT_EQ(beeps, c.beeps) << c;
        EXPECT_EQ(changes, c.changes) << c;
        // Modified must be set exactly when at least one change was raised.
        EXPECT_EQ(num().Modified(), c.changes > 0) << c;
        // Whatever the keys did, the display text must still be the formatting of the raw text
        // under the row's rules.
        EXPECT_EQ(num().ValText(), num().FormatValText(num().RawText())) << c;
        TearDown();
    }
}

// With the caret at the end, Backspace and Delete both remove the last character. Worked rows:
// "1.5" gives "1", so the point goes with its last decimal. "7" and "-5" both fall back to "0", so
// a lone sign is not left behind. "0" stays "0".
TEST_F(NumEditTest, BackspaceAndDeleteTable)
{
    struct Case {
        std::wstring start;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"1.5", L"1"}, {L"12", L"1"}, {L"7", L"0"}, {L"-5", L"0"}, {L"-12", L"-1"},
        {L"1.25", L"1.2"}, {L"0", L"0"}, {L"100", L"10"},
    };
    for (WORD key : {WORD(VK_BACK), WORD(VK_DELETE)}) {
        for (const Case& c : cases) {
            num().SetText(c.start);
            num().SetModified(false);
            changes = 0;
            // Backspace arrives as its key and its character; Delete arrives as a key only.
            Press(key, key == VK_BACK ? L'\b' : 0);
            EXPECT_EQ(num().RawText(), c.expected) << test::WideToUtf8(c.start) << " key " << key;
            // Every row raises exactly one change and leaves an undo step, even "0" where the text
            // stays the same.
            EXPECT_EQ(changes, 1);
            EXPECT_TRUE(num().Modified());
            EXPECT_TRUE(num().CanUndo());
        }
    }
    // Beeps are not reset between the 16 presses, so this checks that none of them beeped.
    EXPECT_EQ(beeps, 0);
}

// Backspace on the empty text restores "0" silently. Unlike the "0" row above, it raises no
// change, leaves Modified clear and records no undo step.
TEST_F(NumEditTest, BackspaceOnEmptyTextGivesZeroWithoutChange)
{
    num().SetText(L"");
    ASSERT_EQ(num().RawText(), L"");
    EXPECT_EQ(num().ValText(), L"");
    changes = 0;
    Press(VK_BACK, L'\b');
    EXPECT_EQ(num().RawText(), L"0");
    EXPECT_EQ(num().ValText(), L"0");
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(num().Modified());
    EXPECT_FALSE(num().CanUndo());
}

// Clearing the whole selection resets to "0" as though nothing had been typed. Modified goes back
// to false and no change is raised, which differs from deleting a single character.
TEST_F(NumEditTest, BackspaceOverSelectionClearsWithoutChange)
{
    for (WORD key : {WORD(VK_BACK), WORD(VK_DELETE)}) {
        num().SetText(L"");
        // Typing rather than SetText makes Modified true, so the later check shows that the
        // clearing reset it.
        Type(L"456");
        ASSERT_TRUE(num().Modified());
        SelectAllByKeys();
        ASSERT_NE(num().SelLength(), 0);
        changes = 0;
        Press(key, key == VK_BACK ? L'\b' : 0);
        EXPECT_EQ(num().RawText(), L"0");
        EXPECT_EQ(num().SelLength(), 0);
        EXPECT_FALSE(num().Modified());
        EXPECT_EQ(changes, 0);
    }
}

// Undo returns "0", not "987", because SetText does not touch the undo text, as the next tests
// show.
TEST_F(NumEditTest, DigitOverSelectionReplacesAndUndoGivesZero)
{
    num().SetText(L"987");
    PressCtrl('A');
    ASSERT_NE(num().SelLength(), 0);
    Type(L"4");
    EXPECT_EQ(num().RawText(), L"4");
    EXPECT_EQ(num().SelLength(), 0);
    num().Undo();
    EXPECT_EQ(num().RawText(), L"0");
}

// Undo swaps the current text with the undo text: 123, then 12, then 123 again, then 12. Each swap
// raises a change, giving 3. After ClearUndo, a further Undo changes nothing and raises nothing.
TEST_F(NumEditTest, UndoAndRedoAlternate)
{
    Type(L"12");
    Type(L"3");
    changes = 0;
    num().Undo();
    EXPECT_EQ(num().RawText(), L"12");
    EXPECT_NE(num().SelLength(), 0);   // the restored text is selected
    num().Undo();
    EXPECT_EQ(num().RawText(), L"123");
    num().Undo();
    EXPECT_EQ(num().RawText(), L"12");
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(num().CanUndo());
    EXPECT_TRUE(num().Modified());   // Undo leaves Modified alone
    num().ClearUndo();
    num().Undo();
    EXPECT_EQ(num().RawText(), L"12");
    EXPECT_FALSE(num().CanUndo());
    EXPECT_EQ(changes, 3);
}

// SetText filters the new text but keeps the selection length, Modified and the undo text, and it
// raises no change.
TEST_F(NumEditTest, SettingTextRaisesNothingAndKeepsState)
{
    Type(L"5");
    PressCtrl('A');
    int selection = num().SelLength();
    changes = 0;
    num().SetText(L"12,345");
    EXPECT_EQ(num().RawText(), L"12345");
    EXPECT_EQ(num().ValText(), L"12,345");
    EXPECT_EQ(num().SelLength(), selection);
    EXPECT_TRUE(num().Modified());
    num().Undo();   // the undo text is still the one before the typing
    EXPECT_EQ(num().RawText(), L"0");

    // Through the window text, as an up-down control sets its buddy.
    SetWindowTextW(num().Handle(), L"007");
    // Text set through the window is filtered and normalised like SetText, so "007" becomes "7"
    // and reads back as the raw text.
    EXPECT_EQ(num().RawText(), L"7");
    wchar_t buffer[16]{};
    EXPECT_EQ(GetWindowTextW(num().Handle(), buffer, 16), 1);
    EXPECT_STREQ(buffer, L"7");
    EXPECT_EQ(changes, 1);   // only the Undo above
}

// Negative lengths and margins are ignored, so the defaults remain: 9 integer digits, 3 decimals
// and margins of 2. Shortening a length refilters the current text: "-12345.678" becomes
// "-12345.67" with 2 decimals, then "" with 3 integer digits, because an over-long integer part
// followed by a point leaves nothing.
TEST_F(NumEditTest, PropertySettersFilterAndIgnoreNegatives)
{
    num().SetText(L"-12345.678");
    num().SetIntegerLength(-1);
    EXPECT_EQ(num().IntegerLength(), 9);
    num().SetDecimalLength(-2);
    EXPECT_EQ(num().DecimalLength(), 3);
    num().SetDecimalLength(2);
    EXPECT_EQ(num().RawText(), L"-12345.67");
    num().SetIntegerLength(3);
    EXPECT_EQ(num().RawText(), L"");   // an integer part too long leaves nothing
    EXPECT_EQ(num().ValText(), L"");
    num().SetText(L"-5");
    num().SetMinus(false);
    EXPECT_EQ(num().RawText(), L"");
    num().SetMinus(true);
    // Put back the sign and the length so that the remaining steps work on an ordinary text.
    num().SetIntegerLength(9);
    // Calls each margin setter with -1 through a member pointer.
    for (auto set : {&TKoNumEdit::SetTopMargin, &TKoNumEdit::SetBottomMargin, &TKoNumEdit::SetLeftMargin,
                     &TKoNumEdit::SetRightMargin}) {
        (num().*set)(-1);
    }
    EXPECT_EQ(num().TopMargin(), 2);
    EXPECT_EQ(num().BottomMargin(), 2);
    EXPECT_EQ(num().LeftMargin(), 2);
    EXPECT_EQ(num().RightMargin(), 2);
    num().SetText(L"1234");
    num().SetComma(false);
    EXPECT_EQ(num().ValText(), L"1234");
    num().SetLeftMark(L"[");
    num().SetRightMark(L"]");
    num().SetDecimalFixed(true);
    EXPECT_EQ(num().ValText(), L"[1234.00]");
    // None of these property changes raised a change, although several of them rewrote the text.
    EXPECT_EQ(changes, 0);
}

TEST_F(NumEditTest, DigitWiderThanTheBoxIsRejected)
{
    // A narrow box: the digits allowed by IntegerLength do not all fit.
    num().SetBounds(10, 45, 40, num().Height());
    // Stops at the first beep; the cap of 12 ends the loop if no beep ever comes.
    for (int i = 0; i < 12 && beeps == 0; ++i)
        Type(L"8");
    EXPECT_EQ(beeps, 1);
    std::wstring kept = num().RawText();
    // The box took at least one digit but fewer than the 9 that IntegerLength allows, so the
    // width, not the length, caused the rejection.
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), 9u);
    Type(L"8");
    EXPECT_EQ(num().RawText(), kept);
    // What is shown fits the area between the margins and the border.
    HDC dc = GetDC(num().Handle());
    HGDIOBJ old = SelectObject(dc, num().GetFontHandle());
    RECT r{};
    DrawTextW(dc, num().ValText().c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(num().Handle(), dc);
    EXPECT_LE(r.right, num().ClientWidth() - 2 - 2 - 4);
}

// The rows build on each other from the empty text. Each character must turn into the ASCII text
// that the expected column shows. The last character is rejected with a beep and leaves "-5.2".
// PumpUntil waits up to 3 s for the text and the beep count together.
TEST_F(NumEditTest, ImeFullWidthCharactersArriveAsAscii)
{
    struct Case {
        wchar_t ime;
        std::wstring expected;
        int beeps;
    };
    const Case cases[] = {
        {0xFF15, L"5", 0}, {0xFF0E, L"5.", 0}, {0xFF12, L"5.2", 0}, {0xFF0D, L"-5.2", 0}, {0xFF0C, L"-5.2", 1},
    };
    num().SetText(L"");
    for (const Case& c : cases) {
        int before = beeps;
        SendMessageW(GetFocus(), WM_IME_CHAR, c.ime, 1);
        EXPECT_TRUE(test::PumpUntil([&] { return num().RawText() == c.expected && beeps == before + c.beeps; }, 3000))
            << "IME character " << int(c.ime) << " did not arrive as its ASCII character within 3 s; text "
            << test::WideToUtf8(num().RawText());
    }
}

// With AutoSize on, the client height is the height of "M" in the current font plus the top and
// bottom margins: 2 + 2 by default, then 5 + 7 = 12. The font change keeps that sum. After
// AutoSize is turned off, a margin change no longer resizes the control, so the height stays at
// the "M" height plus 12.
TEST_F(NumEditTest, AutoHeightFollowsFontAndVerticalMargins)
{
    auto mHeight = [&] {
        HDC dc = GetDC(nullptr);
        classlib::FontHandle font = classlib::CreateFontHandle(num().GetFont());
        HGDIOBJ old = SelectObject(dc, font.Get());
        SIZE size{};
        GetTextExtentPoint32W(dc, L"M", 1, &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return static_cast<int>(size.cy);
    };
    EXPECT_EQ(num().ClientHeight(), mHeight() + 2 + 2);
    num().SetTopMargin(5);
    num().SetBottomMargin(7);
    EXPECT_EQ(num().ClientHeight(), mHeight() + 12);
    num().SetFontSize(20);
    EXPECT_EQ(num().ClientHeight(), mHeight() + 12);
    EXPECT_GT(mHeight(), 20);
    num().SetAutoSize(false);
    num().SetTopMargin(0);
    EXPECT_EQ(num().ClientHeight(), mHeight() + 12);
}
