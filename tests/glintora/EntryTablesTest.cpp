// Glintora's own reader of a batch file's entries.
#include "glintora/EntryTables.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Writes the text as UTF-16LE with a byte-order mark to "list.kovrin"; a failed write is reported
// but the path is still returned, and a second call in the same folder overwrites the first file.
std::wstring WriteBatch(const test::TempDir& dir, const std::wstring& text)
{
    const std::wstring path = dir / L"list.kovrin";
    EXPECT_TRUE(test::WriteBytes(path, test::Utf16LeBom(text)));
    return path;
}

TEST(EntryTables, ReadsEveryKeyGlintoraUses)
{
    test::TempDir dir;
    // Program1 sets every key to a value other than its default, and Program2 sets only Command,
    // so one read checks both the stored values and the defaults.
    const auto path = WriteBatch(dir,
        L"[Index]\r\nIndex=2\r\n"
        L"[Program1]\r\nEnabled=0\r\nTitle=Editor\r\nCommand=C:\\Tools\\edit.exe\r\nOption=/a b\r\n"
        L"InputOption=1\r\nWork=C:\\Work\r\nWindowStyle=2\r\nWExec=0\r\nIconFile=C:\\icons.dll\r\nIconIndex=7\r\n"
        L"[Program2]\r\nCommand=C:\\Tools\\report.v2.exe\r\n");
    Main::EntryTables t;
    Main::ReadEntryTables(path, t);
    ASSERT_EQ(t.Midx, 2);
    EXPECT_EQ(t.MTitle[1], L"Editor");
    EXPECT_EQ(t.MExeName[1], L"C:\\Tools\\edit.exe");
    EXPECT_EQ(t.MOpt[1], L"/a b");
    EXPECT_TRUE(t.FOptQ[1]);
    EXPECT_EQ(t.MWork[1], L"C:\\Work");
    EXPECT_EQ(t.MWinStyle[1], 2);
    EXPECT_FALSE(t.FWExec[1]);
    EXPECT_EQ(t.MIconFile[1], L"C:\\icons.dll");
    EXPECT_EQ(t.MIconIdx[1], 7);
    // Defaults: the title is the file title of the command, the icon file the command.
    EXPECT_EQ(t.MTitle[2], L"report.v2");
    EXPECT_EQ(t.MOpt[2], L"");
    EXPECT_FALSE(t.FOptQ[2]);
    EXPECT_EQ(t.MWinStyle[2], 0);
    EXPECT_TRUE(t.FWExec[2]);
    EXPECT_EQ(t.MIconFile[2], L"C:\\Tools\\report.v2.exe");
    EXPECT_EQ(t.MIconIdx[2], 0);
}

TEST(EntryTables, EntryCountCases)
{
    struct Case { const wchar_t* index; int midx; };
    // No Index key reads as 0, a negative count is kept as it is, 150 is capped at 100, and a
    // "$"-prefixed value reads as 3.
    const Case cases[] = {{L"", 0}, {L"Index=0\r\n", 0}, {L"Index=-3\r\n", -3}, {L"Index=150\r\n", 100}, {L"Index=$3\r\n", 3}};
    for (const auto& c : cases) {
        test::TempDir dir;
        std::wstring text = std::wstring(L"[Index]\r\n") + c.index;
        // One section more than the cap of 100 is written, so a capped count can be checked
        // against a filled slot 100.
        for (int n = 1; n <= 101; ++n)
            text += L"[Program" + std::to_wstring(n) + L"]\r\nCommand=C:\\p" + std::to_wstring(n) + L".exe\r\n";
        Main::EntryTables t;
        Main::ReadEntryTables(WriteBatch(dir, text), t);
        EXPECT_EQ(t.Midx, c.midx) << test::WideToUtf8(c.index);
        if (c.midx == 100) {
            EXPECT_EQ(t.MExeName[100], L"C:\\p100.exe");
        }
    }
}

TEST(EntryTables, TitleIsCutAndEmptyTitleStaysEmpty)
{
    test::TempDir dir;
    // Section and key names are written in other cases ("[index]", "INDEX", "title") to show that
    // they match regardless of case.
    const auto path = WriteBatch(dir,
        L"[index]\r\nINDEX=3\r\n"
        L"[program1]\r\ntitle=ABCDEFGHIJKLMNOPQRSTUVWXY\r\nCommand=C:\\x.exe\r\n"
        L"[Program2]\r\nTitle=\r\nCommand=C:\\y.exe\r\n"
        L"[Program3]\r\nTitle=只\r\n");
    Main::EntryTables t;
    Main::ReadEntryTables(path, t);
    ASSERT_EQ(t.Midx, 3);
    // The 25-letter title keeps only its first 20 characters.
    EXPECT_EQ(t.MTitle[1], L"ABCDEFGHIJKLMNOPQRST");
    // An empty Title stays empty and does not fall back to the command's file title.
    EXPECT_EQ(t.MTitle[2], L"");
    // Program3 has no Command, so both the program and the icon file stay empty.
    EXPECT_EQ(t.MExeName[3], L"");
    EXPECT_EQ(t.MIconFile[3], L"");
}

