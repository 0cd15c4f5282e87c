// The icon picture: an icon set on it is copied and the caller keeps its own;
// an icon taken over is shown as it is and destroyed when it is replaced.
#include "classlib/Form.h"
#include "classlib/IconImage.h"

#include <gtest/gtest.h>

using namespace classlib;

namespace {

class IconForm : public Form {
public:
    IconForm() : Form({.caption = L"アイコン", .clientWidth = 100, .clientHeight = 60})
    {
        Picture.Create(*this, {.left = 10, .top = 10, .width = 32, .height = 32});
        DoCreate();
    }
    IconImage Picture;
};

bool IsIcon(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

HICON NewIcon() { return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)); }

TEST(IconImage, ASetIconIsCopiedAndTheCallersIconStaysItsOwn)
{
    IconForm form;
    HICON mine = NewIcon();
    form.Picture.SetIcon(mine);
    EXPECT_NE(form.Picture.Icon(), mine);
    EXPECT_TRUE(IsIcon(form.Picture.Icon()));
    form.Picture.SetIcon(nullptr);
    EXPECT_EQ(form.Picture.Icon(), nullptr);
    EXPECT_TRUE(IsIcon(mine)) << "the picture destroyed the caller's icon";
    DestroyIcon(mine);
}

TEST(IconImage, ATakenIconIsShownAsItIsAndDestroyedWhenReplaced)
{
    IconForm form;
    HICON first = NewIcon();
    form.Picture.TakeIcon(first);
    EXPECT_EQ(form.Picture.Icon(), first);
    HICON second = NewIcon();
    form.Picture.TakeIcon(second);
    EXPECT_FALSE(IsIcon(first)) << "the replaced icon was left behind";
    EXPECT_EQ(form.Picture.Icon(), second);
}

} // namespace
