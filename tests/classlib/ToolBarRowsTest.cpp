// Tool bar additions: captions beside the pictures with each button sized to
// its caption, a button that ends its row, drop-down buttons whose arrow
// shows their menu (chosen with the keys in the open menu) while the face
// runs the button's own click, captions and pictures changed at run time.
#include "classlib/Form.h"
#include "classlib/PopupMenu.h"
#include "classlib/ToolBar.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

using namespace classlib;

namespace {

// Tests read buttons by index, and the separator takes an index too: 0 is Short, 1 Long, 2 Dozary,
// 3 the separator and 4 Last.
struct ToolForm : Form {
    ImageList Pictures{16, 16};
    ToolBar Bar;
    PopupMenu PPDozary;
    MenuItem On, Off;
    // Each menu item and the drop-down button's face append their own word here, so a test can
    // check both which handlers ran and in what order.
    std::vector<std::wstring> clicks;
    ToolButton* Short = nullptr;
    ToolButton* Long = nullptr;
    ToolButton* Dozary = nullptr;
    ToolButton* Last = nullptr;

    explicit ToolForm(int width) : Form({.caption = L"ToolForm", .clientWidth = width, .clientHeight = 200})
    {
        // Three pictures, so that the image indexes 0, 1 and 2 passed to AddButton below are all
        // in the list.
        HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
        for (int i = 0; i < 3; ++i)
            Pictures.AddIcon(icon);
        DestroyIcon(icon);
        // With list = true the caption stands beside the picture, and with autoSize the tests
        // expect each button's width to follow its caption rather than the 100 asked.
        Bar.Create(*this, {.buttonWidth = 100, .buttonHeight = 30, .images = &Pictures, .list = true, .autoSize = true});
        Short = &Bar.AddButton(L"Gav", 0);
        Long = &Bar.AddButton(L"Haltrixの長い名前", 1);
        Dozary = &Bar.AddButton(L"Dozary", 2, ToolButtonStyle::DropDown);
        Bar.AddSeparator(8);
        Last = &Bar.AddButton(L"Kestro", 0);
        Dozary->DropdownMenu = &PPDozary;
        // On is the menu's first item and Off its second; the key presses in the drop-down test
        // depend on this order.
        On.Create(PPDozary.Items, {.caption = L"モニタの電源をON"});
        Off.Create(PPDozary.Items, {.caption = L"モニタの電源をOFF"});
        On.OnClick = [this] { clicks.push_back(L"on"); };
        Off.OnClick = [this] { clicks.push_back(L"off"); };
        Dozary->OnClick = [this] { clicks.push_back(L"dozary"); };
        Show();
    }
};

int WidthOf(const RECT& r) { return r.right - r.left; }

TEST(ToolBarRows, ListStyleButtonsFitTheirCaptionsBesideThePicture)
{
    ToolForm form(700);
    // Only the height is held to the 30 asked; the width is left to the caption.
    const RECT s = form.Bar.ButtonRect(0);
    const RECT l = form.Bar.ButtonRect(1);
    EXPECT_EQ(s.bottom - s.top, 30);
    EXPECT_EQ(l.top, s.top);
    EXPECT_LT(WidthOf(s), WidthOf(l)) << "each button is as wide as its own caption";
    // The caption stands beside the picture: the button is wider than the
    // picture and the text together, and not taller than asked.
    HDC dc = GetDC(form.Bar.Handle());
    // The text is measured in the font the bar draws with, got by WM_GETFONT; the DC's own font
    // would give another width. The old font goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(form.Bar.Handle(), WM_GETFONT, 0, 0)));
    SIZE text{};
    // 12 is the caption's length in characters: 7 Latin letters and 5 kanji and kana.
    GetTextExtentPoint32W(dc, L"Haltrixの長い名前", 12, &text);
    SelectObject(dc, old);
    ReleaseDC(form.Bar.Handle(), dc);
    // 16 is the picture width of the 16 by 16 list, so a caption 90 pixels wide needs a button of
    // at least 106.
    EXPECT_GE(WidthOf(l), 16 + text.cx);
}

TEST(ToolBarRows, AButtonThatEndsItsRowStartsASecondRow)
{
    ToolForm form(700);
    // At 700 pixels every button shares one row, so Last lies level with Short.
    EXPECT_EQ(form.Bar.ButtonRect(4).top, form.Bar.ButtonRect(0).top);
    // Long now ends its row, so Dozary starts a second row at the left edge and Last follows it
    // there; the pump lets the new layout settle.
    form.Long->SetWrap(true);
    test::PumpFor(20);
    const RECT first = form.Bar.ButtonRect(0);
    const RECT next = form.Bar.ButtonRect(2);
    EXPECT_GT(next.top, first.top);
    EXPECT_EQ(next.left, first.left);
    EXPECT_EQ(form.Bar.ButtonRect(4).top, next.top);
    EXPECT_GE(form.Bar.Height(), next.bottom);
    // Changing a caption keeps the rows as they are.
    form.Last->SetCaption(L"Kestro2");
    EXPECT_EQ(form.Bar.ButtonRect(4).top, next.top);
    EXPECT_EQ(form.Last->Caption(), L"Kestro2");
}

TEST(ToolBarRows, ANarrowBarStillWrapsAFullRowBesideTheChosenBreaks)
{
    ToolForm form(700);
    // Short alone fills the first row; narrowing to 150 pixels then forces further breaks among
    // the other buttons.
    form.Short->SetWrap(true);
    form.SetClientWidth(150);
    test::PumpFor(20);
    for (int i = 1; i < 5; ++i)
        EXPECT_LE(form.Bar.ButtonRect(i).right, 150 + 1) << "button " << i << " runs past the bar";
    EXPECT_GE(form.Bar.Height(), form.Bar.ButtonRect(4).bottom);
}

// Waits for the open menu and presses keys in it as a user does.
std::future<bool> PressInMenu(std::vector<WORD> keys)
{
    // The keys come from another thread because this thread is busy with the click while the menu
    // is open. The search is for the system's popup menu class, and false after 5 s tells the test
    // the menu never opened.
    return std::async(std::launch::async, [keys] {
        HWND menu = test::WaitForWindow(L"#32768", L"", GetCurrentProcessId(), 5000);
        if (!menu)
            return false;
        for (WORD key : keys) {
            // Posted rather than sent, so the keys wait in the menu's queue and reach it in order.
            PostMessageW(menu, WM_KEYDOWN, key, 0);
            PostMessageW(menu, WM_KEYUP, key, 0);
        }
        return true;
    });
}

TEST(ToolBarRows, TheArrowShowsTheMenuAndTheFaceClicksTheButton)
{
    ToolForm form(700);
    const RECT r = form.Bar.ButtonRect(2);
    // Started before the click so it is already waiting when the menu opens. The first Down marks
    // On, the second Off, and Enter chooses Off, so clicks ends up as {"off"}.
    auto pressed = PressInMenu({VK_DOWN, VK_DOWN, VK_RETURN});
    // 4 pixels in from the right edge lies on the drop-down arrow; 8 in from the left (below) lies
    // on the face.
    const LPARAM arrow = MAKELPARAM(r.right - 4, (r.top + r.bottom) / 2);
    SendMessageW(form.Bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, arrow);
    SendMessageW(form.Bar.Handle(), WM_LBUTTONUP, 0, arrow);
    // get() blocks until the helper has found the menu and posted its keys, or has given up.
    ASSERT_TRUE(pressed.get()) << "the drop-down menu never opened";
    test::PumpFor(20);
    // The arrow shows only the menu: the button's own OnClick has not run.
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"off"}));
    const LPARAM face = MAKELPARAM(r.left + 8, (r.top + r.bottom) / 2);
    SendMessageW(form.Bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, face);
    SendMessageW(form.Bar.Handle(), WM_LBUTTONUP, 0, face);
    test::PumpFor(20);
    // The face runs the button's own OnClick and opens no menu, so "dozary" follows "off".
    EXPECT_EQ(form.clicks, (std::vector<std::wstring>{L"off", L"dozary"}));
}

