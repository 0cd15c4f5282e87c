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

bool ImageList::CopyPicture(int to, int from)
{
    return ImageList_Copy(handle_, to, handle_, from, ILCF_MOVE) != FALSE;
}

void ImageList::SetBkColor(COLORREF color)
{
    ImageList_SetBkColor(handle_, color);
}

} // namespace classlib
