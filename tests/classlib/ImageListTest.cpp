// The image list keeps copies of the icons it is given.
#include "classlib/ImageList.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>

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

// The pixels of picture `index` as the list draws it on white.
std::vector<COLORREF> Drawn(const classlib::ImageList& list, int index)
{
    return test::PicturePixels([&](HDC dc) { ImageList_Draw(list.Handle(), index, dc, 0, 0, ILD_NORMAL); },
                               RGB(255, 255, 255));
}

// A picture made ready once and put at several slots, one by one or all in
// one go, draws at each exactly as the icon added on its own does, also an
// icon with an alpha channel.
TEST(ImageList, StampedSlotsDrawAsTheIconsAddedOneByOne)
{
    test::TempDir temp;
    const std::wstring red = temp / L"red.ico", blue = temp / L"blue.ico";
    ASSERT_TRUE(test::WriteBytes(red, test::OneColourIconFile(0xE0, 0x10, 0x10)));
    ASSERT_TRUE(test::WriteBytes(blue, test::OneColourIconFile(0x10, 0x10, 0xE0)));
    HICON icons[] = {ExtractIconW(GetModuleHandleW(nullptr), red.c_str(), 0),
                     ExtractIconW(GetModuleHandleW(nullptr), blue.c_str(), 0),
                     CopyIcon(LoadIconW(nullptr, IDI_APPLICATION))};
    for (HICON icon : icons)
        ASSERT_NE(icon, nullptr);
    // What each icon looks like added the plain way.
    classlib::ImageList added(32, 32);
    for (HICON icon : icons)
        added.AddIcon(icon);
    classlib::ImageList list(32, 32);
    list.SetCount(7);
    EXPECT_EQ(list.Count(), 7);
    {
        const classlib::ImageList::Stamp redStamp(list, icons[0]), blueStamp(list, icons[1]),
            appStamp(list, icons[2]);
        const int shows[] = {0, 2, 1, 0, 2, 2, 1};   // the icon of each slot
        const classlib::ImageList::Stamp* stamps[] = {&redStamp, &blueStamp, &appStamp};
        for (int slot = 0; slot < 7; ++slot)
            EXPECT_TRUE(stamps[shows[slot]]->PutAt(list, slot));
        // The same pictures in one go, into a list that held others.
        classlib::ImageList strip(32, 32);
        strip.AddIcon(icons[1]);
        std::vector<const classlib::ImageList::Stamp*> row;
        for (int slot = 0; slot < 7; ++slot)
            row.push_back(stamps[shows[slot]]);
        ASSERT_TRUE(strip.SetPictures(row));
        for (HICON icon : icons)
            DestroyIcon(icon);   // the list keeps its own bits
        ASSERT_EQ(strip.Count(), 7);
        for (int slot = 0; slot < 7; ++slot) {
            EXPECT_EQ(Drawn(list, slot), Drawn(added, shows[slot])) << "slot " << slot;
            EXPECT_EQ(Drawn(strip, slot), Drawn(added, shows[slot])) << "slot " << slot << " of the strip";
        }
        EXPECT_TRUE(strip.SetPictures({}));
        EXPECT_EQ(strip.Count(), 0);
    }
    EXPECT_NE(Drawn(added, 0), Drawn(added, 1));
    EXPECT_EQ(list.Count(), 7) << "stamps fill slots, they add none";
    EXPECT_TRUE(list.ReplaceIcon(6, LoadIconW(nullptr, IDI_APPLICATION)));
    EXPECT_FALSE(list.ReplaceIcon(6, nullptr));
}

} // namespace

// Button glyph strips from a program's resources: the picture size follows
// from the strip's own size and the number of pictures it holds.
TEST(ImageList, StripsFromBitmapResourcesSplitIntoTheirPictures)
{
    HMODULE kovrin = LoadLibraryExW(test::BinPath(L"kovrin.exe").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(kovrin, nullptr) << "kovrin.exe cannot be read for its resources";
    struct Case {
        int id;      // Kovrin's glyph resources: 64 x 16 strips, 16 x 16 and 18 x 18 pictures
        int count;
        int pictures, width, height;   // 0 pictures: no list
    };
    const Case cases[] = {
        {101, 4, 4, 16, 16},   // the pause button's four faces
        {103, 1, 1, 16, 16},   // one picture
        {104, 0, 1, 18, 18},   // square pictures as high as the strip
        {101, 0, 4, 16, 16},
        {101, 64, 64, 1, 16},  // as narrow as it gets
        {101, 65, 0, 0, 0},    // narrower than a pixel
        {101, -1, 0, 0, 0},
        {999, 1, 0, 0, 0},     // no such resource
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bitmap " << c.id << ", " << c.count << " pictures");
        HIMAGELIST strip = classlib::ImageList::LoadStrip(kovrin, c.id, c.count);
        if (c.pictures == 0) {
            EXPECT_EQ(strip, nullptr);
            continue;
        }
        ASSERT_NE(strip, nullptr);
        classlib::ImageList owned(strip);
        int width = 0, height = 0;
        ImageList_GetIconSize(strip, &width, &height);
        EXPECT_EQ(owned.Count(), c.pictures);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    FreeLibrary(kovrin);
}
