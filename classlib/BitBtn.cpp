#include "classlib/BitBtn.h"

#include "classlib/ImageList.h"

namespace classlib {

BitBtn::~BitBtn()
{
    if (images_)
        ImageList_Destroy(images_);
}

void BitBtn::SetGlyph(HINSTANCE module, int id)
{
    // Square pictures side by side: as many as the strip is wide.
    HIMAGELIST images = ImageList::LoadStrip(module, id, 0);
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
