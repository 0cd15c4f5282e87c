/*
 * Checks how the four readers fill a batch document from a file. The run's reader packs only the
 * enabled entries. The editor's reader keeps every slot up to Index and disables an entry whose
 * program file is missing. The append reader adds another file's entries after the current ones,
 * and the position reader takes only RunTop and RunLeft. Every reader but the append reads the
 * file named in the document's BatchFileName, so the helpers set it before the call. The tests
 * also pin the bounds each reader keeps: at most 100 entries, titles of at most 20 UTF-16 units,
 * waits of at most 600, and no file written or created.
 */
#include "tests/document/BatchFixtures.h"

#include "classlib/Exception.h"
#include "classlib/MemIniFile.h"
#include "kovrin/document/BatchFileCheck.h"
#include "kovrin/document/ME.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace batchtest;

namespace {

// Loads path as the runner does; the reader takes the file from BatchFileName, so it is set before
// the call.
ME::BatchDocument LoadForRun(const std::wstring& path)
{
    ME::BatchDocument doc;
    doc.BatchFileName = path;
    ME::LoadBatchForRun(doc);
    return doc;
}

// Loads path as the editor does; current supplies the Form values the file lacks, as the geometry
// test shows.
ME::BatchDocument LoadForEditing(const std::wstring& path, const ME::EditorGeometry& current = {})
{
    ME::BatchDocument doc;
    doc.BatchFileName = path;
    ME::LoadBatchFile(doc, current);
    return doc;
}

TEST(BatchReader, RunPacksTheEnabledEntriesWithTheirOwnDefaults)
{
    test::TempDir dir;
    const std::wstring path = dir / L"run.kovrin";
    // Index=5 with entries 1 and 3 disabled. The run keeps entries 2, 4 and 5 and packs them into
    // slots 1 to 3, so the count is 3.
    WriteUtf16(path, L"[Index]\r\nIndex=5\r\n"
                     L"[Program1]\r\nEnabled=0\r\nCommand=C:\\one.exe\r\n"
                     L"[Program2]\r\nEnabled=1\r\nCommand=C:\\dir\\two.tar.exe\r\nTitle=Second\r\n"
                     L"[Program3]\r\nEnabled=0\r\nCommand=C:\\three.exe\r\n"
                     L"[Program4]\r\nCommand=C:\\ツール\\四番目.exe\r\n"
                     L"[Program5]\r\nEnabled=no\r\nCommand=C:\\five.exe\r\nTitle=\r\n");
    const ME::BatchDocument doc = LoadForRun(path);
    ASSERT_EQ(doc.EntryCount, 3);
    EXPECT_EQ(doc.Entry(1).Title, L"Second");
    EXPECT_EQ(doc.Entry(1).Command, L"C:\\dir\\two.tar.exe");
    // Entry 4 lands in slot 2: its absent "Enabled" counts as enabled, its
    // title and icon file come from its own "Command", even though the file
    // does not exist (the runner tests that itself).
    EXPECT_TRUE(doc.Entry(2).Enabled);
    EXPECT_EQ(doc.Entry(2).Title, L"四番目");
    EXPECT_EQ(doc.Entry(2).IconFile, L"C:\\ツール\\四番目.exe");
    // Section 4 has no WaitTime, WaitExec, WExec or Window key, so these are the defaults: a wait
    // of 1 and all three flags set.
    EXPECT_EQ(doc.Entry(2).WaitTime, 1);
    EXPECT_TRUE(doc.Entry(2).WaitExec && doc.Entry(2).WExec && doc.Entry(2).Window);
    // A word for "Enabled" is no number: the default, enabled. An empty title stays empty.
    EXPECT_EQ(doc.Entry(3).Command, L"C:\\five.exe");
    EXPECT_EQ(doc.Entry(3).Title, L"");
}

TEST(BatchReader, RunReadsNeitherFormNorRunnerPosition)
{
    test::TempDir dir;
    const std::wstring path = dir / L"run.kovrin";
    // Pause=$1 and Speed=0x40 are hex and read as true and 64; Hide=2 counts as true. The file's
    // RunTop, RunLeft and Form section are left to other readers.
    WriteUtf16(path, L"[RUN]\r\nMostTop=1\r\nPause=$1\r\nHide=2\r\nConfirm=1\r\nWaitMin=1\r\nMin=1\r\nSpeed=0x40\r\n"
                     L"Position=5\r\nPriHi=1\r\nTray=1\r\nRunTop=70\r\nRunLeft=80\r\n[Form]\r\nWidth=999\r\n");
    ME::BatchDocument doc;
    doc.BatchFileName = path;
    // Values set before the load, which the run's load must leave as they are.
    doc.RunOptions.RunTop = 1;
    doc.EditorLayout.Width = 5;
    ME::LoadBatchForRun(doc);
    // The expected options keep the RunTop of 1 set above, not the file's 70.
    EXPECT_EQ(doc.RunOptions, (ME::RunOptions{1, 0, true, true, true, true, true, true, 64, 5, true, true}));
    EXPECT_EQ(doc.EditorLayout.Width, 5);
    // Only this call takes the file's RunTop and RunLeft.
    ME::ReadRunnerPosition(doc);
    EXPECT_EQ(doc.RunOptions.RunTop, 70);
    EXPECT_EQ(doc.RunOptions.RunLeft, 80);
}

TEST(BatchReader, EditingDisablesMissingProgramsAndKeepsTheirOtherKeys)
{
    test::TempDir dir;
    // Programs 1 and 3 name a file that exists, program 2 one that does not, and program 4 a
    // folder whose name ends in .exe.
    const std::wstring present = MakeFile(dir, L"present.exe");
    CreateDirectoryW((dir / L"folder.exe").c_str(), nullptr);
    const std::wstring path = dir / L"edit.kovrin";
    WriteUtf16(path, L"[Index]\r\nIndex=4\r\n"
                     L"[Program1]\r\nCommand=" + present + L"\r\n"
                     L"[Program2]\r\nEnabled=1\r\nCommand=" + dir / L"missing.exe" + L"\r\nOption=-q\r\nPriority=2\r\n"
                     L"[Program3]\r\nEnabled=0\r\nCommand=" + present + L"\r\n"
                     L"[Program4]\r\nCommand=" + dir / L"folder.exe" + L"\r\n");
    const ME::BatchDocument doc = LoadForEditing(path);
    ASSERT_EQ(doc.EntryCount, 4);
    EXPECT_TRUE(doc.Entry(1).Enabled);
    // Entry 2 says Enabled=1, but its program is missing, so the editor's load clears the flag. It
    // keeps Option, Priority and the title taken from the command.
    EXPECT_FALSE(doc.Entry(2).Enabled);
    EXPECT_EQ(doc.Entry(2).Option, L"-q");
    EXPECT_EQ(doc.Entry(2).Priority, 2);
    EXPECT_EQ(doc.Entry(2).Title, L"missing");
    // A disabled entry stays disabled even though its program exists.
    EXPECT_FALSE(doc.Entry(3).Enabled);
    EXPECT_FALSE(doc.Entry(4).Enabled) << "a folder is no program file";
}

// Entries sharing a program, or a missing folder, get one answer per load,
// each its own; a program or folder that appears between two loads counts on
// the second.
TEST(BatchReader, EditingAsksForEachProgramOnEveryLoad)
{
    test::TempDir dir;
    const std::wstring present = MakeFile(dir, L"present.exe");
    const std::wstring later = dir / L"later.exe";
    const std::wstring goneA = dir / L"gone\\a.exe", goneB = dir / L"gone\\b.exe";
    const std::wstring path = dir / L"edit.kovrin";
    WriteUtf16(path, L"[Index]\r\nIndex=6\r\n"
                     L"[Program1]\r\nCommand=" + later + L"\r\n"
                     L"[Program2]\r\nCommand=" + present + L"\r\n"
                     L"[Program3]\r\nCommand=" + later + L"\r\n"
                     L"[Program4]\r\nCommand=" + goneA + L"\r\n"
                     L"[Program5]\r\nCommand=" + goneB + L"\r\n"
                     L"[Program6]\r\nCommand=" + present + L"\r\n");
    auto enabled = [](const ME::BatchDocument& doc) {
        std::vector<bool> flags;
        for (int n = 1; n <= doc.EntryCount; ++n)
            flags.push_back(doc.Entry(n).Enabled);
        return flags;
    };
    // First load: later.exe and the gone folder do not exist yet, so entries 1, 3, 4 and 5 are
    // disabled; entries 2 and 6 name present.exe.
    EXPECT_EQ(enabled(LoadForEditing(path)), (std::vector<bool>{false, true, false, false, false, true}));
    // later.exe, the gone folder and gone\b.exe appear between the loads; gone\a.exe still does
    // not, so only entry 4 stays disabled on the second load.
    MakeFile(dir, L"later.exe");
    ASSERT_TRUE(CreateDirectoryW((dir / L"gone").c_str(), nullptr));
    MakeFile(dir, L"gone\\b.exe");
    EXPECT_EQ(enabled(LoadForEditing(path)), (std::vector<bool>{true, true, true, false, true, true}))
        << "the program and the folder made since the first load count";
}

TEST(BatchReader, EditingTakesTheWindowGeometryAsFormDefaults)
{
    test::TempDir dir;
    const std::wstring path = dir / L"form.kovrin";
    // The file gives only Height and one column. The rest of Form comes from the geometry passed
    // in (width, height, top, left), and each column not in the file is -2.
    WriteUtf16(path, L"[Form]\r\nHeight=300\r\nColumns3=77\r\n");
    const ME::BatchDocument doc = LoadForEditing(path, ME::EditorGeometry{640, 480, 15, 25});
    EXPECT_EQ(doc.EditorLayout.Width, 640);
    EXPECT_EQ(doc.EditorLayout.Height, 300);
    EXPECT_EQ(doc.EditorLayout.Top, 15);
    EXPECT_EQ(doc.EditorLayout.Left, 25);
    EXPECT_FALSE(doc.EditorLayout.MAX);
    EXPECT_EQ(doc.EditorLayout.Columns, (std::array<int, 7>{-2, -2, -2, 77, -2, -2, -2}));
    // There is no RUN section, so the options keep their defaults.
    EXPECT_EQ(doc.RunOptions, ME::RunOptions{});
}

TEST(BatchReader, TitleAndWaitTimeAreCorrectedOnEveryLoad)
{
    struct Case {
        const char* name;
        std::wstring title;
        std::wstring waitTime;
        std::wstring expectedTitle;
        int expectedWaitTime;
    };
    // A title above 20 units is cut to 20, and a wait above 600 is lowered to 600; 0 and negative
    // waits pass unchanged. Twenty full-width digits are exactly 20 units and stay whole. In the
    // last case a pair fills units 20 and 21; a cut at 20 would split it, so only 19 units remain.
    const Case cases[] = {
        {"LongTitleCut", L"1234567890123456789012345", L"900", L"12345678901234567890", 600},
        {"TwentyStays", L"１２３４５６７８９０１２３４５６７８９０", L"600", L"１２３４５６７８９０１２３４５６７８９０", 600},
        {"ZeroWaitStays", L"t", L"0", L"t", 0},
        {"NegativeWaitStays", L"t", L"-4", L"t", -4},
        // The cut never leaves half of a surrogate pair behind.
        {"SurrogatePairAtTheCut", std::wstring(19, L'a') + L"\U0001F600b", L"1", std::wstring(19, L'a'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"t.kovrin";
        WriteUtf16(path, L"[Index]\r\nIndex=1\r\n[Program1]\r\nCommand=C:\\x.exe\r\nTitle=" + c.title +
                             L"\r\nWaitTime=" + c.waitTime + L"\r\n");
        // The append reads its path argument rather than BatchFileName, so a fresh document is
        // enough.
        ME::BatchDocument appended;
        ME::AppendBatchFile(appended, path);
        // All three loading readers must apply the same corrections.
        for (const ME::BatchDocument& doc : {LoadForRun(path), LoadForEditing(path), appended}) {
            ASSERT_EQ(doc.EntryCount, 1);
            EXPECT_TRUE(doc.Entry(1).Title == c.expectedTitle);
            EXPECT_EQ(doc.Entry(1).WaitTime, c.expectedWaitTime);
        }
    }
}

TEST(BatchReader, IndexIsBoundedToTheTable)
{
    struct Case {
        const char* name;
        std::wstring index;
        int sections;
        int expectedEdit;
        int expectedRun;
    };
    // Index is read as a decimal, 0x or $ hex number and clamped to 0..100. 150 gives 100, 0x10
    // gives 16 of the 20 sections, and $7FFFFFFF gives 100 even with only three sections. A
    // negative value, a word, an empty value or no key gives 0.
    const Case cases[] = {
        {"Above100", L"150", 150, 100, 100},
        {"Negative", L"-5", 3, 0, 0},
        {"Word", L"abc", 3, 0, 0},
        {"Hex0x", L"0x10", 20, 16, 16},
        {"HexDollarMax", L"$7FFFFFFF", 3, 100, 100},
        {"Empty", L"", 3, 0, 0},
        {"Absent", L"<absent>", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"i.kovrin";
        // The marker <absent> leaves out the whole Index section.
        std::wstring text = c.index == L"<absent>" ? L"" : L"[Index]\r\nIndex=" + c.index + L"\r\n";
        WriteUtf16(path, text + ProgramSections(1, c.sections, L"C:\\p.exe"));
        const ME::BatchDocument edit = LoadForEditing(path);
        const ME::BatchDocument run = LoadForRun(path);
        EXPECT_EQ(edit.EntryCount, c.expectedEdit);
        EXPECT_EQ(run.EntryCount, c.expectedRun);
        // Slot 1 holds Program1 in both loads. For $7FFFFFFF, slot 100 of the editor's load has no
        // section behind it, so its title is empty.
        if (c.expectedRun > 0) {
            EXPECT_EQ(run.Entry(1).Title, L"1");
            EXPECT_EQ(edit.Entry(c.expectedEdit).Title,
                      c.expectedEdit <= c.sections ? std::to_wstring(c.expectedEdit) : L"");
        }
    }
}

TEST(BatchReader, AppendFillsTheTableUpToTheLimit)
{
    test::TempDir dir;
    // All 30 entries of the other file name p.exe, which exists, and say Enabled=1.
    const std::wstring present = MakeFile(dir, L"p.exe");
    const std::wstring other = dir / L"other.kovrin";
    WriteUtf16(other, L"[RUN]\r\nSpeed=5\r\n[Index]\r\nIndex=30\r\n" +
                          ProgramSections(1, 30, present, L"Enabled=1\r\n"));
    // Entry 2 of the other file is disabled, entry 3 names a missing program.
    {
        // Changes two keys through MemIniFile; UpdateFile writes them back to the other file
        // before the append reads it.
        classlib::MemIniFile ini(other);
        ini.WriteBool(L"Program2", L"Enabled", false);
        ini.WriteString(L"Program3", L"Command", dir / L"missing.exe");
        ini.UpdateFile();
    }
    ME::BatchDocument doc;
    doc.RunOptions.Speed = 777;
    // With 88 entries in use, only 12 of the other file's 30 fit below 100. Entries 1 to 12 go
    // into slots 89 to 100, and entries 13 to 30 are dropped.
    doc.EntryCount = 88;
    // Slot 89 lies beyond EntryCount; the first appended entry replaces its old title.
    doc.Entry(89).Title = L"stays";
    ME::AppendBatchFile(doc, other);
    EXPECT_EQ(doc.EntryCount, 100);
    EXPECT_EQ(doc.RunOptions.Speed, 777) << "the other file's options are not read";
    EXPECT_EQ(doc.Entry(88).Title, L"");
    for (int slot = 89; slot <= 100; ++slot)
        EXPECT_EQ(doc.Entry(slot).Title, std::to_wstring(slot - 88)) << "slot " << slot;
    // Slot 90 holds entry 2, written disabled. Slot 91 holds entry 3, disabled because its program
    // is missing. Slot 92 holds entry 4, enabled.
    EXPECT_TRUE(doc.Entry(89).Enabled);
    EXPECT_FALSE(doc.Entry(90).Enabled);
    EXPECT_FALSE(doc.Entry(91).Enabled);
    EXPECT_TRUE(doc.Entry(92).Enabled);
}

TEST(BatchReader, AppendOfAFileWithoutEntriesChangesNothing)
{
    // An Index of 0, a negative Index, no Index key or a word gives no entry to append. The
    // sections written are then ignored, and slot 3, beyond the count, keeps its title.
    for (const std::wstring index : {L"Index=0\r\n", L"Index=-5\r\n", L"", L"Index=x\r\n"}) {
        SCOPED_TRACE(test::WideToUtf8(index));
        test::TempDir dir;
        const std::wstring other = dir / L"other.kovrin";
        WriteUtf16(other, L"[Index]\r\n" + index + ProgramSections(1, 3, L"C:\\p.exe"));
        ME::BatchDocument doc;
        doc.EntryCount = 2;
        doc.Entry(3).Title = L"old";
        ME::AppendBatchFile(doc, other);
        EXPECT_EQ(doc.EntryCount, 2);
        EXPECT_EQ(doc.Entry(3).Title, L"old");
    }
    // A full table takes no more, so the one entry to append is dropped.
    ME::BatchDocument full;
    full.EntryCount = 100;
    test::TempDir dir;
    WriteUtf16(dir / L"o.kovrin", L"[Index]\r\nIndex=1\r\n" + ProgramSections(1, 1, L"C:\\p.exe"));
    ME::AppendBatchFile(full, dir / L"o.kovrin");
    EXPECT_EQ(full.EntryCount, 100);
}

TEST(BatchReader, MissingFileReadsAsAnEmptyDocument)
{
    test::TempDir dir;
    ME::BatchDocument doc;
    doc.BatchFileName = dir / L"none.kovrin";
    // Values the load must reset: a missing file reads as no entries and default options, with
    // Speed at 300.
    doc.EntryCount = 5;
    doc.RunOptions.Speed = 1;
    doc.RunOptions.RunTop = 9;
    ME::LoadBatchForRun(doc);
    EXPECT_EQ(doc.EntryCount, 0);
    EXPECT_EQ(doc.RunOptions.Speed, 300);
    // The missing file gives a RunTop of 0 in place of the preset 9.
    ME::ReadRunnerPosition(doc);
    EXPECT_EQ(doc.RunOptions.RunTop, 0);
    // No reader creates the file it was asked to read.
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

TEST(BatchReader, UnreadableFileRaisesTheFileErrorInEveryReader)
{
    struct Reader {
        const char* name;
        std::function<void(ME::BatchDocument&, const std::wstring&)> read;
    };
    const Reader readers[] = {
        {"Run", [](ME::BatchDocument& d, const std::wstring&) { ME::LoadBatchForRun(d); }},
        {"Edit", [](ME::BatchDocument& d, const std::wstring&) { ME::LoadBatchFile(d, {}); }},
        {"Append", [](ME::BatchDocument& d, const std::wstring& p) { ME::AppendBatchFile(d, p); }},
        {"Position", [](ME::BatchDocument& d, const std::wstring&) { ME::ReadRunnerPosition(d); }},
    };
    // Two ways a file can be unreadable: a directory where the file should be, or a file this test
    // holds open without sharing.
    for (const bool locked : {false, true}) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(locked ? "Locked / " : "Directory / ") + reader.name);
            test::TempDir dir;
            const std::wstring path = dir / L"b.kovrin";
            HANDLE lock = INVALID_HANDLE_VALUE;
            if (locked) {
                WriteUtf16(path, L"[Index]\r\nIndex=1\r\n");
                // Share mode 0 keeps every other open of the file failing until CloseHandle below.
                lock = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                ASSERT_NE(lock, INVALID_HANDLE_VALUE);
            } else {
                CreateDirectoryW(path.c_str(), nullptr);
            }
            ME::BatchDocument doc;
            doc.BatchFileName = path;
            // The append reads path and the others read doc.BatchFileName; both name the same file
            // here.
            EXPECT_THROW(reader.read(doc, path), classlib::EFileError);
            if (lock != INVALID_HANDLE_VALUE)
                CloseHandle(lock);
            // Only the file itself is left; no reader leaves another file in the folder.
            EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"b.kovrin"});
        }
    }
}

