// What a file is to the system's icon calls: damaged icon files are found
// before any icon call reads them, programs and documents pass, and a path too
// long for the icon calls is handed over in a form they take.
#include "classlib/Handles.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyIcons.h"
#include "common/Wow64.h"

#include "support/IconImages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

using Quenby::IconSource;

// Maps each IconSource to its name so EXPECT_STREQ prints a readable state on failure; a value
// outside the three cases gives "?".
const char* Name(IconSource s)
{
    switch (s) {
    case IconSource::Missing: return "Missing";
    case IconSource::Usable: return "Usable";
    case IconSource::Unusable: return "Unusable";
    }
    return "?";
}

// For every malformed file in the support set, the examiner must report Unusable. The three calls
// that read icon images must return no handle, including index -1, which asks for a count. Only
// the type icon from Wow64GetFileIcon may still come back, and it is destroyed at the end of each
// round.
TEST(QuenbyIcons, DamagedIconFilesAreUnusableAndTheIconCallsNeverSeeThem)
{
    test::TempDir temp;
    for (const test::MalformedIcon& bad : test::MalformedIconFiles()) {
        SCOPED_TRACE(test::WideToUtf8(bad.name));
        const std::wstring path = temp / bad.name;
        ASSERT_TRUE(test::WriteBytes(path, bad.bytes));
        EXPECT_STREQ(Name(Quenby::ExamineIconSource(path)), "Unusable");
        // These calls crashed inside the system on the 6-byte file.
        EXPECT_EQ(Wow64::Wow64ExtractIcon(path, -1), nullptr) << "no icons counted";
        EXPECT_EQ(Wow64::Wow64ExtractIcon(path, 0), nullptr);
        EXPECT_EQ(Wow64::Wow64ExtractAssociatedIcon(path, 0), nullptr);
        HICON typeIcon = Wow64::Wow64GetFileIcon(path);
        EXPECT_NE(typeIcon, nullptr) << "the file's type still has its standard icon";
        DestroyIcon(typeIcon);
    }
}

TEST(QuenbyIcons, SoundSourcesAreUsableAndFilesThatOnlyClaimIconsAreNot)
{
    test::TempDir temp;
    // The cursor case sets byte 2, the low byte of the ICO header's type word, to 2 (cursor) and
    // still expects Usable. Plain text named .exe and an MZ block with no PE header are Unusable,
    // while the same text named .txt is a document.
    struct Case { const wchar_t* name; std::string bytes; const char* state; } cases[] = {
        {L"good.ico", test::OneColourIconFile(0x20, 0xC0, 0x40), "Usable"},
        {L"cursor-typed.cur", [] { std::string b = test::OneColourIconFile(1, 2, 3); b[2] = 2; return b; }(), "Usable"},
        {L"notes.txt", "plain text", "Usable"},                       // a document: its program's icon
        {L"text-posing.exe", "plain text", "Unusable"},
        {L"no-pe-header.dll", "MZ" + std::string(100, '\0'), "Unusable"},
        {L"icon-bytes.txt", std::string("ab\x01\x00\xFF\xFF", 6), "Unusable"},  // read as an icon whatever its name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.name));
        ASSERT_TRUE(test::WriteBytes(temp / c.name, c.bytes));
        EXPECT_STREQ(Name(Quenby::ExamineIconSource(temp / c.name)), c.state);
    }
    // Two built probe programs: one with icons and one console build without any. Both count as
    // Usable.
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(test::BinPath(L"probe.exe"))), "Usable");
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(test::BinPath(L"probe_console.exe"))), "Usable")
        << "a program without icons is sound: it just has none";
    // A path to no file and an empty path are Missing, not Unusable.
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(temp / L"missing.ico")), "Missing");
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(L"")), "Missing");
    // Index -1 returns the icon count in the handle value, so the single-image good.ico gives 1.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Wow64::Wow64ExtractIcon(temp / L"good.ico", -1)), 1u);
}