// A character beyond the 16-bit range at the 20th unit is left out whole, as
// the runner's reader does: no half of a surrogate pair is shown.
TEST(EntryTables, TitleCutNeverPartsASurrogatePair)
{
    test::TempDir dir;
    // The first 19 units are 'a', and U+1F600 fills units 20 and 21, so a cut at 20 would split
    // the pair; the pair and the 'b' after it are dropped, leaving 19 'a'.
    const std::wstring title = std::wstring(19, L'a') + L"\U0001F600b";
    const auto path = WriteBatch(dir, L"[Index]\r\nIndex=1\r\n[Program1]\r\nTitle=" + title + L"\r\nCommand=C:\\x.exe\r\n");
    Main::EntryTables t;
    Main::ReadEntryTables(path, t);
    ASSERT_EQ(t.Midx, 1);
    EXPECT_EQ(t.MTitle[1], std::wstring(19, L'a'));
}

TEST(EntryTables, AnsiAndUtf8FilesAreRead)
{
    test::TempDir dir;
    const auto ansi = dir / L"ansi.kovrin";
    // "メモ" in code page 932.
    ASSERT_TRUE(test::WriteBytes(ansi, "[Index]\r\nIndex=1\r\n[Program1]\r\nTitle=\x83\x81\x83\x82\r\nCommand=C:\\a.exe\r\n"));
    Main::EntryTables t;
    Main::ReadEntryTables(ansi, t);
    ASSERT_EQ(t.Midx, 1);
    EXPECT_EQ(t.MTitle[1], L"メモ");

    const auto utf8 = dir / L"utf8.kovrin";
    ASSERT_TRUE(test::WriteBytes(utf8, "\xEF\xBB\xBF[Index]\r\nIndex=1\r\n[Program1]\r\nTitle=" + test::WideToUtf8(L"日記") + "\r\n"));
    // The same tables are read again, and the second read replaces slot 1.
    Main::ReadEntryTables(utf8, t);
    EXPECT_EQ(t.MTitle[1], L"日記");

    // Saved as UTF-8 without a mark, as editors do by default.
    const auto unmarked = dir / L"unmarked.kovrin";
    // Non-ASCII text in both the title and the command shows that unmarked UTF-8 is recognised
    // rather than read as code page 932.
    ASSERT_TRUE(test::WriteBytes(unmarked, "[Index]\r\nIndex=1\r\n[Program1]\r\nTitle=" + test::WideToUtf8(L"メモ帳") +
                                               "\r\nCommand=" + test::WideToUtf8(L"C:\\ツール\\a.exe") + "\r\n"));
    Main::ReadEntryTables(unmarked, t);
    EXPECT_EQ(t.MTitle[1], L"メモ帳");
    EXPECT_EQ(t.MExeName[1], L"C:\\ツール\\a.exe");
}

// A byte-order mark and white space (an empty text as text editors save it)
// read as no entries, as a file of no byte does, in each encoding.
TEST(EntryTables, AMarkAndWhiteSpaceReadAsNoEntries)
{
    // The cases are zero bytes, a bare UTF-16LE mark, a UTF-16LE mark with white space, a
    // big-endian mark with CR LF (its length is given because of the embedded zeros), and a UTF-8
    // mark with white space.
    const std::string cases[] = {"", "\xFF\xFE", test::Utf16LeBom(L" \t\r\n"), std::string("\xFE\xFF\0\r\0\n", 6),
                                 "\xEF\xBB\xBF \t\r\n"};
    for (const std::string& bytes : cases) {
        test::TempDir dir;
        const std::wstring path = dir / L"empty.kovrin";
        ASSERT_TRUE(test::WriteBytes(path, bytes));
        Main::EntryTables t;
        EXPECT_NO_THROW(Main::ReadEntryTables(path, t));
        EXPECT_EQ(t.Midx, 0) << bytes.size() << " bytes";
    }
}

TEST(EntryTables, MissingFileReadsAsNoEntriesAndOldSlotsStay)
{
    test::TempDir dir;
    Main::EntryTables t;
    // A stale entry is set up before reading a file that does not exist.
    t.Midx = 1;
    t.MExeName[1] = L"C:\\old.exe";
    Main::ReadEntryTables(dir / L"gone.kovrin", t);
    // The count is reset, but slot 1 is not cleared, so callers must go by Midx rather than by
    // slot contents.
    EXPECT_EQ(t.Midx, 0);
    EXPECT_EQ(t.MExeName[1], L"C:\\old.exe");
}

} // namespace
