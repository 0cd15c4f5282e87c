// The picture control: shows an icon or a bitmap (stretched when asked),
// clicks of the mouse reach OnClick.
#include "classlib/Form.h"
#include "classlib/Image.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace classlib;

namespace {

// A 200 x 100 form with one 64 x 64 Image at (10,10), stretched and showing the hand cursor; each
// click on the picture adds one to clicks.
class PictureForm : public Form {
public:
    PictureForm() : Form({.caption = L"画像", .clientWidth = 200, .clientHeight = 100})
    {
        ImageIcon.Create(*this, {.left = 10, .top = 10, .width = 64, .height = 64});
        ImageIcon.Stretch = true;
        ImageIcon.SetCursor(IDC_HAND);
        ImageIcon.OnClick = [this] { ++clicks; };
        DoCreate();
        Show();
    }
    Image ImageIcon;
    int clicks = 0;
};

// The control is erased and repainted at once (RDW_UPDATENOW) before the pixel is read, so the
// colour matches the current picture and Stretch setting and not an older paint; x and y are the
// control's client pixels.
COLORREF PixelAt(const Control& c, int x, int y)
{
    RedrawWindow(c.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(c.Handle());
    COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(c.Handle(), dc);
    return color;
}

// The button-down and button-up go synchronously to the same client point, which is the pair the
// control counts as one click.
void Click(const Control& c, int x, int y)
{
    SendMessageW(c.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(c.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

TEST(Image, ShowsABitmapStretchedOverTheControl)
{
    PictureForm form;
    // A 2 x 2 red bitmap covers the whole 64 x 64 control when stretched.
    HDC screen = GetDC(nullptr);
    // The 2 x 2 bitmap is painted red through a memory DC; the old object goes back into the DC
    // before the DC is deleted, so the bitmap is no longer selected anywhere when the control gets
    // it.
    BitmapHandle red(CreateCompatibleBitmap(screen, 2, 2));
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, red.Get());
    RECT r{0, 0, 2, 2};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(memory, &r, brush);
    DeleteObject(brush);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    form.ImageIcon.SetBitmap(red.Get());
    red.Reset();   // the control keeps its own copy
    // Point (60,60) lies inside the 64 x 64 control but far beyond the 2 x 2 bitmap, so it is red
    // only while the bitmap is stretched; (1,1) is red in both modes.
    EXPECT_EQ(PixelAt(form.ImageIcon, 60, 60), RGB(255, 0, 0));
    form.ImageIcon.Stretch = false;
    EXPECT_NE(PixelAt(form.ImageIcon, 60, 60), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(form.ImageIcon, 1, 1), RGB(255, 0, 0));
    form.ImageIcon.Clear();
    EXPECT_TRUE(form.ImageIcon.Empty());
}

TEST(Image, ShowsACopyOfAnIcon)
{
    PictureForm form;
    HICON icon = CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
    form.ImageIcon.SetIcon(icon);
    // The icon is destroyed right after SetIcon, so the valid handle from Icon() and the working
    // GetIconInfo show that the control holds its own icon.
    DestroyIcon(icon);
    ASSERT_NE(form.ImageIcon.Icon(), nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(form.ImageIcon.Icon(), &info));
    // GetIconInfo makes a colour bitmap and a mask bitmap for the caller, and the caller deletes
    // both.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST(Image, APressAndReleaseOnThePictureIsAClick)
{
    PictureForm form;
    Click(form.ImageIcon, 5, 5);
    EXPECT_EQ(form.clicks, 1);
    // Pressed on the picture, released outside it: no click.
    SendMessageW(form.ImageIcon.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The release at x = 150 falls outside the 64-pixel-wide picture, so the count has to stay at
    // one.
    SendMessageW(form.ImageIcon.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
    EXPECT_EQ(form.clicks, 1);
}

TEST(Image, ShowsItsCursorOverThePicture)
{
    PictureForm form;
    // This is the message the system sends while the pointer is over the client area; the control
    // answers it by setting the cursor that was given to SetCursor.
    SendMessageW(form.ImageIcon.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form.ImageIcon.Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

} // namespace