// Bad input: every reader comes back with a bounded, sensible document.
// `refused`: the editor's readers refuse the file as no batch file (bytes
// without any of its sections); the run's reader finds no entry in it.
struct BadFile {
    const char* name;
    std::string bytes;
    bool refused;
    // The counts the editor's load, the append and the run's load must reach. On a refused file
    // the editor's documents stay default, so their counts are 0.
    int expectedEdit;
    int expectedRun;
    // Optional further checks on the edit and run documents; null for none.
    std::function<void(const ME::BatchDocument& edit, const ME::BatchDocument& run)> check;
};

std::vector<BadFile> BadFiles()
{
    // Shared head: Index 1 and an empty Program1 section, to which each case adds its keys.
    const std::wstring one = L"[Index]\r\nIndex=1\r\n[Program1]\r\n";
    // 100 sections, each with an option of 100000 units: about 20 MB once encoded as UTF-16.
    std::wstring twentyMb = L"[Index]\r\nIndex=100\r\n";
    const std::wstring longOption(100000, L'o');
    for (int n = 1; n <= 100; ++n)
        twentyMb += L"[Program" + std::to_wstring(n) + L"]\r\nCommand=C:\\p.exe\r\nOption=" + longOption + L"\r\n";
    return {
        {"Empty", "", false, 0, 0, nullptr},
        {"RandomBytes", RandomBytes(65536, 3), true, 0, 0, nullptr},
        {"Utf16OddByteCount", test::Utf16LeBom(one + L"Command=C:\\a.exe\r\n") + "\x7F", false, 1, 1,
         [](const ME::BatchDocument& e, const ME::BatchDocument&) { EXPECT_EQ(e.Entry(1).Command, L"C:\\a.exe"); }},
        {"Utf16UnpairedSurrogates", test::Utf16LeBom(one + L"Command=C:\\\xD800x\xDC00.exe\r\n"), false, 1, 1,
         [](const ME::BatchDocument& e, const ME::BatchDocument&) {
             // Unpaired surrogates in the command pass into the title unchanged.
             EXPECT_TRUE(e.Entry(1).Title == L"\xD800x\xDC00");
         }},
        {"Utf8BomInvalidUtf8", "\xEF\xBB\xBF[Index]\r\nIndex=1\r\n[Program1]\r\nCommand=C:\\\xC3(\xFF.exe\r\n", false, 1, 1,
         [](const ME::BatchDocument& e, const ME::BatchDocument&) {
             // Each invalid UTF-8 sequence becomes one U+FFFD; the '(' after the lone lead byte is
             // kept.
             EXPECT_TRUE(e.Entry(1).Command == L"C:\\\xFFFD(\xFFFD.exe");
         }},
        {"Cp932JapanesePaths", Ansi932(one + L"Command=C:\\ツール\\表示ソフト.exe\r\nWork=D:\\作業フォルダ\r\n"), false, 1, 1,
         [](const ME::BatchDocument& e, const ME::BatchDocument& r) {
             // Without a mark, the bytes are decoded with code page 932, which the test asserts is
             // the system code page.
             EXPECT_EQ(e.Entry(1).Title, L"表示ソフト");
             EXPECT_EQ(r.Entry(1).Work, L"D:\\作業フォルダ");
         }},
        {"LineOf100000Chars", test::Utf16LeBom(one + L"Command=C:\\" + std::wstring(100000, L'c') + L".exe\r\n"), false, 1, 1,
         [](const ME::BatchDocument& e, const ME::BatchDocument&) {
             EXPECT_EQ(e.Entry(1).Command.size(), 100007u);
             EXPECT_EQ(e.Entry(1).Title.size(), 20u);
         }},
        {"TwentyMegabytes", test::Utf16LeBom(twentyMb), false, 100, 100,
         [](const ME::BatchDocument& e, const ME::BatchDocument&) { EXPECT_EQ(e.Entry(100).Option.size(), 100000u); }},
        {"SectionsRepeated",
         test::Utf16LeBom(L"[Index]\r\nIndex=2\r\n[Program1]\r\nCommand=C:\\first.exe\r\n[Index]\r\nIndex=50\r\n"
                          L"[program1]\r\nCommand=C:\\second.exe\r\nTitle=second\r\n"),
         false, 2, 2,
         [](const ME::BatchDocument& e, const ME::BatchDocument&) {
             // The first Index section wins, so the count is 2, not 50. Only the first Program1
             // section is read: its title comes from C:\first.exe, not the later Title=second.
             // Program2 is absent, so entry 2 has an empty command.
             EXPECT_EQ(e.Entry(1).Title, L"first");
             EXPECT_EQ(e.Entry(2).Command, L"");
         }},
        {"BlanksAroundEquals", test::Utf16LeBom(L"[ Index ]\r\n Index = 1 \r\n[Program1]\r\n\tCommand  =  C:\\b.exe \r\n"),
         false, 1, 1, [](const ME::BatchDocument& e, const ME::BatchDocument&) { EXPECT_EQ(e.Entry(1).Title, L"b"); }},
        {"ProgramSectionsAboveIndex",
         test::Utf16LeBom(L"[Program2]\r\nCommand=C:\\two.exe\r\n[Program1]\r\nEnabled=0\r\n[Index]\r\nIndex=2\r\n"), false, 2, 1,
         [](const ME::BatchDocument&, const ME::BatchDocument& r) { EXPECT_EQ(r.Entry(1).Title, L"two"); }},
        // A byte-order mark and white space in the mark's encoding: an empty
        // text as text editors save it, with nothing to lose.
        {"Utf16LeMarkAlone", "\xFF\xFE", false, 0, 0, nullptr},
        {"Utf16LeMarkAndWhiteSpace", test::Utf16LeBom(L" \t\r\n\r\n  "), false, 0, 0, nullptr},
        {"Utf16BeMarkAlone", "\xFE\xFF", false, 0, 0, nullptr},
        {"Utf16BeMarkAndWhiteSpace", Utf16Be(L"\r\n\t \r\n"), false, 0, 0, nullptr},
        {"Utf8MarkAlone", "\xEF\xBB\xBF", false, 0, 0, nullptr},
        {"Utf8MarkAndWhiteSpace", Utf8Bom(L"\t \r\n \n"), false, 0, 0, nullptr},
        // Anything else beside the mark and white space is something.
        {"WhiteSpaceWithoutMark", "\r\n \t\r\n", true, 0, 0, nullptr},
        {"Utf16LeMarkWhiteSpaceAndAWord", test::Utf16LeBom(L"\r\n x\r\n"), true, 0, 0, nullptr},
        {"Utf16LeMarkWhiteSpaceAndAnOddByte", test::Utf16LeBom(L"\r\n") + " ", true, 0, 0, nullptr},
        {"Utf16LeMarkAndSingleByteBlanks", "\xFF\xFE  \r\n", true, 0, 0, nullptr},
        {"Utf16BeMarkAndLittleEndianBlanks", std::string("\xFE\xFF \0\r\0", 6), true, 0, 0, nullptr},
        {"Utf16LeMarkAndIdeographicSpace", test::Utf16LeBom(L"\x3000"), true, 0, 0, nullptr},
        {"Utf16LeMarkAndNul", test::Utf16LeBom(std::wstring(1, L'\0')), true, 0, 0, nullptr},
        {"Utf8MarkAndNoBreakSpace", Utf8Bom(L" \xA0 "), true, 0, 0, nullptr},
        {"Utf8MarkAndFormFeed", Utf8Bom(L"\r\n\f"), true, 0, 0, nullptr},
        {"Utf8MarkAndAnInvalidByte", "\xEF\xBB\xBF \xFF", true, 0, 0, nullptr},
        {"TwoMarks", "\xFF\xFE\xFF\xFE", true, 0, 0, nullptr},
    };
}