// IconDirectoryFits takes the file's leading bytes and the whole file size. The offsets follow the
// ICO layout of a 6-byte header and then 16-byte entries, so one entry ends at 22 and substr(0,
// 21) cuts it. Bytes 14 to 17 are the first entry's image size, and byte 18 is the low byte of its
// image offset, so 6 points the image back into the directory. Byte 0 starts the reserved word,
// which must stay zero.
TEST(QuenbyIcons, TheDirectoryMustFitTheFile)
{
    const std::string good = test::OneColourIconFile(1, 2, 3);
    EXPECT_TRUE(Quenby::IconDirectoryFits(good, good.size()));
    // With a file size one byte smaller, the image the directory describes ends past the file.
    EXPECT_FALSE(Quenby::IconDirectoryFits(good, good.size() - 1)) << "the image's last byte is missing";
    EXPECT_FALSE(Quenby::IconDirectoryFits(good.substr(0, 21), good.size())) << "the directory is cut";
    std::string zeroBytes = good;
    zeroBytes[14] = zeroBytes[15] = zeroBytes[16] = zeroBytes[17] = '\0';
    EXPECT_FALSE(Quenby::IconDirectoryFits(zeroBytes, good.size())) << "an empty image";
    std::string insideDirectory = good;
    insideDirectory[18] = 6;
    EXPECT_FALSE(Quenby::IconDirectoryFits(insideDirectory, good.size())) << "an image over the directory";
    std::string reserved = good;
    reserved[0] = 1;
    EXPECT_FALSE(Quenby::IconDirectoryFits(reserved, good.size()));
}

// Icon files as icon editors write them, one of each usual kind, pass the
// image checks and show their colour.
TEST(QuenbyIcons, SoundIconsOfEachUsualKindAreUsableAndShowTheirPicture)
{
    test::TempDir temp;
    for (const test::SoundIcon& sound : test::SoundIconFiles()) {
        SCOPED_TRACE(test::WideToUtf8(sound.name));
        const std::wstring path = temp / sound.name;
        ASSERT_TRUE(test::WriteBytes(path, sound.bytes));
        EXPECT_STREQ(Name(Quenby::ExamineIconSource(path)), "Usable");
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Wow64::Wow64ExtractIcon(path, -1)), 1u);
        classlib::IconHandle icon(Wow64::Wow64ExtractIcon(path, 0));
        ASSERT_TRUE(icon) << "no icon from a sound file";
        // Reads the pixel at row 16, column 16 of the 32-pixel-wide grid that IconPixels returns,
        // with black passed as the background. It then sums the per-channel differences from the
        // colour the icon was drawn with, allowing at most 24 in all.
        const COLORREF middle = test::IconPixels(icon.Get(), RGB(0, 0, 0))[16 * 32 + 16];
        const int distance = std::abs(GetRValue(middle) - GetRValue(sound.colour)) +
                             std::abs(GetGValue(middle) - GetGValue(sound.colour)) +
                             std::abs(GetBValue(middle) - GetBValue(sound.colour));
        EXPECT_LE(distance, 24) << "shows " << std::hex << middle << " for " << sound.colour;
    }
}