TEST(ToolBarRows, PictureChangesAtRunTime)
{
    ToolForm form(700);
    // 2 is the index given to AddButton.
    EXPECT_EQ(form.Dozary->ImageIndex(), 2);
    form.Dozary->SetImageIndex(1);
    EXPECT_EQ(form.Dozary->ImageIndex(), 1);
}

TEST(ToolBarRows, EdgeBordersFrameTheRowsWithoutCoveringThem)
{
    Form form({.caption = L"EdgeForm", .clientWidth = 300, .clientHeight = 200});
    ImageList pictures(16, 16);
    ToolBar bar;
    bar.Create(form, {.buttonWidth = 100, .buttonHeight = 30, .images = &pictures, .list = true, .autoSize = true,
                      .edgeBorders = true});
    for (const wchar_t* c : {L"Haltrix", L"Glintora", L"Swattle", L"Dozary", L"Lockwen", L"Pickory"})
        bar.AddButton(c, -1);
    form.Show();
    test::PumpFor(20);
    // The edge borders take 2 pixels on each side: a bar 300 wide has a client area 296 wide.
    EXPECT_EQ(bar.ClientWidth(), bar.Width() - 4);
    const RECT last = bar.ButtonRect(bar.ButtonCount() - 1);
    // A top above 0 means the last button is not on the first row.
    EXPECT_GT(last.top, 0) << "six captions should need a second row in 300 pixels";
    EXPECT_LE(last.bottom, bar.ClientHeight()) << "the frame covers the last row";
    for (int i = 0; i < bar.ButtonCount(); ++i)
        EXPECT_LE(bar.ButtonRect(i).right, bar.ClientWidth()) << "button " << i << " runs under the frame";
    // The frame is drawn: the window's corner is no face colour.
    RedrawWindow(bar.Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // GetWindowDC covers the frame too. The pixel at x 0, halfway down, lies on the left border,
    // which RDW_FRAME has just repainted.
    HDC dc = GetWindowDC(bar.Handle());
    const COLORREF corner = GetPixel(dc, 0, bar.Height() / 2);
    ReleaseDC(bar.Handle(), dc);
    EXPECT_NE(corner, GetSysColor(COLOR_BTNFACE));
}

TEST(ToolBarRows, ASmallerPaddingNarrowsTheButtonsButKeepsTheirCaptions)
{
    Form form({.caption = L"PaddingForm", .clientWidth = 600, .clientHeight = 200});
    ImageList pictures(16, 16);
    HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
    pictures.AddIcon(icon);
    DestroyIcon(icon);
    ToolBar normal, tight;
    normal.Create(form, {.buttonWidth = 100, .buttonHeight = 30, .images = &pictures, .list = true, .autoSize = true});
    // The two bars differ only in the padding of 2.
    tight.Create(form, {.buttonWidth = 100, .buttonHeight = 30, .images = &pictures, .list = true, .autoSize = true,
                        .padding = 2});
    for (ToolBar* bar : {&normal, &tight})
        bar->AddButton(L"Glintora", 0);
    form.Show();
    test::PumpFor(20);
    HDC dc = GetDC(tight.Handle());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(tight.Handle(), WM_GETFONT, 0, 0)));
    SIZE text{};
    // 8 is the length of "Glintora".
    GetTextExtentPoint32W(dc, L"Glintora", 8, &text);
    SelectObject(dc, old);
    ReleaseDC(tight.Handle(), dc);
    EXPECT_LT(WidthOf(tight.ButtonRect(0)), WidthOf(normal.ButtonRect(0)));
    EXPECT_GE(WidthOf(tight.ButtonRect(0)), 16 + text.cx) << "the caption no longer fits beside the picture";
}

