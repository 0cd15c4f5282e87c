// Geometry of code-created forms: client sizes per border style, alignment to
// the edges, colours and fonts that reach the screen (Japanese included).
#include "classlib/Button.h"
#include "classlib/Form.h"
#include "classlib/Label.h"
#include "classlib/ListBox.h"
#include "classlib/Panel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace classlib;

namespace {

// One border style, the title-bar icons asked for with it, the style and extended-style bits that
// must all be set, and style bits that must all be clear.
struct BorderCase {
    BorderStyle border;
    unsigned icons;
    DWORD wantStyle;
    DWORD wantExStyle;
    DWORD unwantedStyle;
};

TEST(Layout, ClientSizeIsExactForEveryBorderStyle)
{
    // Each row names the bits that set its style apart. For example, Dialog and Single both ask
    // for a minimise icon, but only Single may show WS_MINIMIZEBOX, and ToolWindow must carry
    // WS_EX_TOOLWINDOW without a sizing frame.
    const BorderCase cases[] = {
        {BorderStyle::Sizeable, biSystemMenu | biMinimize | biMaximize, WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 0},
        {BorderStyle::Single, biSystemMenu | biMinimize, WS_MINIMIZEBOX | WS_SYSMENU, 0, WS_THICKFRAME | WS_MAXIMIZEBOX},
        {BorderStyle::Dialog, biSystemMenu | biMinimize, WS_SYSMENU, WS_EX_DLGMODALFRAME, WS_MINIMIZEBOX | WS_THICKFRAME},
        {BorderStyle::ToolWindow, biSystemMenu, WS_SYSMENU, WS_EX_TOOLWINDOW, WS_THICKFRAME},
        {BorderStyle::SizeToolWin, biSystemMenu, WS_THICKFRAME | WS_SYSMENU, WS_EX_TOOLWINDOW, WS_MINIMIZEBOX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.border));
        // The client size asked for must come back exactly, at creation and after SetClientSize,
        // whatever frame the border style adds around it.
        Form form({.caption = L"寸法", .clientWidth = 547, .clientHeight = 317, .border = c.border,
                   .borderIcons = c.icons});
        EXPECT_EQ(form.ClientWidth(), 547);
        EXPECT_EQ(form.ClientHeight(), 317);
        auto style = static_cast<DWORD>(GetWindowLongW(form.Handle(), GWL_STYLE));
        auto exStyle = static_cast<DWORD>(GetWindowLongW(form.Handle(), GWL_EXSTYLE));
        // Masking with the wanted bits checks that all of them are set and ignores any other bits.
        EXPECT_EQ(style & c.wantStyle, c.wantStyle);
        EXPECT_EQ(exStyle & c.wantExStyle, c.wantExStyle);
        EXPECT_EQ(style & c.unwantedStyle, 0u);
        form.SetClientSize(632, 98);
        EXPECT_EQ(form.ClientWidth(), 632);
        EXPECT_EQ(form.ClientHeight(), 98);
    }
}

// Top1 (50 high) and Top2 (40) dock to the top, Bottom (19) and then Buttons (25) dock to the
// bottom, and Rest fills what is left. Inside Buttons, Del docks left, while Cancel, Sepa and Ok
// dock right, each further in. Fixed sits at a set position in Top1.
class AlignedForm : public Form {
public:
    AlignedForm() : Form({.caption = L"配置", .clientWidth = 632, .clientHeight = 200})
    {
        Top1.Create(*this, {.height = 50, .align = Align::Top});
        Top2.Create(*this, {.height = 40, .align = Align::Top});
        Bottom.Create(*this, {.height = 19, .align = Align::Bottom});
        Buttons.Create(*this, {.height = 25, .align = Align::Bottom});
        Buttons.SetBevel(Bevel::None);
        Del.Create(Buttons, {.width = 120, .align = Align::Left, .text = L"削除(&D)"});
        Cancel.Create(Buttons, {.width = 120, .align = Align::Right, .text = L"キャンセル[Esc]"});
        Sepa.Create(Buttons, {.width = 10, .align = Align::Right});
        Ok.Create(Buttons, {.width = 120, .align = Align::Right, .text = L"O K [Enter]"});
        Rest.Create(*this, {.align = Align::Client});
        Fixed.Create(Top1, {.left = 50, .top = 14, .width = 325, .height = 25, .text = L"固定"});
    }
    Panel Top1, Top2, Bottom, Buttons, Sepa, Rest;
    Button Del, Cancel, Ok;
    Label Fixed;
};

// The rectangle is in the parent's client coordinates, built from Left, Top, Width and Height.
RECT Bounds(const Control& c) { return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()}; }

