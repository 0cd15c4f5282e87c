// The 18 pictures of the entry dialog's sibling-tool bar, drawn in code: one
// per tool, each a shape a user tells apart at 16 x 16 (an hourglass, tiles,
// a monitor at night, a power sign, ...).
#include "kovrin/editor/KovrinAddWiz.h"

#include "classlib/DrawnIcon.h"
#include "classlib/Graphics.h"
#include "classlib/Handles.h"

#include <commctrl.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace KovrinAddWiz {

using namespace classlib;

namespace {

constexpr COLORREF Key = RGB(255, 0, 255);   // the transparent parts
constexpr COLORREF Ink = RGB(40, 40, 40);
constexpr COLORREF Paper = RGB(255, 255, 255);
constexpr COLORREF Grey = RGB(150, 150, 150);
constexpr COLORREF Red = RGB(210, 50, 40);
constexpr COLORREF Green = RGB(40, 160, 60);
constexpr COLORREF Blue = RGB(50, 110, 210);
constexpr COLORREF Yellow = RGB(250, 210, 40);
constexpr COLORREF Brown = RGB(150, 100, 60);
constexpr COLORREF Night = RGB(20, 30, 90);

// Drawing in the 16 x 16 grid of one picture.
class Pen16 {
public:
    explicit Pen16(HDC dc) : dc_(dc) {}

    void Polygon(std::vector<POINT> points, COLORREF fill, COLORREF line = Ink)
    {
        Selected s(dc_, fill, line, 1);
        ::Polygon(dc_, points.data(), static_cast<int>(points.size()));
    }
    void Box(int left, int top, int right, int bottom, COLORREF fill, COLORREF line = Ink)
    {
        Selected s(dc_, fill, line, 1);
        ::Rectangle(dc_, left, top, right, bottom);
    }
    void Ellipse(int left, int top, int right, int bottom, COLORREF fill, COLORREF line = Ink)
    {
        Selected s(dc_, fill, line, 1);
        ::Ellipse(dc_, left, top, right, bottom);
    }
    void Line(std::vector<POINT> points, COLORREF line, int width = 1)
    {
        Selected s(dc_, Key, line, width, false);
        ::Polyline(dc_, points.data(), static_cast<int>(points.size()));
    }
    // The part of an ellipse's outline running anticlockwise from the ray
    // towards `from` to the ray towards `to`.
    void Arc(int left, int top, int right, int bottom, POINT from, POINT to, COLORREF line, int width = 1)
    {
        Selected s(dc_, Key, line, width, false);
        ::Arc(dc_, left, top, right, bottom, from.x, from.y, to.x, to.y);
    }

private:
    // A brush and a pen selected for one shape, and the old ones back after it.
    class Selected {
    public:
        Selected(HDC dc, COLORREF fill, COLORREF line, int width, bool filled = true)
            : dc_(dc), brush_(filled ? CreateSolidBrush(fill) : nullptr),
              pen_(CreatePen(PS_SOLID, width, line)),
              oldBrush_(SelectObject(dc, filled ? static_cast<HGDIOBJ>(brush_.Get()) : GetStockObject(NULL_BRUSH))),
              oldPen_(SelectObject(dc, pen_.Get()))
        {
        }
        ~Selected()
        {
            SelectObject(dc_, oldPen_);
            SelectObject(dc_, oldBrush_);
        }
        Selected(const Selected&) = delete;
        Selected& operator=(const Selected&) = delete;

