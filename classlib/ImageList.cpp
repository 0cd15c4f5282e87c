/*
 * Wraps a common-controls image list of one picture size and fills it from icons, a bitmap strip
 * resource or prepared Stamps. A Stamp copies an icon once at the list's size and keeps its colour
 * and mask bits, top row first. SetPictures lays many Stamps' bits side by side in one pair of DIB
 * sections and adds them in a single call; PutAt puts one Stamp at one slot.
 */
#include "classlib/ImageList.h"

#include "classlib/Exception.h"
#include "classlib/ResourceBytes.h"

#include <algorithm>
#include <string_view>

namespace classlib {

ImageList::ImageList(int width, int height)
    : handle_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4)), width_(width), height_(height)
{
    // Both constructors throw on a null list, so every object holds a handle.
    if (!handle_)
        throw Exception(L"イメージリストを作成できません。");
}

HIMAGELIST ImageList::LoadStrip(HINSTANCE module, int id, int count)
{
    if (count < 0)
        return nullptr;
    const std::string_view resource = ResourceBytes(module, MAKEINTRESOURCEW(id), RT_BITMAP);
    const auto* header = reinterpret_cast<const BYTE*>(resource.data());
    const std::size_t size = resource.size();
    if (size < sizeof(BITMAPCOREHEADER))
        return nullptr;
    long width = 0, height = 0;
    // A core header is told apart by its size field; an info header's height is negative for a
    // top-down bitmap. Data too short for an info header leaves the width 0 and gives null.
    if (reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcSize == sizeof(BITMAPCOREHEADER)) {
        const auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(header);
        width = core->bcWidth;
        height = core->bcHeight;
    } else if (size >= sizeof(BITMAPINFOHEADER)) {
        const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(header);
        width = info->biWidth;
        height = info->biHeight < 0 ? -static_cast<long>(info->biHeight) : info->biHeight;
    }
    // Example: a strip 64 wide and 16 high gives 16 with a count of 4, and 16 with a count of 0.
    const long pictureWidth = count == 0 ? height : width / count;
    if (pictureWidth <= 0)
        return nullptr;
    return ImageList_LoadImageW(module, MAKEINTRESOURCEW(id), static_cast<int>(pictureWidth), 0, RGB(255, 0, 255),
                                IMAGE_BITMAP, LR_CREATEDIBSECTION);
}

ImageList::ImageList(HIMAGELIST adopted) : handle_(adopted), width_(0), height_(0)
{
    if (!handle_)
        throw Exception(L"イメージリストを作成できません。");
    ImageList_GetIconSize(handle_, &width_, &height_);
}

ImageList::~ImageList()
{
    ImageList_Destroy(handle_);
}

int ImageList::Count() const
{
    return ImageList_GetImageCount(handle_);
}

int ImageList::AddIcon(HICON icon)
{
    return icon ? ImageList_AddIcon(handle_, icon) : -1;
}

void ImageList::Clear()
{
    ImageList_RemoveAll(handle_);
}

void ImageList::SetCount(int count)
{
    ImageList_SetImageCount(handle_, static_cast<UINT>(count));
}

bool ImageList::ReplaceIcon(int index, HICON icon)
{
    return icon && ImageList_ReplaceIcon(handle_, index, icon) == index;
}

namespace {

size_t Stride(int width, int bitCount)
{
    // Rows are padded to whole 4-byte words: 16 pixels take 4 bytes at one bit and 64 at 32 bits.
    return static_cast<size_t>((width * bitCount + 31) / 32 * 4);
}

struct TopDownInfo {
    BITMAPINFOHEADER header{};
    // The colour table follows the header directly, so Get() yields a BITMAPINFO with two entries
    // for mask bitmaps.
    RGBQUAD colours[2]{{0, 0, 0, 0}, {255, 255, 255, 0}};   // for one bit a pixel: black, white

    TopDownInfo(int width, int height, WORD bitCount)
    {
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = -height;
        header.biPlanes = 1;
        header.biBitCount = bitCount;
        header.biCompression = BI_RGB;
    }
    BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A bitmap's bits, top row first; empty when it is not width x height or
// cannot be read.
std::vector<BYTE> BitsOf(HBITMAP bitmap, int width, int height, WORD bitCount)
{
    BITMAP bm{};
    if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth != width || bm.bmHeight != height)
        return {};
    std::vector<BYTE> bits(Stride(width, bitCount) * static_cast<size_t>(height));
    TopDownInfo info(width, height, bitCount);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bits.data(), info.Get(), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // Fewer lines than the height means the read failed, and the result is emptied.
    if (lines != height)
        bits.clear();
    return bits;
}

} // namespace

