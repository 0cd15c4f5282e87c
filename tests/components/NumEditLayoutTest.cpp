// Where the numeric edit puts its text and its caret, its border, and the
// pair it forms with an up-down control as the editor's forms use it.
#include "NumEditFixture.h"

#include "classlib/UpDown.h"

using namespace KoNumEdit;
using numedit_test::NumEditTest;

namespace {

int TextWidth(const TKoNumEdit& e, const std::wstring& text)
{
    HDC dc = GetDC(nullptr);
    classlib::FontHandle font = classlib::CreateFontHandle(e.GetFont());
    HGDIOBJ old = SelectObject(dc, font.Get());
    RECT r{};
    if (!text.empty())
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.right - r.left;
}

POINT CaretNow()
{
    POINT p{-1, -1};
    GetCaretPos(&p);
    return p;
}

HWND CaretWindow()
{
    GUITHREADINFO info{sizeof info};
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    return info.hwndCaret;
}

} // namespace

TEST_F(NumEditTest, TextOriginFollowsAlignmentsAndMargins)
{
    num().SetAutoSize(false);
    num().SetBounds(10, 45, 150, 40);
    num().SetLeftMargin(6);
    num().SetRightMargin(9);
    num().SetTopMargin(3);
    num().SetBottomMargin(5);
    num().SetText(L"12345");
    const int cw = num().ClientWidth(), ch = num().ClientHeight();
    const int w = TextWidth(num(), L"12,345");
    struct Case {
        const char* name;
        TAlignment horizontal;
        TVertAlignment vertical;
        int left;    // of the text, for a height h of "M": top = topFor(h)
        int topKind; // 0 top, 1 bottom, 2 centre
    };
    const Case cases[] = {
        {"left, top", taLeftJustify, taTopJustify, 6, 0},
        {"right, bottom", taRightJustify, taBottomJustify, cw - w - 9 - 1, 1},
        {"centre, centre", taCenter, taVCenter, (cw - 6 - 9) / 2 + 6 - w / 2 - 1, 2},
    };
    for (const Case& c : cases) {
        num().SetAlignment(c.horizontal);
        num().SetVertAlignment(c.vertical);
        UpdateWindow(num().Handle());
        RECT r = num().DrawRect();
        const int h = r.bottom - r.top;
        const int top = c.topKind == 0 ? 3 : c.topKind == 1 ? ch - h - 5 : (ch - h - 3 - 5) / 2 + 3;
        EXPECT_EQ(r.left, c.left) << c.name;
        EXPECT_EQ(r.right - r.left, w) << c.name;
        EXPECT_EQ(r.top, top) << c.name;
        // The caret stands behind the last digit, at the text's top.
        POINT caret = CaretNow();
        EXPECT_EQ(caret.x, c.left + w) << c.name;
        EXPECT_EQ(caret.y, top) << c.name;
    }
}

TEST_F(NumEditTest, CaretStandsBeforePaddedZerosAndRightMark)
{
    num().SetDecimalFixed(true);
    num().SetRightMark(L"秒");
    num().SetText(L"1.5");
    EXPECT_EQ(num().ValText(), L"1.500秒");
    UpdateWindow(num().Handle());
    RECT r = num().DrawRect();
    EXPECT_EQ(CaretNow().x, r.left + TextWidth(num(), L"1") + TextWidth(num(), L".5"));

    num().SetText(L"");   // nothing typed: the caret stands behind the shown 0
    UpdateWindow(num().Handle());
    r = num().DrawRect();
    EXPECT_EQ(num().ValText(), L"0.000秒");
    EXPECT_EQ(CaretNow().x, r.left + TextWidth(num(), L"0"));
}

TEST_F(NumEditTest, CaretLivesWhileTheControlHasTheFocus)
{
    EXPECT_EQ(CaretWindow(), num().Handle());
    Type(L"7");
    UpdateWindow(num().Handle());
    EXPECT_EQ(CaretNow().x, num().DrawRect().right);
    FocusOn(form->Before);
    EXPECT_NE(CaretWindow(), num().Handle());
    FocusOn(num());
    EXPECT_EQ(CaretWindow(), num().Handle());
    // A bold font makes a wider caret, rebuilt at once.
    classlib::Font bold = num().GetFont();
    bold.bold = true;
    num().SetFont(bold);
    EXPECT_EQ(CaretWindow(), num().Handle());
    GUITHREADINFO info{sizeof info};
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    EXPECT_EQ(info.rcCaret.right - info.rcCaret.left, 2);
}

TEST_F(NumEditTest, BorderStyleSetsTheClientEdgeAndKeepsTheTextHeight)
{
    const int clientHeight = num().ClientHeight();
    const int height = num().Height();
    num().SetBorderStyle(bsNone);
    EXPECT_FALSE(GetWindowLongW(num().Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(num().ClientHeight(), clientHeight);
    EXPECT_EQ(num().Height(), clientHeight);
    num().SetBorderStyle(bsSingle);
    EXPECT_TRUE(GetWindowLongW(num().Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(num().Height(), height);
}

// The editor's pair: a read-only numeric edit fed by an up-down beside it;
// the Up and Down keys in the edit step the up-down, whose handler shows
// the new position in the edit.
TEST_F(NumEditTest, UpDownPairStepsTheReadOnlyText)
{
    classlib::UpDown ud;
    ud.Create(*form, {.left = 135, .top = 45, .width = 17, .height = 21, .min = 0, .max = 9000, .position = 300,
                      .increment = 100, .wrap = true});
    ud.SetBuddy(num().Handle());
    num().SetReadOnly(true);
    num().SetComma(false);
    num().SetText(L"300");
    ud.OnClick = [&](classlib::UDBtnType) { num().SetText(std::to_wstring(ud.Position())); };
    Press(VK_UP);
    EXPECT_EQ(num().RawText(), L"400");
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(num().RawText(), L"200");
    ud.SetPosition(0);
    Press(VK_DOWN);
    EXPECT_EQ(num().RawText(), L"9000");
    Type(L"5");
    EXPECT_EQ(num().RawText(), L"9000");
    EXPECT_EQ(changes, 0);   // texts set by code raise no change
    EXPECT_EQ(beeps, 0);
}
