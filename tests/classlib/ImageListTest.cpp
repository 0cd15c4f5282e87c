// The image list keeps copies of the icons it is given.
#include "classlib/ImageList.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageList, KeepsCopiesAndClears)
{
    classlib::ImageList list(32, 32);
    HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(list.AddIcon(icon), 0);
    DestroyIcon(icon);   // the list's own copy stays usable
    EXPECT_EQ(list.AddIcon(nullptr), -1);
    EXPECT_EQ(list.Count(), 1);
    HICON back = ImageList_GetIcon(list.Handle(), 0, ILD_NORMAL);
    EXPECT_NE(back, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(back, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(back);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