    private:
        HDC dc_;
        BrushHandle brush_;
        GdiObject<HPEN> pen_;
        HGDIOBJ oldBrush_;
        HGDIOBJ oldPen_;
    };
    HDC dc_;
};

using Picture = std::function<void(Pen16&)>;

// A toothed wheel: teeth at radius 7.5, the rim between them at 5.5.
std::vector<POINT> Gear()
{
    std::vector<POINT> points;
    constexpr double pi = 3.14159265358979;
    for (int i = 0; i < 32; ++i) {
        const double r = (i / 2) % 2 == 0 ? 7.5 : 5.0;
        const double a = (i + 0.5) * pi / 16;
        points.push_back({static_cast<LONG>(std::lround(8 + r * std::cos(a))),
                          static_cast<LONG>(std::lround(8 + r * std::sin(a)))});
    }
    return points;
}

void Speaker(Pen16& p, COLORREF body)
{
    p.Polygon({{1, 5}, {4, 5}, {8, 1}, {8, 14}, {4, 10}, {1, 10}}, body);
}

// In the order of the pictures' indexes.
std::vector<Picture> Pictures()
{
    return {
        // 0 Haltrix: an hourglass.
        [](Pen16& p) {
            p.Polygon({{4, 3}, {12, 3}, {8, 8}}, RGB(220, 235, 250));
            p.Polygon({{4, 13}, {12, 13}, {8, 8}}, Yellow);
            p.Polygon({{6, 5}, {10, 5}, {8, 8}}, Yellow, Yellow);
            p.Box(2, 1, 14, 4, Brown);
            p.Box(2, 12, 14, 15, Brown);
        },
        // 1 Glintora: a board of program tiles.
        [](Pen16& p) {
            p.Box(1, 1, 8, 8, Red);
            p.Box(9, 1, 16, 8, Green);
            p.Box(1, 9, 8, 16, Blue);
            p.Box(9, 9, 16, 16, Yellow);
        },
        // 2 Dozary: a monitor at night.
        [](Pen16& p) {
            p.Polygon({{6, 12}, {10, 12}, {12, 15}, {4, 15}}, Grey);
            p.Box(0, 1, 16, 13, RGB(90, 90, 90));
            p.Box(2, 3, 14, 11, Night, Night);
            p.Ellipse(5, 4, 11, 10, Yellow, Yellow);
            p.Ellipse(7, 3, 12, 8, Night, Night);
        },
        // 3 Finorra: the power sign.
        [](Pen16& p) {
            p.Ellipse(0, 0, 16, 16, Red);
            p.Arc(4, 4, 13, 13, {6, 3}, {11, 3}, Paper, 2);
            p.Line({{8, 2}, {8, 8}}, Paper, 2);
        },
        // 4 Pickory: a page with a tick, a file picked.
        [](Pen16& p) {
            p.Polygon({{2, 0}, {10, 0}, {13, 3}, {13, 15}, {2, 15}}, Paper);
            p.Line({{4, 8}, {7, 11}, {12, 4}}, Green, 2);
        },
        // 5 Gavone: a toothed wheel.
        [](Pen16& p) {
            p.Polygon(Gear(), Grey);
            p.Ellipse(5, 5, 11, 11, Paper);
        },
        // 6 Kestro: a lightning flash, it starts at once.
        [](Pen16& p) { p.Polygon({{9, 0}, {3, 9}, {7, 9}, {5, 15}, {13, 6}, {9, 6}, {12, 0}}, Yellow); },
        // 7 Varnel: a level meter.
        [](Pen16& p) {
            p.Box(0, 11, 4, 16, Green);
            p.Box(4, 8, 8, 16, Green);
            p.Box(8, 4, 12, 16, Yellow);
            p.Box(12, 0, 16, 16, Red);
        },
        // 8 Swattle: a fly swatter.
        [](Pen16& p) {
            p.Line({{8, 8}, {15, 15}}, Brown, 3);
            p.Polygon({{0, 6}, {6, 0}, {11, 5}, {5, 11}}, Green);
            p.Line({{3, 3}, {8, 8}}, Ink);
            p.Line({{1, 6}, {6, 1}}, Ink);
            p.Line({{5, 10}, {10, 5}}, Ink);
        },
        // 9 Tempio: a processor chip.
        [](Pen16& p) {
            for (int i = 4; i <= 11; i += 3) {
                p.Line({{i, 0}, {i, 16}}, Grey);
                p.Line({{0, i}, {16, i}}, Grey);
            }
            p.Box(3, 3, 13, 13, RGB(60, 60, 60));
            p.Box(6, 6, 10, 10, RGB(80, 200, 120), RGB(80, 200, 120));
        },
        // 10 Quorra: a loudspeaker.
        [](Pen16& p) {
            Speaker(p, RGB(90, 90, 90));
            p.Arc(5, 4, 13, 12, {13, 12}, {13, 3}, Blue, 2);
        },
        // 11 Depora: a disc.
        [](Pen16& p) {
            p.Ellipse(0, 0, 16, 16, RGB(200, 220, 240));
            p.Ellipse(3, 3, 13, 13, RGB(230, 190, 240), RGB(230, 190, 240));
            p.Ellipse(6, 6, 10, 10, Paper);
        },
        // 12 Pellis: a command window.
        [](Pen16& p) {
            p.Box(0, 1, 16, 15, RGB(20, 20, 20));
            p.Box(0, 1, 16, 4, Blue);
            p.Line({{3, 6}, {6, 8}, {3, 10}}, Paper);
            p.Line({{7, 12}, {12, 12}}, Paper);
        },
        // 13 Lockwen: a padlock.
        [](Pen16& p) {
            p.Arc(4, 1, 13, 12, {13, 6}, {4, 6}, Grey, 2);
            p.Line({{5, 6}, {5, 8}}, Grey, 2);
            p.Line({{12, 6}, {12, 8}}, Grey, 2);
            p.Box(2, 7, 15, 16, Yellow);
            p.Ellipse(7, 9, 10, 12, Ink);
            p.Line({{8, 11}, {8, 14}}, Ink);
        },
        // 14 Powdrey: a calendar page.
        [](Pen16& p) {
            p.Box(1, 2, 15, 16, Paper);
            p.Box(1, 2, 15, 6, Red);
            p.Line({{4, 0}, {4, 4}}, Ink, 2);
            p.Line({{11, 0}, {11, 4}}, Ink, 2);
            for (int y = 8; y <= 12; y += 4)
                for (int x = 3; x <= 11; x += 4)
                    p.Box(x, y, x + 2, y + 2, Ink, Ink);
        },
        // 15 Quorra2: the loudspeaker, newer: blue, two sound waves.
        [](Pen16& p) {
            Speaker(p, Blue);
            p.Arc(4, 5, 11, 11, {11, 11}, {11, 4}, Green, 1);
            p.Arc(3, 2, 15, 14, {15, 14}, {15, 1}, Green, 2);
        },
        // 16 Merrow: a letter.
        [](Pen16& p) {
            p.Box(0, 3, 16, 14, Paper);
            p.Line({{0, 3}, {8, 9}, {16, 3}}, Ink);
        },
        // 17 Napwick: an alarm clock.
        [](Pen16& p) {
            p.Ellipse(0, 0, 6, 6, Red);
            p.Ellipse(10, 0, 16, 6, Red);
            p.Ellipse(1, 2, 15, 16, Paper);
            p.Line({{8, 9}, {8, 5}}, Ink, 2);
            p.Line({{8, 9}, {11, 9}}, Ink, 2);
        },
    };
}

// Draws the picture at the image list's size and makes an icon of it: the
// key colour becomes transparent.
HICON MakeIcon(const Picture& picture, int width, int height)
{
    return DrawnIcon(width, height, Key, [&](HDC dc) {
        // The pictures are drawn for 16 x 16; another size scales them.
        SetGraphicsMode(dc, GM_ADVANCED);
        XFORM scale{static_cast<FLOAT>(width) / 16, 0, 0, static_cast<FLOAT>(height) / 16, 0, 0};
        SetWorldTransform(dc, &scale);
        Pen16 pen(dc);
        picture(pen);
    });
}

} // namespace