// Buttons added between BeginUpdate and EndUpdate come onto the bar at once
// and are laid out exactly as the same buttons added one by one: the same
// rectangles (rows broken where a button ends its row) and the same height.
TEST(ToolBarRows, ButtonsAddedInOneUpdateLieAsWhenAddedOneByOne)
{
    // Two bars made alike on one form: Single gets its buttons one by one, Batch gets the same
    // ones inside one update.
    struct Bars : Form {
        ImageList Pictures{16, 16};
        ToolBar Single, Batch;
        Bars() : Form({.caption = L"Bars", .clientWidth = 260, .clientHeight = 300})
        {
            HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
            Pictures.AddIcon(icon);
            DestroyIcon(icon);
            for (ToolBar* bar : {&Single, &Batch})
                bar->Create(*this, {.buttonWidth = 100, .buttonHeight = 30, .images = &Pictures, .list = true,
                                    .autoSize = true, .edgeBorders = true, .padding = 4});
            Fill(Single);
            Batch.BeginUpdate();
            Fill(Batch);
            // TB_BUTTONCOUNT asks the native control rather than the wrapper; 0 means the buttons
            // are held back until EndUpdate.
            EXPECT_EQ(SendMessageW(Batch.Handle(), TB_BUTTONCOUNT, 0, 0), 0) << "a button came before EndUpdate";
            Batch.EndUpdate();
        }
        static void Fill(ToolBar& bar)
        {
            for (const wchar_t* caption : {L"Haltrix", L"Glintora", L"Swattle", L"Dozary", L"Lockwen"})
                bar.AddButton(caption, 0, ToolButtonStyle::DropDown);
            // Button 1 is Glintora, so Swattle (2) must begin the second row, as checked below.
            bar.Button(1).SetWrap(true);
            bar.AddSeparator(8);
            bar.AddButton(L"Kestro", 0);
        }
    } form;
    form.Show();
    ASSERT_EQ(form.Batch.ButtonCount(), form.Single.ButtonCount());
    // After EndUpdate the native control holds as many buttons as the wrapper counts.
    EXPECT_EQ(SendMessageW(form.Batch.Handle(), TB_BUTTONCOUNT, 0, 0), form.Single.ButtonCount());
    for (int i = 0; i < form.Single.ButtonCount(); ++i) {
        const RECT one = form.Single.ButtonRect(i), batch = form.Batch.ButtonRect(i);
        // EqualRect compares all four edges; on a mismatch both rectangles are printed.
        EXPECT_TRUE(EqualRect(&one, &batch)) << "button " << i << ": " << batch.left << "," << batch.top << " - "
                                             << batch.right << "," << batch.bottom << " instead of " << one.left
                                             << "," << one.top << " - " << one.right << "," << one.bottom;
    }
    EXPECT_GT(form.Single.ButtonRect(2).top, form.Single.ButtonRect(1).top) << "the wrap broke no row";
    EXPECT_EQ(form.Batch.Height(), form.Single.Height());
    form.Hide();
}

} // namespace
