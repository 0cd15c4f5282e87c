/*
 * Draws the editor's tool bar and menu pictures as filled polygons laid out on a 16 x 16 grid.
 * Pictures builds the whole list afresh on each call. AddToolPictures scales each picture to the
 * image list's size, turns it into an icon whose key colour is transparent and adds that icon.
 * MenuPicture makes one picture at 16 x 16 and paints it onto a bitmap filled with the menu's
 * colour, and ShieldMenuPicture sends the system's shield icon through the same painting.
 */
#include "kovrin/editor/KovrinConfigPictures.h"

#include "classlib/DrawnIcon.h"
#include "classlib/Graphics.h"
#include "classlib/Handles.h"

#include <vector>

namespace KovrinConfig {

using namespace classlib;

namespace {

// A filled outline in a 16 x 16 grid.
struct Shape {
    // Corners on the 16 x 16 grid, scaled with integer arithmetic when drawn: in a 24 x 24 image
    // list the corner (10, 4) lands on (15, 6).
    std::vector<POINT> points;
    COLORREF fill;
    COLORREF line;
};

using Picture = std::vector<Shape>;

// No shape is filled with this colour, so only the background that stays unpainted turns
// transparent.
constexpr COLORREF Key = RGB(255, 0, 255);   // the transparent parts
constexpr COLORREF Ink = RGB(40, 40, 40);
constexpr COLORREF Paper = RGB(255, 255, 255);

std::vector<Picture> Pictures()
{
    const COLORREF folder = RGB(240, 200, 80), disk = RGB(60, 100, 200), green = RGB(40, 160, 60);
    const COLORREF red = RGB(210, 50, 40), blue = RGB(50, 110, 210), pencil = RGB(230, 150, 40);
    // Shared by the new and edit pictures. Later shapes in a picture are drawn over earlier ones,
    // so the corner fold and the pencil lie on top of the page.
    Shape page{{{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}, Paper, Ink};
    // These pictures follow the tool bar order that the header lists, and MenuPicture's index
    // counts in this order.
    return {
        {page, {{{10, 1}, {10, 4}, {13, 4}}, Paper, Ink}},
        {{{{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}}, folder, Ink},
         {{{3, 7}, {15, 7}, {13, 13}, {1, 13}}, folder, Ink}},
        {{{{1, 1}, {13, 1}, {15, 3}, {15, 15}, {1, 15}}, disk, Ink},
         {{{4, 1}, {12, 1}, {12, 6}, {4, 6}}, Paper, Ink},
         {{{4, 10}, {12, 10}, {12, 15}, {4, 15}}, RGB(200, 200, 200), Ink}},
        {{{{6, 1}, {10, 1}, {10, 6}, {15, 6}, {15, 10}, {10, 10}, {10, 15}, {6, 15}, {6, 10}, {1, 10}, {1, 6}, {6, 6}},
          green, Ink}},
        {page, {{{5, 13}, {6, 10}, {13, 3}, {15, 5}, {8, 12}}, pencil, Ink}},
        {{{{1, 1}, {9, 1}, {9, 11}, {1, 11}}, Paper, Ink}, {{{6, 5}, {14, 5}, {14, 15}, {6, 15}}, Paper, Ink}},
        {{{{1, 3}, {3, 1}, {8, 6}, {13, 1}, {15, 3}, {10, 8}, {15, 13}, {13, 15}, {8, 10}, {3, 15}, {1, 13}, {6, 8}},
          red, Ink}},
        {{{{8, 1}, {15, 8}, {11, 8}, {11, 15}, {5, 15}, {5, 8}, {1, 8}}, blue, Ink}},
        {{{{5, 1}, {11, 1}, {11, 8}, {15, 8}, {8, 15}, {1, 8}, {5, 8}}, blue, Ink}},
        {{{{2, 1}, {12, 1}, {12, 15}, {2, 15}}, RGB(150, 100, 60), Ink},
         {{{8, 5}, {15, 8}, {8, 11}}, red, Ink}},
        {{{{3, 1}, {15, 8}, {3, 15}}, green, Ink}},
    };
}

// Draws the picture at the image list's size and makes an icon of it: the
// key colour becomes transparent.
HICON MakeIcon(const Picture& picture, int width, int height)
{
    return DrawnIcon(width, height, Key, [&](HDC dc) {
        for (const Shape& shape : picture) {
            std::vector<POINT> scaled;
            // The division truncates: at 20 x 20 the grid's 15 becomes 18, not 18.75.
            for (POINT p : shape.points)
                scaled.push_back({p.x * width / 16, p.y * height / 16});
            BrushHandle brush(CreateSolidBrush(shape.fill));
            GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, shape.line));
            HGDIOBJ oldBrush = SelectObject(dc, brush.Get());
            HGDIOBJ oldPen = SelectObject(dc, pen.Get());
            Polygon(dc, scaled.data(), static_cast<int>(scaled.size()));
            // The old pen and brush go back in before the handles are destroyed at the end of the
            // loop, since a GDI object cannot be deleted while it is selected into a device
            // context.
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
        }
    });
}

} // namespace

void AddToolPictures(ImageList& images)
{
    for (const Picture& picture : Pictures()) {
        IconHandle icon(MakeIcon(picture, images.Width(), images.Height()));
        images.AddIcon(icon.Get());
    }
}

namespace {

// An icon painted on the menu's colour, so that the item shows it as drawn.
HBITMAP OnMenuColour(HICON icon)
{
    constexpr int size = 16;
    struct ScreenDc {
        HDC dc = GetDC(nullptr);
        ~ScreenDc() { ReleaseDC(nullptr, dc); }
    } screen;
    // Made from the screen's context, because a bitmap made from the new memory context would be
    // monochrome: that context starts out with a one-pixel monochrome bitmap.
    HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, size, size);
    if (!bitmap)
        return nullptr;
    struct MemoryDc {
        HDC dc = CreateCompatibleDC(nullptr);
        ~MemoryDc() { DeleteDC(dc); }
    } mem;
    HGDIOBJ old = SelectObject(mem.dc, bitmap);
    RECT all{0, 0, size, size};
    // The icon's transparent parts then show the menu's colour.
    FillRect(mem.dc, &all, GetSysColorBrush(COLOR_MENU));
    if (icon)
        DrawIconEx(mem.dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // The bitmap is taken back out of the memory context before that context is deleted, so the
    // caller receives a bitmap that no context holds.
    SelectObject(mem.dc, old);
    return bitmap;
}

} // namespace

HBITMAP MenuPicture(int index)
{
    const std::vector<Picture> pictures = Pictures();
    if (index < 0 || index >= static_cast<int>(pictures.size()))
        return nullptr;
    IconHandle icon(MakeIcon(pictures[static_cast<size_t>(index)], 16, 16));
    return OnMenuColour(icon.Get());
}

HBITMAP ShieldMenuPicture()
{
    // A shared system icon: not destroyed.
    return OnMenuColour(static_cast<HICON>(LoadImageW(nullptr, IDI_SHIELD, IMAGE_ICON, 16, 16, LR_SHARED)));
}

} // namespace KovrinConfig