TEST(BatchReader, EveryReaderSurvivesBadInput)
{
    // Ansi932 builds the code-page cases, and the readers decode them with the system code page,
    // so both must be 932.
    ASSERT_EQ(GetACP(), 932u) << "the tests run under the Japanese locale (code page 932)";
    for (const BadFile& c : BadFiles()) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"bad.kovrin";
        ASSERT_TRUE(test::WriteBytes(path, c.bytes));
        // The section check on the raw bytes must agree with refused.
        EXPECT_EQ(ME::HoldsBatchSections(classlib::MemIniFile(classlib::MemIniFile::FileContent{c.bytes})),
                  !c.refused);
        ME::BatchDocument edit, appended;
        // On a refused file, the editor's load and the append throw and leave edit and appended at
        // their defaults; the checks below expect a count of 0.
        if (c.refused) {
            EXPECT_THROW(LoadForEditing(path), classlib::EFileError);
            EXPECT_THROW(ME::AppendBatchFile(appended, path), classlib::EFileError);
        } else {
            EXPECT_NO_THROW(edit = LoadForEditing(path));
            EXPECT_NO_THROW(ME::AppendBatchFile(appended, path));
        }
        // The run's load never throws here; on a refused file it finds no entry.
        const ME::BatchDocument run = LoadForRun(path);
        // The position read works on a copy of the run's document, only to show it does not throw
        // on bad input.
        ME::BatchDocument position = run;
        ME::ReadRunnerPosition(position);
        EXPECT_EQ(edit.EntryCount, c.expectedEdit);
        EXPECT_EQ(run.EntryCount, c.expectedRun);
        EXPECT_EQ(appended.EntryCount, c.expectedEdit);
        // Bounds each reader keeps on any input: titles of at most 20 units and waits of at most
        // 600.
        for (const ME::BatchDocument* doc : std::initializer_list<const ME::BatchDocument*>{&edit, &run, &appended})
            for (int n = 1; n <= doc->EntryCount; ++n) {
                EXPECT_LE(doc->Entry(n).Title.size(), 20u);
                EXPECT_LE(doc->Entry(n).WaitTime, 600);
            }
        if (c.check)
            c.check(edit, run);
        // The bytes are compared after all four readers have read the file.
        EXPECT_EQ(test::ReadBytes(path), c.bytes) << "readers never write";
    }
}

TEST(BatchReader, IsExecutableFileKnowsTheProgramExtensions)
{
    // An extension counts only on the last path component, and only as exe, lnk, cmd, com, bat or
    // pif in any ASCII case. scr, full-width letters, a bare trailing dot and no extension do not
    // count.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"C:\\a\\prog.Exe", true},     {L"x.lnk", true},         {L"run.CMD", true},
        {L"old.com", true},             {L"s.bat", true},         {L"dos.PIF", true},
        {L"readme.exe.txt", false},     {L"C:\\noext", false},    {L"C:\\bare.", false},
        {L"saver.scr", false},          {L"C:\\dir.exe\\file", false}, {L"", false},
        {L"C:.exe", true},              {L"C:\\a.ｅｘｅ", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(ME::IsExecutableFile(path), expected) << test::WideToUtf8(path);
}

} // namespace
