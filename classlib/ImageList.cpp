#include "classlib/ImageList.h"

#include "classlib/Exception.h"

namespace classlib {

ImageList::ImageList(int width, int height)
    : handle_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4)), width_(width), height_(height)
{
    if (!handle_)
        throw Exception(L"イメージリストを作成できません。");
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

ImageList::Stamp::Stamp(const ImageList& list, HICON icon)
    : icon_(icon),
      sized_(icon ? static_cast<HICON>(CopyImage(icon, IMAGE_ICON, list.width_, list.height_, LR_COPYFROMRESOURCE))
                  : nullptr)
{
    if (!sized_ || !GetIconInfo(sized_, &info_)) {
        info_ = {};
        return;
    }
    // The colour bits as a section of our own: the list takes them from
    // there without asking the display about the icon's device bitmap, once
    // per slot.
    if (info_.hbmColor) {
        BITMAP bm{};
        GetObjectW(info_.hbmColor, sizeof bm, &bm);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = bm.bmWidth;
        bi.bmiHeader.biHeight = bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC screen = GetDC(nullptr);
        const bool copied = section && GetDIBits(screen, info_.hbmColor, 0, static_cast<UINT>(bm.bmHeight), bits, &bi,
                                                 DIB_RGB_COLORS) == bm.bmHeight;
        ReleaseDC(nullptr, screen);
        if (copied) {
            DeleteObject(info_.hbmColor);
            info_.hbmColor = section;
        } else if (section) {
            DeleteObject(section);
        }
    }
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

void ImageList::SetBkColor(COLORREF color)
{
    ImageList_SetBkColor(handle_, color);
}

} // namespace classlib
