// The numeric edit against the real clipboard, and what it paints.
#include "NumEditFixture.h"

#include "classlib/ClipboardText.h"

#include <commctrl.h>

using namespace KoNumEdit;
using numedit_test::NumEditTest;

namespace {

void PutOnClipboard(const std::wstring& text) { ASSERT_TRUE(classlib::SetClipboardText(nullptr, text)); }

// Gives a marker text when the clipboard holds no text, so that case is not confused with empty
// text.
std::wstring ClipboardNow() { return classlib::GetClipboardText(nullptr).value_or(L"<no text>"); }

void EmptyTheClipboard()
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Removes every format, so the clipboard holds no text at all.
    EmptyClipboard();
    CloseClipboard();
}

} // namespace

TEST_F(NumEditTest, CopyNeedsASelectionAndFollowsImageCopy)
{
    num().SetText(L"1234");
    PutOnClipboard(L"before");
    PressCtrl('C');
    // The clipboard keeps its old text because Ctrl+C with nothing selected copies nothing.
    EXPECT_EQ(ClipboardNow(), L"before");   // nothing selected

    PressCtrl('A');
    PressCtrl('C');
    EXPECT_EQ(ClipboardNow(), L"1234");
    // With image copy on, the copied text is what the control displays: the left mark and
    // thousands separator turn 1234 into "<1,234", while the stored text and the change count stay
    // as they were.
    num().SetImageCopy(true);
    num().SetLeftMark(L"<");
    PressCtrl('C');
    EXPECT_EQ(ClipboardNow(), L"<1,234");
    EXPECT_EQ(num().RawText(), L"1234");
    EXPECT_EQ(changes, 0);
}

TEST_F(NumEditTest, CutCopiesClearsAndRaisesChange)
{
    num().SetText(L"-56.5");
    num().SetModified(true);
    // With nothing selected Ctrl+X neither copies nor clears, and raises no change.
    PressCtrl('X');   // nothing selected: nothing happens
    EXPECT_EQ(num().RawText(), L"-56.5");
    EXPECT_EQ(changes, 0);

    PressCtrl('A');
    PressCtrl('X');
    EXPECT_EQ(ClipboardNow(), L"-56.5");
    // A cut value reads back as "0", the selection is gone, the modified flag is cleared, and one
    // change event is raised; Undo returns the cut text.
    EXPECT_EQ(num().RawText(), L"0");
    EXPECT_EQ(num().SelLength(), 0);
    EXPECT_FALSE(num().Modified());
    EXPECT_EQ(changes, 1);
    num().Undo();
    EXPECT_EQ(num().RawText(), L"-56.5");
}

TEST_F(NumEditTest, PasteTable)
{
    struct Case {
        const char* name;
        std::wstring start;
        bool selected;
        std::wstring clipboard;
        std::wstring expected;
    };
    const Case cases[] = {
        {"appended to the text", L"12", false, L"99", L"1299"},
        {"replaces a selection", L"12", true, L"99", L"99"},
        {"filtered", L"0", true, L"1,234円", L"1234"},
        {"normalised", L"0", false, L"07", L"7"},
        {"full-width", L"1", false, L"\xFF12.\xFF15", L"12.5"},
        {"nothing valid", L"5", true, L"abc", L""},
        {"not measured against the width", L"0", true, L"123456789", L"123456789"},
    };
    // Narrows the control to 50 pixels so the last case can show that a paste is not refused for
    // being wider than the box.
    num().SetBounds(10, 45, 50, num().Height());
    for (const Case& c : cases) {
        num().SetText(c.start);
        num().SetModified(false);
        // Either every character is selected or the caret goes to the end, so the paste replaces
        // or appends.
        if (c.selected)
            PressCtrl('A');
        else
            Press(VK_END);
        PutOnClipboard(c.clipboard);
        changes = 0;
        PressCtrl('V');
        EXPECT_EQ(num().RawText(), c.expected) << c.name;
        EXPECT_EQ(num().SelLength(), 0) << c.name;
        EXPECT_EQ(changes, 1) << c.name;
        // After a paste the modified flag is clear and exactly one change is raised; Undo then
        // restores the starting text.
        EXPECT_FALSE(num().Modified()) << c.name;
        num().Undo();
        EXPECT_EQ(num().RawText(), c.start) << c.name;
    }
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTest, PasteWithoutTextDoesNothing)
{
    num().SetText(L"12");
    EmptyTheClipboard();
    PressCtrl('V');
    EXPECT_EQ(num().RawText(), L"12");
    EXPECT_EQ(changes, 0);
    // A paste that did nothing leaves nothing to undo.
    EXPECT_FALSE(num().CanUndo());
}