// LR_COPYFROMRESOURCE makes the copy from the icon's resource at the list's size where one exists,
// instead of stretching the given image.
ImageList::Stamp::Stamp(const ImageList& list, HICON icon)
    : icon_(icon),
      sized_(icon ? static_cast<HICON>(CopyImage(icon, IMAGE_ICON, list.width_, list.height_, LR_COPYFROMRESOURCE))
                  : nullptr)
{
    // On failure info_ is zeroed, so the destructor deletes only what this object made and both
    // vectors stay empty.
    if (!sized_ || !GetIconInfo(sized_, &info_)) {
        info_ = {};
        return;
    }
    // A two-colour icon has no colour bitmap, so both vectors stay empty; the mask is read only
    // once the colour bits were.
    colour_ = BitsOf(info_.hbmColor, list.width_, list.height_, 32);
    if (!colour_.empty())
        mask_ = BitsOf(info_.hbmMask, list.width_, list.height_, 1);
}

ImageList::Stamp::~Stamp()
{
    if (info_.hbmColor)
        DeleteObject(info_.hbmColor);
    if (info_.hbmMask)
        DeleteObject(info_.hbmMask);
    if (sized_)
        DestroyIcon(sized_);
}

bool ImageList::Stamp::PutAt(ImageList& list, int index) const
{
    // A picture of colour bits goes in as bits (with its alpha channel); a
    // two-colour icon has none, and goes in as the icon.
    if (info_.hbmColor && info_.hbmMask)
        return ImageList_Replace(list.handle_, index, info_.hbmColor, info_.hbmMask) != FALSE;
    return list.ReplaceIcon(index, icon_);
}

bool ImageList::SetPictures(const std::vector<const Stamp*>& pictures)
{
    // One strip of all pictures side by side, added in one call: the list
    // turns each into its bits (keeping its alpha) without a device context
    // or a bitmap of its own per slot.
    if (width_ % 8 != 0)
        return false;   // the mask rows are copied by whole bytes
    // Every picture is checked before Clear, so a refused set leaves the list as it was.
    for (const Stamp* p : pictures) {
        if (!p || p->colour_.empty() || p->mask_.empty())
            return false;
    }
    Clear();
    const int count = static_cast<int>(pictures.size());
    // An empty set leaves the list cleared and succeeds.
    if (count == 0)
        return true;
    void* colourBits = nullptr;
    void* maskBits = nullptr;
    TopDownInfo colourInfo(count * width_, height_, 32), maskInfo(count * width_, height_, 1);
    HBITMAP colour = CreateDIBSection(nullptr, colourInfo.Get(), DIB_RGB_COLORS, &colourBits, nullptr, 0);
    HBITMAP mask = CreateDIBSection(nullptr, maskInfo.Get(), DIB_RGB_COLORS, &maskBits, nullptr, 0);
    bool added = false;
    if (colour && mask) {
        // GDI's batched work is flushed before the section bits are written directly.
        GdiFlush();
        // Example: three pictures 16 wide give strip rows of 192 colour bytes and 8 mask bytes,
        // with picture i at byte 64·i and 2·i; each source mask row is padded to 4 bytes, but only
        // its first 2 are copied.
        const size_t colourRow = Stride(width_, 32), maskRow = static_cast<size_t>(width_ / 8);
        const size_t stripColourRow = Stride(count * width_, 32), stripMaskRow = Stride(count * width_, 1);
        const size_t pictureMaskRow = Stride(width_, 1);
        for (int y = 0; y < height_; ++y) {
            BYTE* colourLine = static_cast<BYTE*>(colourBits) + stripColourRow * static_cast<size_t>(y);
            BYTE* maskLine = static_cast<BYTE*>(maskBits) + stripMaskRow * static_cast<size_t>(y);
            for (int i = 0; i < count; ++i) {
                const Stamp& p = *pictures[static_cast<size_t>(i)];
                std::copy_n(p.colour_.data() + colourRow * static_cast<size_t>(y), colourRow,
                            colourLine + colourRow * static_cast<size_t>(i));
                std::copy_n(p.mask_.data() + pictureMaskRow * static_cast<size_t>(y), maskRow,
                            maskLine + maskRow * static_cast<size_t>(i));
            }
        }
        // The list was cleared, so the first added index is 0; the count check confirms one slot
        // per picture.
        added = ImageList_Add(handle_, colour, mask) == 0 && Count() == count;
    }
    // The list keeps its own copy of the added bits, so both sections are deleted on every path.
    if (colour)
        DeleteObject(colour);
    if (mask)
        DeleteObject(mask);
    if (!added)
        Clear();
    return added;
}

void ImageList::SetBkColor(COLORREF color)
{
    ImageList_SetBkColor(handle_, color);
}

} // namespace classlib