void ExpectBounds(const Control& c, RECT want, const char* name)
{
    RECT got = Bounds(c);
    EXPECT_TRUE(EqualRect(&got, &want)) << name << ": " << got.left << "," << got.top << "-" << got.right << ","
                                        << got.bottom << " wanted " << want.left << "," << want.top << "-"
                                        << want.right << "," << want.bottom;
}

TEST(Layout, AlignedControlsStackFromTheirEdgesInCreationOrder)
{
    AlignedForm form;
    for (int width : {632, 400}) {
        SCOPED_TRACE(width);
        form.SetClientSize(width, 200);
        // With a height of 200: Top1 covers 0 to 50 and Top2 50 to 90, Bottom covers 181 to 200
        // and Buttons 156 to 181, so Rest gets 90 to 156. At width 400, Cancel is 280 to 400, Sepa
        // 270 to 280 and Ok 150 to 270.
        ExpectBounds(form.Top1, {0, 0, width, 50}, "Top1");
        ExpectBounds(form.Top2, {0, 50, width, 90}, "Top2");
        ExpectBounds(form.Bottom, {0, 181, width, 200}, "Bottom");
        ExpectBounds(form.Buttons, {0, 156, width, 181}, "Buttons");
        ExpectBounds(form.Rest, {0, 90, width, 156}, "Rest");
        ExpectBounds(form.Del, {0, 0, 120, 25}, "Del");
        ExpectBounds(form.Cancel, {width - 120, 0, width, 25}, "Cancel");
        ExpectBounds(form.Sepa, {width - 130, 0, width - 120, 25}, "Sepa");
        ExpectBounds(form.Ok, {width - 250, 0, width - 130, 25}, "Ok");
        // Fixed has no alignment, so it keeps (50,14) and its 325 x 25 size at both widths.
        ExpectBounds(form.Fixed, {50, 14, 375, 39}, "Fixed");
    }
    // A hidden aligned control gives its space to the others.
    form.Top2.SetVisible(false);
    // With Top2 hidden, Rest starts where Top1 ends, at 50 instead of 90, and it still ends at
    // 156.
    ExpectBounds(form.Rest, {0, 50, 400, 156}, "Rest without Top2");
    // A new height of an aligned control moves its neighbours.
    form.Top1.SetHeight(30);
    ExpectBounds(form.Rest, {0, 30, 400, 156}, "Rest after Top1 shrank");
}

TEST(Layout, LabelColoursReachThePaintingThroughTheParent)
{
    AlignedForm form;
    form.Fixed.SetColor(clBlack);
    form.Fixed.SetFontColor(clAqua);
    HDC dc = CreateCompatibleDC(nullptr);
    // Fixed's parent is Top1, so the message goes to Top1. Top1 puts the label's font colour and
    // background colour into the DC and returns a brush of the label's colour.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(form.Top1.Handle(), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(form.Fixed.Handle())));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 255, 255));
    EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 0));
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObjectW(brush, sizeof lb, &lb));
    EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
    DeleteDC(dc);
}

// A black list box, which gets an edge, next to a black label with no frame.
class EdgeForm : public Form {
public:
    ListBox Edged;
    Label Flat;
    EdgeForm() : Form({.caption = L"縁", .left = 120, .top = 120, .clientWidth = 300, .clientHeight = 100})
    {
        Edged.Create(*this, {.left = 10, .top = 10, .width = 120, .height = 30});
        Edged.SetColor(clBlack);
        Flat.Create(*this, {.left = 150, .top = 10, .width = 120, .height = 30, .text = L"平"});
        Flat.SetColor(clBlack);
        DoCreate();
    }
};

