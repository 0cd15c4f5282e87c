// Section "Glintora" of the batch file: reading with defaults and writing only
// what changed, the rest of the file kept.
#include "glintora/WindowState.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Main::WindowStateValues;

// Three foreign sections, one with a key of its own (OwnKey), each ended by a blank line; every
// write test expects them back unchanged ahead of the [Glintora] section.
const std::wstring OtherSections =
    L"[RUN]\r\nSpeed=300\r\nRunTop=5\r\n\r\n[Index]\r\nIndex=1\r\n\r\n[Program1]\r\nCommand=C:\\a.exe\r\nOwnKey=kept\r\n\r\n";

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return CompareFileTime(&a, &b) == 0;
}

// A file without the section and a file that does not exist both read as the default values.
TEST(WindowState, DefaultsWithoutSection)
{
    test::TempDir dir;
    const auto path = dir / L"a.kovrin";
    ASSERT_TRUE(test::WriteBytes(path, test::Utf16LeBom(OtherSections)));
    EXPECT_EQ(Main::ReadWindowState(path), WindowStateValues{});
    EXPECT_EQ(Main::ReadWindowState(dir / L"missing.kovrin"), WindowStateValues{});
    // The defaults themselves: state 0 at 0,0 with 540x380 and Close true.
    const WindowStateValues d;
    EXPECT_EQ(d.State, 0);
    EXPECT_EQ(d.Top, 0);
    EXPECT_EQ(d.Left, 0);
    EXPECT_EQ(d.Width, 540);
    EXPECT_EQ(d.Height, 380);
    EXPECT_TRUE(d.Close);
}

TEST(WindowState, ReadsStoredValues)
{
    test::TempDir dir;
    const auto path = dir / L"a.kovrin";
    // Section and key names in lower case ("glintora", "state") are still found, and State=7 and a
    // negative Top are returned as stored, without range checks.
    ASSERT_TRUE(test::WriteBytes(path, test::Utf16LeBom(
        L"[glintora]\r\nstate=7\r\nTop=-20\r\nLeft=30\r\nWidth=600\r\nHeight=400\r\nClose=0\r\n")));
    const WindowStateValues v = Main::ReadWindowState(path);
    EXPECT_EQ(v.State, 7);
    EXPECT_EQ(v.Top, -20);
    EXPECT_EQ(v.Left, 30);
    EXPECT_EQ(v.Width, 600);
    EXPECT_EQ(v.Height, 400);
    EXPECT_FALSE(v.Close);
}

TEST(WindowState, NothingWrittenWhenNothingChanged)
{
    // current holds the values the window would store at close; each case must leave the file
    // untouched.
    struct Case { const wchar_t* section; WindowStateValues current; };
    const Case cases[] = {
        // A missing section equals the defaults.
        {L"", WindowStateValues{}},
        // Only Width and Height missing: their defaults match.
        {L"[Glintora]\r\nState=0\r\nTop=0\r\nLeft=0\r\nClose=1\r\n", WindowStateValues{}},
        {L"[Glintora]\r\nState=0\r\nTop=10\r\nLeft=20\r\nWidth=700\r\nHeight=500\r\nClose=0\r\n",
         WindowStateValues{0, 10, 20, 700, 500, false}},
        // Closed maximised again: the geometry is not part of a maximised state.
        {L"[Glintora]\r\nState=2\r\nTop=10\r\nLeft=20\r\nWidth=700\r\nHeight=500\r\nClose=1\r\n",
         WindowStateValues{2, -4, -4, 1288, 1032, true}},
    };
    // In the last case the maximised geometry -4,-4 at 1288x1032 differs from the stored one, yet
    // nothing is written because a maximised state ignores geometry.
    for (const auto& c : cases) {
        test::TempDir dir;
        const auto path = dir / L"a.kovrin";
        const std::string bytes = test::Utf16LeBom(OtherSections + c.section);
        ASSERT_TRUE(test::WriteBytes(path, bytes));
        const FILETIME before = test::LastWriteTime(path);
        // The return value is false when nothing was written.
        EXPECT_FALSE(Main::WriteWindowStateIfChanged(path, c.current)) << test::WideToUtf8(c.section);
        EXPECT_EQ(test::ReadBytes(path), bytes);
        EXPECT_TRUE(SameTime(before, test::LastWriteTime(path)));
    }
}

