// What a file is to the system's icon calls: damaged icon files are found
// before any icon call reads them, programs and documents pass, and a path too
// long for the icon calls is handed over in a form they take.
#include "common/QuenbyFiles.h"
#include "common/QuenbyIcons.h"
#include "common/Wow64.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Quenby::IconSource;

const char* Name(IconSource s)
{
    switch (s) {
    case IconSource::Missing: return "Missing";
    case IconSource::Usable: return "Usable";
    case IconSource::Unusable: return "Unusable";
    }
    return "?";
}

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
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(test::BinPath(L"probe.exe"))), "Usable");
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(test::BinPath(L"probe_console.exe"))), "Usable")
        << "a program without icons is sound: it just has none";
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(temp / L"missing.ico")), "Missing");
    EXPECT_STREQ(Name(Quenby::ExamineIconSource(L"")), "Missing");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Wow64::Wow64ExtractIcon(temp / L"good.ico", -1)), 1u);
}

TEST(QuenbyIcons, TheDirectoryMustFitTheFile)
{
    const std::string good = test::OneColourIconFile(1, 2, 3);
    EXPECT_TRUE(Quenby::IconDirectoryFits(good, good.size()));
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

TEST(QuenbyIcons, ALongPathIsHandedOverInAFormTheIconCallsTake)
{
    test::TempDir temp;
    const std::wstring longPath = test::CopyToLongPath(test::BinPath(L"five_icons.exe"), temp.Path(), 327);
    ASSERT_EQ(longPath.size(), 327u) << "the long copy could not be made";
    const std::wstring callPath = Quenby::IconCallPath(longPath);
    ASSERT_FALSE(callPath.empty());
    EXPECT_LT(callPath.size(), static_cast<size_t>(MAX_PATH));
    EXPECT_EQ(Quenby::ExpandLongPathName(callPath), Quenby::ExpandLongPathName(longPath)) << "the same file";
    EXPECT_EQ(Quenby::IconCallPath(test::BinPath(L"probe.exe")), test::BinPath(L"probe.exe")) << "short paths stay";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Wow64::Wow64ExtractIcon(longPath, -1)), 5u);
    HICON third = Wow64::Wow64ExtractIcon(longPath, 2);
    EXPECT_NE(third, nullptr);
    DestroyIcon(third);
    HICON associated = Wow64::Wow64ExtractAssociatedIcon(longPath, 1);
    EXPECT_NE(associated, nullptr);
    DestroyIcon(associated);
}

} // namespace