// The whole-window DC is used, so (0,0) is the outer edge of the frame and not the first client
// pixel.
COLORREF WindowPixel(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

// Frames are painted when a form is shown and when they are repainted; a
// control without any frame is its own colour up to its very edge.
TEST(Layout, FramesArePaintedAndFramelessControlsFillTheirWholeArea)
{
    EdgeForm form;
    form.Show();
    // The same pixels are checked after the first paint and again after a forced redraw of frames
    // and all children, since both kinds of paint must draw the frames.
    for (bool repainted : {false, true}) {
        SCOPED_TRACE(repainted ? "repainted" : "first shown");
        if (repainted)
            RedrawWindow(form.Handle(), nullptr, nullptr,
                         RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        else
            UpdateWindow(form.Handle());
        // At x = 0 the list box shows its button-shadow edge, and at x = 2 its black inside. The
        // frameless label is black from its first pixel, corner included.
        EXPECT_EQ(WindowPixel(form.Edged.Handle(), 0, 15), GetSysColor(COLOR_BTNSHADOW)) << "no edge";
        EXPECT_EQ(WindowPixel(form.Edged.Handle(), 2, 15), RGB(0, 0, 0));
        EXPECT_EQ(WindowPixel(form.Flat.Handle(), 0, 15), RGB(0, 0, 0));
        EXPECT_EQ(WindowPixel(form.Flat.Handle(), 0, 0), RGB(0, 0, 0));
    }
}

// Whether the font a window uses has glyphs for every character of text.
bool FontHasGlyphs(HFONT font, const std::wstring& text)
{
    // With GGI_MARK_NONEXISTING_GLYPHS, each character the font lacks gets index 0xFFFF, so the
    // result is true only when none is missing. An empty text gives true.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteDC(dc);
    return std::find(glyphs.begin(), glyphs.end(), 0xFFFF) == glyphs.end();
}

TEST(Layout, JapaneseTextHasGlyphsInTheFontsTheFormsUse)
{
    AlignedForm form;
    const std::wstring text = L"起動しますか？キャンセル";
    // The cases run in order and their font changes add up. For example, the icon font set on the
    // form for Ok is still in force when Del gets its own font.
    struct {
        const char* name;
        Control* control;
        std::function<void()> setFont;
    } cases[] = {
        {"default form font", &form, [] {}},
        {"inherited by a label", &form.Fixed, [] {}},
        {"menu font name, size 14", &form.Fixed,
         [&] {
             form.Fixed.SetFontName(MenuFontName());
             form.Fixed.SetFontSize(14);
         }},
        {"icon font on the form", &form.Ok, [&] { form.SetFontName(IconFontName()); }},
        {"MS UI Gothic, Shift-JIS", &form.Del,
         [&] { form.Del.SetFont(Font{.name = L"MS UI Gothic", .height = -12, .charset = SHIFTJIS_CHARSET}); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setFont();
        // WM_GETFONT gives null for a window that was never sent a font; the control's own font
        // handle is checked then.
        auto font = reinterpret_cast<HFONT>(SendMessageW(c.control->Handle(), WM_GETFONT, 0, 0));
        if (!font)
            font = c.control->GetFontHandle();
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(FontHasGlyphs(font, text));
    }
}

TEST(Layout, ChildrenFollowTheFormsFontUntilTheyHaveTheirOwn)
{
    AlignedForm form;
    // Fixed gets a size of its own before the form's name changes, so from then on it no longer
    // follows the form: Ok takes Tahoma, and Fixed keeps its own name and size 14.
    form.Fixed.SetFontSize(14);
    form.SetFontName(L"Tahoma");
    EXPECT_EQ(form.Ok.GetFont().name, L"Tahoma");
    EXPECT_NE(form.Fixed.GetFont().name, L"Tahoma");
    EXPECT_EQ(form.Fixed.GetFont().Size(), 14);
}

// The controls that follow their form's font use the form's own font object,
// also after the form's font changes; one with a font of its own keeps it.
TEST(Layout, FollowersUseTheFormsOwnFontObject)
{
    AlignedForm form;
    form.Fixed.SetFontSize(14);
    for (const wchar_t* name : {L"Tahoma", L"MS UI Gothic"}) {
        SCOPED_TRACE(test::WideToUtf8(name));
        form.SetFontName(name);
        // The handle is taken again after each SetFontName because the form's font object can
        // change; a failing GetObjectW would mean the handle no longer names a font.
        const HFONT shared = form.GetFontHandle();
        LOGFONTW face{};
        ASSERT_GT(GetObjectW(shared, sizeof face, &face), 0) << "the form's font object is gone";
        EXPECT_EQ(std::wstring(face.lfFaceName), name);
        // Buttons and panels alike must give back the form's very handle, and the buttons must
        // also draw with it according to WM_GETFONT.
        for (Control* c : {static_cast<Control*>(&form.Ok), static_cast<Control*>(&form.Del),
                           static_cast<Control*>(&form.Buttons), static_cast<Control*>(&form.Rest)})
            EXPECT_EQ(c->GetFontHandle(), shared) << test::WideToUtf8(c->Text());
        for (Button* b : {&form.Ok, &form.Del})
            EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(b->Handle(), WM_GETFONT, 0, 0)), shared)
                << test::WideToUtf8(b->Text()) << " draws with another font";
        // Fixed has a font of its own, so its handle differs from the form's, and its window draws
        // with that handle.
        EXPECT_NE(form.Fixed.GetFontHandle(), shared);
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form.Fixed.Handle(), WM_GETFONT, 0, 0)),
                  form.Fixed.GetFontHandle());
    }
}

} // namespace
