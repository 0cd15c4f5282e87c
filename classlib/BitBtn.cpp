#include "classlib/BitBtn.h"

namespace classlib {

BitBtn::~BitBtn()
{
    if (images_)
        ImageList_Destroy(images_);
}

void BitBtn::SetGlyph(HINSTANCE module, int id)
{
    BITMAP info{};
    HBITMAP probe = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    if (!probe)
        return;
    GetObjectW(probe, sizeof info, &info);
    DeleteObject(probe);
    HIMAGELIST images = ImageList_LoadImageW(module, MAKEINTRESOURCEW(id), info.bmHeight, 0, RGB(255, 0, 255),
                                             IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (!images)
        return;
    if (images_)
        ImageList_Destroy(images_);
    images_ = images;
    BUTTON_IMAGELIST list{};
    list.himl = images_;
    list.margin = {4, 0, 4, 0};
    list.uAlign = Text().empty() ? BUTTON_IMAGELIST_ALIGN_CENTER : BUTTON_IMAGELIST_ALIGN_LEFT;
    SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
}

} // namespace classlib