// The image check at its edges: each image needs its header, masks, palette,
// pixel rows and mask rows inside its entry, and not a byte more.
TEST(QuenbyIcons, AnImageFitsItsEntryExactlyWhenEveryPartOfItIsInside)
{
    // fits gives IconImageFits only the first IconImageHeadBytes of an image, with the entry size
    // passed separately. Every bitmap case must fit its exact size and fail when one byte short.
    const auto fits = [](const std::string& image, std::uint64_t bytes) {
        return Quenby::IconImageFits(image.substr(0, Quenby::IconImageHeadBytes), bytes);
    };
    struct Case { const char* what; std::string image; } cases[] = {
        {"1 bit, 32 x 32", test::BitmapIconImage(32, 1, RGB(1, 2, 3))},
        {"4 bits, 16 x 16", test::BitmapIconImage(16, 4, RGB(1, 2, 3))},
        {"8 bits, 48 x 48", test::BitmapIconImage(48, 8, RGB(1, 2, 3))},
        {"16 bits with masks", test::BitmapIconImage(32, 16, RGB(1, 2, 3))},
        {"24 bits, 20 x 20 (padded rows)", test::BitmapIconImage(20, 24, RGB(1, 2, 3))},
        {"32 bits, 256 x 256", test::BitmapIconImage(256, 32, RGB(1, 2, 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(fits(c.image, c.image.size()));
        EXPECT_FALSE(fits(c.image, c.image.size() - 1)) << "the mask's last byte is beyond the entry";
    }
    // For a PNG image only the 8-byte signature and the 25-byte IHDR chunk are needed (length,
    // type, 13 data bytes and CRC), so 33 bytes fit and 32 do not. An empty head never fits.
    const std::string png = test::PngIconImage(16, RGB(1, 2, 3));
    EXPECT_TRUE(fits(png, png.size()));
    EXPECT_TRUE(fits(png, 33)) << "the signature and the header chunk are what is read";
    EXPECT_FALSE(fits(png, 32));
    EXPECT_FALSE(fits("", 0));
}

// A program whose icon resource lies the same way is not handed to the icon
// calls either: they read its images as they read an icon file's.
TEST(QuenbyIcons, AProgramWhoseIconImageLiesIsUnusable)
{
    test::TempDir temp;
    const std::wstring copy = temp / L"lying.exe";
    // The edit is made to a temporary copy of the probe, which is first confirmed Usable so that
    // the later Unusable comes from the edited icon alone.
    ASSERT_TRUE(CopyFileW(test::BinPath(L"probe.exe").c_str(), copy.c_str(), FALSE));
    ASSERT_STREQ(Name(Quenby::ExamineIconSource(copy)), "Usable");
    // The header of a sound image, its width and height made 0x7FFFFFFF.
    std::string lie = test::BitmapIconImage(32, 32, RGB(1, 2, 3));
    lie.replace(4, 8, std::string("\xFF\xFF\xFF\x7F\xFF\xFF\xFF\x7F", 8));
    // Replaces icon resource 1, language neutral, in the copy; EndUpdateResourceW with FALSE
    // writes the change to the file.
    HANDLE update = BeginUpdateResourceW(copy.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(UpdateResourceW(update, RT_ICON, MAKEINTRESOURCEW(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                lie.data(), static_cast<DWORD>(lie.size())));
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(copy)), "Unusable");
    EXPECT_EQ(Wow64::Wow64ExtractIcon(copy, 0), nullptr);
    EXPECT_EQ(Wow64::Wow64ExtractAssociatedIcon(copy, 0), nullptr);
}

TEST(QuenbyIcons, ALongPathIsHandedOverInAFormTheIconCallsTake)
{
    test::TempDir temp;
    // CopyToLongPath makes a copy whose full path is 327 characters, past MAX_PATH; a different
    // size means the copy failed and the test stops.
    const std::wstring longPath = test::CopyToLongPath(test::BinPath(L"five_icons.exe"), temp.Path(), 327);
    ASSERT_EQ(longPath.size(), 327u) << "the long copy could not be made";
    // IconCallPath must return a path under MAX_PATH that ExpandLongPathName resolves to the same
    // file as the long one, and a path that is already short must come back unchanged.
    const std::wstring callPath = Quenby::IconCallPath(longPath);
    ASSERT_FALSE(callPath.empty());
    EXPECT_LT(callPath.size(), static_cast<size_t>(MAX_PATH));
    EXPECT_EQ(Quenby::ExpandLongPathName(callPath), Quenby::ExpandLongPathName(longPath)) << "the same file";
    EXPECT_EQ(Quenby::IconCallPath(test::BinPath(L"probe.exe")), test::BinPath(L"probe.exe")) << "short paths stay";
    // The icon calls accept the long path directly: the five-icon program counts 5, extract index
    // 2 (the third icon) gives a handle, and associated index 1 gives one too.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Wow64::Wow64ExtractIcon(longPath, -1)), 5u);
    HICON third = Wow64::Wow64ExtractIcon(longPath, 2);
    EXPECT_NE(third, nullptr);
    DestroyIcon(third);
    HICON associated = Wow64::Wow64ExtractAssociatedIcon(longPath, 1);
    EXPECT_NE(associated, nullptr);
    DestroyIcon(associated);
}

} // namespace