TEST_F(NumEditTest, ReadOnlyCopiesButNeitherPastesNorCuts)
{
    num().SetReadOnly(true);
    num().SetText(L"77");
    PressCtrl('A');
    PressCtrl('C');
    EXPECT_EQ(ClipboardNow(), L"77");
    PutOnClipboard(L"5");
    PressCtrl('V');
    PressCtrl('X');
    Press(VK_BACK, L'\b');
    Press(VK_DELETE);
    EXPECT_EQ(num().RawText(), L"77");
    // The clipboard still holds "5", proving Ctrl+X copied nothing while read-only.
    EXPECT_EQ(ClipboardNow(), L"5");
    // Ctrl+A's selection survived every refused key; only Home removes it.
    EXPECT_NE(num().SelLength(), 0);   // the selection keys still work
    Press(VK_HOME);
    EXPECT_EQ(num().SelLength(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(beeps, 0);
}

// ---- painting ---------------------------------------------------------------

namespace {

struct PixelCount {
    int matching = 0;
    int total = 0;
};

// Counts the pixels of a rectangle of the window whose colour passes a test.
template <class Test>
PixelCount CountPixels(HWND hwnd, const RECT& r, Test test)
{
    PixelCount count;
    // GetPixel reads what is on the screen through the window's DC, so the form must be shown and
    // uncovered.
    HDC dc = GetDC(hwnd);
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            ++count.total;
            if (test(GetPixel(dc, x, y)))
                ++count.matching;
        }
    }
    ReleaseDC(hwnd, dc);
    return count;
}

PixelCount CountPixels(HWND hwnd, const RECT& r, COLORREF color)
{
    // Counts pixels whose colour matches exactly.
    return CountPixels(hwnd, r, [color](COLORREF c) { return c == color; });
}

// Red, or a smoothed edge of red on a light background.
bool Reddish(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 235 && GetBValue(c) < 225; }

} // namespace

TEST_F(NumEditTest, PaintHighlightsTheTextAloneAndUsesDisabledColor)
{
    const COLORREF window = classlib::ColorToRGB(classlib::clWindow);
    const COLORREF highlight = classlib::ColorToRGB(classlib::clHighlight);
    ASSERT_NE(window, highlight);
    // A box colour unlike clWindow tells the control's own background apart from the system's
    // default.
    num().SetColor(RGB(250, 250, 240));
    const COLORREF box = RGB(250, 250, 240);
    num().SetText(L"1234");
    PressCtrl('A');
    UpdateWindow(num().Handle());
    RECT text = num().DrawRect();
    ASSERT_LT(text.left, text.right);
    RECT client{};
    GetClientRect(num().Handle(), &client);
    // The text is drawn right-aligned, so with four digits in a 121-pixel box its rectangle starts
    // more than 10 pixels from the left.
    ASSERT_GT(text.left, client.left + 10) << "right-aligned text leaves room on its left";

    // Selected: the text's rectangle is the highlight (under the glyphs the
    // highlight text colour), the rest of the box keeps the control's colour.
    PixelCount inText = CountPixels(num().Handle(), text, highlight);
    // More than half, since the glyphs themselves are drawn in the highlight text colour.
    EXPECT_GT(inText.matching, inText.total / 2);
    RECT leftOfText{client.left, client.top, text.left, client.bottom};
    PixelCount outside = CountPixels(num().Handle(), leftOfText, box);
    EXPECT_EQ(outside.matching, outside.total);

    // Disabled: the text in DisabledColor on the control's colour, although
    // everything is selected.
    num().SetDisabledColor(RGB(255, 0, 0));
    num().SetEnabled(false);
    UpdateWindow(num().Handle());
    text = num().DrawRect();
    // When disabled the selection is not drawn: no highlight pixel remains.
    EXPECT_EQ(CountPixels(num().Handle(), text, highlight).matching, 0);
    EXPECT_GT(CountPixels(num().Handle(), text, RGB(255, 0, 0)).matching, 0);
    // Smoothed glyph edges blend red into the box colour, so Reddish accepts them alongside the
    // exact box colour.
    PixelCount drawn = CountPixels(num().Handle(), text, [&](COLORREF c) { return c == box || Reddish(c); });
    EXPECT_EQ(drawn.matching, drawn.total) << "only the text colour on the control's colour";
    RECT right{text.right, client.top, client.right, client.bottom};
    outside = CountPixels(num().Handle(), right, box);
    EXPECT_EQ(outside.matching, outside.total);
}

// An up-down control of the system with the numeric edit as its buddy: it
// writes its position as the buddy's text and reads the text back.
TEST_F(NumEditTest, UpDownBuddyWritesAndReadsTheText)
{
    // UDS_SETBUDDYINT makes the up-down write its position into the buddy as text, and
    // UDS_NOTHOUSANDS keeps separators out of that text.
    HWND updown = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS,
                                  140, 45, 20, 20, form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(updown, nullptr);
    SendMessageW(updown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(num().Handle()), 0);
    SendMessageW(updown, UDM_SETRANGE32, 0, 9000);
    SendMessageW(updown, UDM_SETPOS32, 0, 1300);
    // The stored text is the bare number while ValText shows it with a separator; text set by the
    // up-down raises no change event.
    EXPECT_EQ(num().RawText(), L"1300");
    EXPECT_EQ(num().ValText(), L"1,300");
    EXPECT_EQ(changes, 0);

    num().SetText(L"450");
    // Starts TRUE so a FALSE afterwards proves UDM_GETPOS32 read the buddy's text as a number.
    BOOL failed = TRUE;
    EXPECT_EQ(SendMessageW(updown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 450);
    EXPECT_FALSE(failed);
    DestroyWindow(updown);
}