TEST(WindowState, NormalCloseWritesAllKeysAndKeepsOtherSections)
{
    test::TempDir dir;
    const auto path = dir / L"a.kovrin";
    ASSERT_TRUE(test::WriteBytes(path, test::Utf16LeBom(OtherSections)));
    // A true return means the file was written; the new section is appended after the foreign ones
    // with all six keys and a closing blank line.
    EXPECT_TRUE(Main::WriteWindowStateIfChanged(path, WindowStateValues{0, 11, 22, 333, 244, false}));
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(OtherSections +
        L"[Glintora]\r\nState=0\r\nTop=11\r\nLeft=22\r\nWidth=333\r\nHeight=244\r\nClose=0\r\n\r\n"));
}

TEST(WindowState, MaximisedCloseWritesOnlyStateAndClose)
{
    test::TempDir dir;
    const auto path = dir / L"a.kovrin";
    const std::wstring normal = L"[Glintora]\r\nState=0\r\nTop=11\r\nLeft=22\r\nWidth=333\r\nHeight=244\r\nClose=1\r\n\r\n";
    ASSERT_TRUE(test::WriteBytes(path, test::Utf16LeBom(OtherSections + normal)));
    // Maximised: only State changes to 2, the stored geometry 11,22 at 333x244 stays, and Close
    // keeps its 1.
    EXPECT_TRUE(Main::WriteWindowStateIfChanged(path, WindowStateValues{2, -4, -4, 1288, 1032, true}));
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(OtherSections +
        L"[Glintora]\r\nState=2\r\nTop=11\r\nLeft=22\r\nWidth=333\r\nHeight=244\r\nClose=1\r\n\r\n"));
    // The next normal close writes the geometry again.
    EXPECT_TRUE(Main::WriteWindowStateIfChanged(path, WindowStateValues{0, 11, 22, 333, 244, true}));
    // Going back to normal restores exactly the earlier section text.
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(OtherSections + normal));
}

TEST(WindowState, AnsiFileComesBackAsUtf16WithEverySection)
{
    test::TempDir dir;
    const auto path = dir / L"a.kovrin";
    // "メモ" in code page 932 as a title.
    ASSERT_TRUE(test::WriteBytes(path, "[Index]\r\nIndex=1\r\n[Program1]\r\nTitle=\x83\x81\x83\x82\r\n"));
    // Minimised (State 1) with no earlier section writes only State and Close, because there is no
    // stored geometry to keep.
    EXPECT_TRUE(Main::WriteWindowStateIfChanged(path, WindowStateValues{1, 0, 0, 540, 380, true}));
    // The code page 932 file is rewritten as UTF-16LE with a BOM, a blank line is added after each
    // section, and the title text is kept.
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(
        L"[Index]\r\nIndex=1\r\n\r\n[Program1]\r\nTitle=メモ\r\n\r\n[Glintora]\r\nState=1\r\nClose=1\r\n\r\n"));
}

// A batch file deleted while Glintora shows it is not made again, holding
// nothing but the window state.
TEST(WindowState, VanishedFileIsNotCreatedAgain)
{
    test::TempDir dir;
    const auto path = dir / L"gone.kovrin";
    // A missing file gives false and is not created.
    EXPECT_FALSE(Main::WriteWindowStateIfChanged(path, WindowStateValues{0, 11, 22, 333, 244, false}));
    EXPECT_FALSE(test::FileExists(path));
}

TEST(WindowState, FailedWriteRaisesAndKeepsTheFile)
{
    test::TempDir dir;
    const auto path = dir / L"a.kovrin";
    const std::string bytes = test::Utf16LeBom(OtherSections);
    ASSERT_TRUE(test::WriteBytes(path, bytes));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // The read-only file makes the write throw, and its bytes are left as they were.
    EXPECT_ANY_THROW(Main::WriteWindowStateIfChanged(path, WindowStateValues{2, 0, 0, 540, 380, true}));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(test::ReadBytes(path), bytes);
}

} // namespace
