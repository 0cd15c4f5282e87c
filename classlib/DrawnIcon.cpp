/*
 * Builds an icon from a drawing callback. A 32-bit DIB section is filled with the key colour and
 * handed to `draw` through a memory DC. Its pixels are then scanned to build a one-bit mask and to
 * set alpha: key-coloured pixels turn black with mask bit 1, and all others become opaque.
 */
#include "classlib/DrawnIcon.h"

#include "classlib/Graphics.h"

#include <vector>

namespace classlib {

HICON DrawnIcon(int width, int height, COLORREF key, const std::function<void(HDC)>& draw)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y of `bits` is row y of the picture, as the
    // scan below indexes it.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapHandle colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour)
        return nullptr;
    {
        struct MemoryDc {
            HDC dc = CreateCompatibleDC(nullptr);
            ~MemoryDc() { DeleteDC(dc); }
        } mem;
        HGDIOBJ oldBitmap = SelectObject(mem.dc, colour.Get());
        RECT all{0, 0, width, height};
        BrushHandle back(CreateSolidBrush(key));
        FillRect(mem.dc, &all, back.Get());
        draw(mem.dc);
        // GDI may batch drawing calls; flushing makes `bits` hold what `draw` painted before the
        // scan reads it.
        GdiFlush();
        SelectObject(mem.dc, oldBitmap);
    }
    // The mask: 1 where the key colour shows, and those pixels black.
    const int stride = ((width + 15) / 16) * 2;
    std::vector<BYTE> maskBits(static_cast<size_t>(stride * height), 0);
    auto* pixels = static_cast<DWORD*>(bits);
    // COLORREF keeps red in its low byte, while a 32-bit DIB pixel keeps blue low and red in bits
    // 16–23, so the key is reordered to compare.
    const DWORD keyPixel = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            DWORD& px = pixels[y * width + x];
            if ((px & 0xFFFFFF) == keyPixel) {
                px = 0;
                // Mask rows are padded to whole WORDs: for width 20 the stride is 4 bytes, and
                // pixel x=9 sets bit 0x40 of byte 1.
                maskBits[static_cast<size_t>(y * stride + x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
            } else {
                // Alpha 255 keeps a drawn pixel fully opaque in the 32-bit colour bitmap.
                px |= 0xFF000000;
            }
        }
    BitmapHandle mask(CreateBitmap(width, height, 1, 1, maskBits.data()));
    ICONINFO icon{TRUE, 0, 0, mask.Get(), colour.Get()};
    return CreateIconIndirect(&icon);
}

} // namespace classlib