void AddToolBarPictures(ImageList& images)
{
    // Drawn once per size for the whole run, side by side in one picture
    // and one mask: each showing of the dialog hands them to its list in one
    // call (an icon per picture would cost a user handle and a copy each).
    struct Strip {
        BitmapHandle colour;
        BitmapHandle mask;
    };
    static std::map<std::pair<int, int>, Strip> drawn;
    const int width = images.Width(), height = images.Height();
    Strip& strip = drawn[{width, height}];
    if (!strip.colour) {
        const std::vector<Picture> pictures = Pictures();
        const int count = static_cast<int>(pictures.size());
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width * count, -height, 1, 32, BI_RGB};
        void* bits = nullptr;
        Strip made{BitmapHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)),
                   BitmapHandle(CreateBitmap(width * count, height, 1, 1, nullptr))};
        struct MemoryDc {
            HDC dc = CreateCompatibleDC(nullptr);
            ~MemoryDc() { DeleteDC(dc); }
        } target, source;
        for (int i = 0; i < count; ++i) {
            IconHandle icon(MakeIcon(pictures[static_cast<size_t>(i)], width, height));
            ICONINFO parts{};
            if (!icon || !GetIconInfo(icon.Get(), &parts))
                continue;
            BitmapHandle colour(parts.hbmColor), mask(parts.hbmMask);
            for (auto [from, to] : {std::pair{colour.Get(), made.colour.Get()}, std::pair{mask.Get(), made.mask.Get()}}) {
                HGDIOBJ oldTarget = SelectObject(target.dc, to);
                HGDIOBJ oldSource = SelectObject(source.dc, from);
                BitBlt(target.dc, i * width, 0, width, height, source.dc, 0, 0, SRCCOPY);
                SelectObject(source.dc, oldSource);
                SelectObject(target.dc, oldTarget);
            }
        }
        GdiFlush();
        strip = std::move(made);
    }
    ImageList_Add(images.Handle(), strip.colour.Get(), strip.mask.Get());
}

} // namespace KovrinAddWiz
