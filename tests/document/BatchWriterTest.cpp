/*
 * Checks that saving a batch document and writing the runner's position keep every value and every
 * key the writers do not own. WriteBatchFile writes RUN, Form, Index and the sections of entries 1
 * to EntryCount, in that order, as UTF-16LE with a mark, whatever encoding the file had.
 * WriteRunnerPosition changes only RunTop and RunLeft, and only in a file that exists. The round
 * trips load back through LoadBatchFile, which disables entries whose program is missing, so the
 * sample programs are made as real files first. A writer that cannot write must raise EFileError
 * and leave the old bytes and the folder as they were.
 */
#include "tests/document/BatchFixtures.h"

#include "classlib/Exception.h"
#include "classlib/MemIniFile.h"
#include "kovrin/document/ME.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace batchtest;

namespace {

// Builds entry n with each field cycling by n modulo a small number, so 100 entries cover both
// values of each flag and several of each number. Titles and options hold =, ; and brackets, which
// the format must carry through. The longest title, for n = 100, is 13 units, under the 20-unit
// cut. WaitTime reaches 600 at n = 100, the most the readers keep, so every value survives the
// load.
ME::BatchEntry SampleEntry(int n, const std::vector<std::wstring>& programs)
{
    ME::BatchEntry e;
    e.Command = programs[n % programs.size()];
    e.Enabled = n % 3 != 0;
    e.Title = n % 7 == 0 ? L"" : L"エントリ" + std::to_wstring(n) + L" =;[x]";
    e.Option = n % 2 ? L"/a \"C:\\文書\\b c.txt\" =x;y" : L"==" + std::to_wstring(n);
    e.Work = n % 4 ? L"C:\\作業\\" + std::to_wstring(n) : L"";
    e.InputOption = n % 2 == 0;
    e.WindowStyle = n % 4;
    e.Priority = n % 5;
    e.StartWait = n % 3 == 1;
    e.EndWait = n % 5 == 2;
    e.StartWaitSW = n % 2 == 1;
    e.WaitTime = n * 6;   // up to 600
    e.WaitExec = n % 4 != 1;
    e.WExec = n % 6 != 0;
    e.Window = n % 8 != 3;
    e.IconFile = n % 2 ? L"C:\\Windows\\System32\\shell32.dll" : e.Command;
    e.IconIndex = n;
    e.X = -n * 3;
    e.Y = n * 7;
    e.W = n * 11;
    // H is 0 on odd n, so zero sizes go through the round trip too.
    e.H = n % 2 ? 0 : n * 13;
    return e;
}

// A document with all 100 slots in use, options apart from the defaults, a negative left edge and
// a maximised window.
ME::BatchDocument FullDocument(const std::wstring& fileName, const std::vector<std::wstring>& programs)
{
    ME::BatchDocument doc;
    doc.BatchFileName = fileName;
    doc.EntryCount = ME::MaxBatchEntries;
    for (int n = 1; n <= ME::MaxBatchEntries; ++n)
        doc.Entry(n) = SampleEntry(n, programs);
    // Speed is 1234 rather than the default 300, so a value lost in the round trip would show.
    doc.RunOptions = {0, 0, true, true, false, true, false, true, 1234, 5, true, true};
    doc.EditorLayout.Columns = {10, 20, 30, 40, 50, 60, -2};
    doc.EditorLayout.Width = 800;
    doc.EditorLayout.Height = 600;
    doc.EditorLayout.Left = -8;
    doc.EditorLayout.Top = 12;
    doc.EditorLayout.MAX = true;
    return doc;
}

TEST(BatchWriter, EveryFieldOfAllHundredEntriesSurvivesAWriteAndALoad)
{
    test::TempDir dir;
    // The programs must exist; otherwise the editor's load would clear Enabled and the comparison
    // would fail.
    const std::vector<std::wstring> programs = {MakeFile(dir, L"a.exe"), MakeFile(dir, L"プログラム.exe"),
                                                MakeFile(dir, L"c d.bat")};
    const ME::BatchDocument written = FullDocument(dir / L"full.kovrin", programs);
    ME::WriteBatchFile(written);

    ME::BatchDocument read;
    read.BatchFileName = written.BatchFileName;
    // The file holds every Form key, so none of the geometry values 1, 2, 3, 4 may show in the
    // result.
    ME::LoadBatchFile(read, ME::EditorGeometry{1, 2, 3, 4});
    EXPECT_EQ(read.EntryCount, written.EntryCount);
    EXPECT_EQ(read.RunOptions, written.RunOptions);
    EXPECT_EQ(read.EditorLayout, written.EditorLayout);
    for (int n = 1; n <= ME::MaxBatchEntries; ++n)
        EXPECT_EQ(read.Entry(n), written.Entry(n)) << "entry " << n;
}

// A save over a file of other values, longer and shorter ones, writes the
// same bytes as a save over none: the format does not depend on what the
// file held before.
TEST(BatchWriter, ASaveOverOtherValuesWritesTheSameBytesAsAFirstSave)
{
    test::TempDir dir;
    const std::vector<std::wstring> programs = {MakeFile(dir, L"a.exe"), MakeFile(dir, L"プログラム.exe")};
    const ME::BatchDocument first = FullDocument(dir / L"first.kovrin", programs);
    ME::WriteBatchFile(first);
    const std::string firstBytes = test::ReadBytes(first.BatchFileName);

    // A first save of other values to again.kovrin: titles empty or longer, options doubled or
    // empty, and X with more digits.
    ME::BatchDocument other = FullDocument(dir / L"again.kovrin", programs);
    for (int n = 1; n <= ME::MaxBatchEntries; ++n) {
        ME::BatchEntry& e = other.Entry(n);
        e.Title = n % 2 ? L"" : e.Title + L"長い題名";
        e.Option = n % 3 ? e.Option + e.Option : L"";
        e.X = n % 2 ? 1 : -1234567;
    }
    ME::WriteBatchFile(other);
    // Saves first's content over that file; its bytes must then equal those of the save over no
    // file.
    ME::BatchDocument again = first;
    again.BatchFileName = other.BatchFileName;
    ME::WriteBatchFile(again);
    EXPECT_TRUE(test::ReadBytes(again.BatchFileName) == firstBytes) << "the two saves wrote different bytes";
}

TEST(BatchWriter, NewFileHoldsExactlyTheSectionsAndKeysInOrder)
{
    test::TempDir dir;
    ME::BatchDocument doc;
    doc.BatchFileName = dir / L"new.kovrin";
    doc.EntryCount = 2;
    // Aggregate order: Enabled, Title, Command, Option, Work, InputOption, WindowStyle, Priority,
    // StartWait, EndWait, StartWaitSW, WaitTime, WaitExec, WExec, Window, IconFile, IconIndex, X,
    // Y, W, H. The file writes InputOption before Work.
    doc.Entry(1) = ME::BatchEntry{true, L"メモ", L"C:\\w\\notepad.exe", L"", L"", false, 0, 0, false, false, false, 1,
                                  true, true, true, L"C:\\w\\notepad.exe", 0, 0, 0, 0, 0};
    doc.Entry(2) = ME::BatchEntry{false, L"", L"C:\\b.bat", L"-x", L"C:\\", true, 3, 4, true, true, true, 600,
                                  false, false, false, L"i.ico", 2, -1, 5, 640, 480};
    // Slot 3 lies beyond EntryCount 2, so its section is not written.
    doc.Entry(3).Title = L"not written";
    doc.RunOptions.RunTop = 77;   // never written by the save
    doc.EditorLayout.Width = 500;
    doc.EditorLayout.Height = 400;
    doc.EditorLayout.Top = 10;
    doc.EditorLayout.Left = 20;
    ME::WriteBatchFile(doc);
    // Exact bytes: UTF-16LE with a mark, a blank line after each section, booleans as 0 or 1, RUN
    // without RunTop or RunLeft, and all seven columns at the default of -2.
    EXPECT_EQ(test::ReadBytes(doc.BatchFileName),
              test::Utf16LeBom(L"[RUN]\r\nMostTop=0\r\nPause=0\r\nHide=0\r\nConfirm=0\r\nWaitMin=0\r\nMin=0\r\n"
                               L"Speed=300\r\nPosition=0\r\nPriHi=0\r\nTray=0\r\n\r\n"
                               L"[Form]\r\nWidth=500\r\nHeight=400\r\nTop=10\r\nLeft=20\r\nMAX=0\r\n"
                               L"Columns0=-2\r\nColumns1=-2\r\nColumns2=-2\r\nColumns3=-2\r\nColumns4=-2\r\n"
                               L"Columns5=-2\r\nColumns6=-2\r\n\r\n"
                               L"[Index]\r\nIndex=2\r\n\r\n"
                               L"[Program1]\r\nEnabled=1\r\nTitle=メモ\r\nCommand=C:\\w\\notepad.exe\r\nOption=\r\n"
                               L"InputOption=0\r\nWork=\r\nWindowStyle=0\r\nPriority=0\r\nStartWait=0\r\nEndWait=0\r\n"
                               L"StartWaitSW=0\r\nWaitTime=1\r\nWaitExec=1\r\nWExec=1\r\nWindow=1\r\n"
                               L"IconFile=C:\\w\\notepad.exe\r\nIconIndex=0\r\nX=0\r\nY=0\r\nW=0\r\nH=0\r\n\r\n"
                               L"[Program2]\r\nEnabled=0\r\nTitle=\r\nCommand=C:\\b.bat\r\nOption=-x\r\n"
                               L"InputOption=1\r\nWork=C:\\\r\nWindowStyle=3\r\nPriority=4\r\nStartWait=1\r\nEndWait=1\r\n"
                               L"StartWaitSW=1\r\nWaitTime=600\r\nWaitExec=0\r\nWExec=0\r\nWindow=0\r\n"
                               L"IconFile=i.ico\r\nIconIndex=2\r\nX=-1\r\nY=5\r\nW=640\r\nH=480\r\n\r\n"));
}

// A batch file as another program of the suite, or a user, left it.
const std::wstring ForeignBatch = L"[RUN]\r\nSpeed=500\r\nRunTop=40\r\nRunLeft=50\r\nUserKey=kept\r\n\r\n"
                                  L"[Index]\r\nIndex=3\r\n\r\n"
                                  L"[Program1]\r\nCommand=C:\\日本語\\一.exe\r\nNote=foreign key\r\n\r\n"
                                  L"[Program2]\r\nCommand=C:\\二.exe\r\n\r\n"
                                  L"[Program3]\r\nCommand=C:\\三.exe\r\n\r\n"
                                  L"[Glintora]\r\nTop=11\r\nLeft=22\r\nWidth=540\r\nHeight=380\r\nState=0\r\nClose=1\r\n\r\n"
                                  L"[Program9]\r\nCommand=C:\\old.exe\r\n\r\n";

struct SourceEncoding {
    const char* name;
    std::function<std::string(const std::wstring&)> encode;
};

struct Writer {
    const char* name;
    std::function<void(ME::BatchDocument&)> write;
};

// Loads the file for editing, drops the last entry and saves: what the
// editor does when the user deletes entry 3 and saves.
void SaveAfterDeletingLastEntry(ME::BatchDocument& doc)
{
    // Loads the file's own entries first, so the save writes them back. EntryCount 2 then leaves
    // Program3 out of what the save writes.
    ME::LoadBatchFile(doc, ME::EditorGeometry{});
    doc.EntryCount = 2;
    ME::WriteBatchFile(doc);
}

void WritePosition(ME::BatchDocument& doc)
{
    // 41 and 51 differ from the file's 40 and 50, so the write is visible.
    doc.RunOptions.RunTop = 41;
    doc.RunOptions.RunLeft = 51;
    ME::WriteRunnerPosition(doc);
}

TEST(BatchWriter, ForeignSectionsAndKeysSurviveEveryWriterInEveryEncoding)
{
    ASSERT_EQ(GetACP(), 932u) << "the tests run under the Japanese locale (code page 932)";
    // Each encoder turns the ForeignBatch text into the source bytes; Ansi932 depends on the code
    // page asserted above.
    const SourceEncoding encodings[] = {{"Utf16LE", test::Utf16LeBom},
                                        {"Utf16BE", Utf16Be},
                                        {"Utf8", Utf8Bom},
                                        {"Ansi", Ansi932}};
    const Writer writers[] = {{"Save", SaveAfterDeletingLastEntry}, {"RunnerPosition", WritePosition}};
    for (const SourceEncoding& encoding : encodings) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(encoding.name) + " / " + writer.name);
            test::TempDir dir;
            ME::BatchDocument doc;
            doc.BatchFileName = dir / L"b.kovrin";
            test::WriteBytes(doc.BatchFileName, encoding.encode(ForeignBatch));
            writer.write(doc);

            // Whatever the source encoding, both writers leave the file as UTF-16LE with its mark.
            EXPECT_EQ(test::ReadBytes(doc.BatchFileName).substr(0, 2), "\xFF\xFE");
            const classlib::MemIniFile ini(doc.BatchFileName);
            EXPECT_EQ(ini.Encoding(), classlib::IniEncoding::Utf16LE);
            // Keys and sections the writers do not own stay: a user key in RUN, a foreign key in
            // Program1, a foreign section, and Program9 beyond Index.
            EXPECT_EQ(ini.ReadString(L"RUN", L"UserKey", L""), L"kept");
            EXPECT_EQ(ini.ReadString(L"Program1", L"Note", L""), L"foreign key");
            EXPECT_EQ(ini.ReadString(L"Program1", L"Command", L""), L"C:\\日本語\\一.exe");
            // Program3 survives a save with EntryCount 2, so the save does not remove sections
            // past the count.
            EXPECT_EQ(ini.ReadString(L"Program3", L"Command", L""), L"C:\\三.exe");
            EXPECT_EQ(ini.ReadString(L"Program9", L"Command", L""), L"C:\\old.exe");
            for (const wchar_t* key : {L"Top", L"Left", L"Width", L"Height", L"State", L"Close"})
                EXPECT_TRUE(ini.ValueExists(L"Glintora", key)) << test::WideToUtf8(key);
            EXPECT_EQ(ini.ReadInteger(L"Glintora", L"Top", 0), 11);
            const bool positionWritten = std::string(writer.name) == "RunnerPosition";
            // Only the position write changes RunTop and RunLeft, and only the save, with
            // EntryCount 2, changes Index.
            EXPECT_EQ(ini.ReadInteger(L"RUN", L"RunTop", 0), positionWritten ? 41 : 40);
            EXPECT_EQ(ini.ReadInteger(L"RUN", L"RunLeft", 0), positionWritten ? 51 : 50);
            EXPECT_EQ(ini.ReadInteger(L"Index", L"Index", 0), positionWritten ? 3 : 2);
        }
    }
}

TEST(BatchWriter, RunnerPositionChangesOnlyItsTwoKeysInPlace)
{
    test::TempDir dir;
    ME::BatchDocument doc;
    doc.BatchFileName = dir / L"b.kovrin";
    WriteUtf16(doc.BatchFileName, ForeignBatch);
    WritePosition(doc);
    std::wstring expected = ForeignBatch;
    // 9 and 10 are the lengths of RunTop=40 and RunLeft=50. The expected text is the old one with
    // just those two values changed and every other byte the same.
    expected.replace(expected.find(L"RunTop=40"), 9, L"RunTop=41");
    expected.replace(expected.find(L"RunLeft=50"), 10, L"RunLeft=51");
    EXPECT_EQ(test::ReadBytes(doc.BatchFileName), test::Utf16LeBom(expected));

    // A file without them gets both at the end of "RUN".
    WriteUtf16(doc.BatchFileName, L"[RUN]\r\nSpeed=1\r\n\r\n[Index]\r\nIndex=0\r\n\r\n");
    // Both keys go after Speed, ahead of the blank line that ends RUN.
    WritePosition(doc);
    EXPECT_EQ(test::ReadBytes(doc.BatchFileName),
              test::Utf16LeBom(L"[RUN]\r\nSpeed=1\r\nRunTop=41\r\nRunLeft=51\r\n\r\n[Index]\r\nIndex=0\r\n\r\n"));
}

// A batch file deleted during the run is not made again by the runner's
// position write: a file holding only the position is no batch file.
TEST(BatchWriter, PositionWriteDoesNotCreateAMissingFile)
{
    test::TempDir dir;
    ME::BatchDocument doc;
    doc.BatchFileName = dir / L"pos.kovrin";
    // Position values to write; with no file, nothing may be created to hold them.
    doc.RunOptions.RunTop = -3;
    doc.RunOptions.RunLeft = 9;
    EXPECT_NO_THROW(ME::WriteRunnerPosition(doc));
    EXPECT_FALSE(test::FileExists(doc.BatchFileName));
    EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

// The same Japanese batch file saved with the system code page and as UTF-8
// without a mark (an editor's default) reads alike, and the runner's position
// write keeps its text whole.
TEST(BatchWriter, JapaneseFileSavedEitherWayKeepsItsTextThroughThePositionWrite)
{
    ASSERT_EQ(GetACP(), 932u) << "the tests run under the Japanese locale (code page 932)";
    const std::wstring text = L"[RUN]\r\nSpeed=300\r\n[Index]\r\nIndex=1\r\n"
                              L"[Program1]\r\nTitle=メモ帳で日記\r\nCommand=C:\\ツール\\メモ.exe\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The same text as code page 932 bytes and as UTF-8 bytes without a mark.
    const Case cases[] = {{"Cp932", Ansi932(text)}, {"Utf8WithoutMark", test::WideToUtf8(text)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ME::BatchDocument doc;
        doc.BatchFileName = dir / L"j.kovrin";
        ASSERT_TRUE(test::WriteBytes(doc.BatchFileName, c.bytes));
        ME::LoadBatchForRun(doc);
        ASSERT_EQ(doc.EntryCount, 1);
        EXPECT_TRUE(doc.Entry(1).Title == L"メモ帳で日記");
        EXPECT_TRUE(doc.Entry(1).Command == L"C:\\ツール\\メモ.exe");
        doc.RunOptions.RunTop = 7;
        // The position write re-encodes the file as UTF-16LE; the second load must read the same
        // title and command.
        ME::WriteRunnerPosition(doc);
        ME::BatchDocument again;
        again.BatchFileName = doc.BatchFileName;
        ME::LoadBatchForRun(again);
        ASSERT_EQ(again.EntryCount, 1);
        EXPECT_TRUE(again.Entry(1).Title == L"メモ帳で日記");
        EXPECT_TRUE(again.Entry(1).Command == L"C:\\ツール\\メモ.exe");
        EXPECT_EQ(test::ReadBytes(doc.BatchFileName).substr(0, 2), "\xFF\xFE");
    }
}

// Each way the file can be unwritable: the writer raises the file error and
// the old bytes stay exactly as they were.
TEST(BatchWriter, FailedWriteRaisesAndLeavesTheOldFileUnchanged)
{
    struct Case {
        const char* name;
        std::function<std::wstring(const test::TempDir&)> arrange;   // returns the batch file's path
        bool oldFile;                                                // a batch file is there to keep
    };
    // The arrange lambdas set lock and holder by reference; the loop releases them after each
    // writer has run.
    HANDLE lock = INVALID_HANDLE_VALUE;
    std::unique_ptr<test::HeldFile> holder;
    const std::string oldBytes = test::Utf16LeBom(ForeignBatch);
    const Case cases[] = {
        {"ReadOnlyFile",
         [&](const test::TempDir& dir) {
             test::WriteBytes(dir / L"b.kovrin", oldBytes);
             SetFileAttributesW((dir / L"b.kovrin").c_str(), FILE_ATTRIBUTE_READONLY);
             return dir / L"b.kovrin";
         },
         true},
        {"LockedByAnotherHandle",
         [&](const test::TempDir& dir) {
             test::WriteBytes(dir / L"b.kovrin", oldBytes);
             // No sharing: every other open of the file fails until the loop closes this handle.
             lock = CreateFileW((dir / L"b.kovrin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                0, nullptr);
             return dir / L"b.kovrin";
         },
         true},
        // Another program holds the file open sharing reading and writing
        // but not deleting: a plain write could go through, the replace
        // cannot. The refusal is found out before any file is made or a
        // replace tried (the folder is compared below).
        {"HeldByAnotherProgramSharingReadAndWrite",
         [&](const test::TempDir& dir) {
             test::WriteBytes(dir / L"b.kovrin", oldBytes);
             holder = std::make_unique<test::HeldFile>(dir / L"b.kovrin", L"rw");
             EXPECT_TRUE(holder->Held()) << "the other program holds the file";
             return dir / L"b.kovrin";
         },
         true},
        // No file at all: the position write has nothing to add its keys to
        // and leaves it so; only the save raises.
        {"MissingFolder", [&](const test::TempDir& dir) { return dir / L"gone\\b.kovrin"; }, false},
        {"DirectoryInPlaceOfTheFile",
         [&](const test::TempDir& dir) {
             CreateDirectoryW((dir / L"b.kovrin").c_str(), nullptr);
             return dir / L"b.kovrin";
         },
         false},
    };
    const Writer writers[] = {{"Save", [](ME::BatchDocument& doc) { ME::WriteBatchFile(doc); }},
                              {"RunnerPosition", WritePosition}};
    for (const Case& c : cases) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(c.name) + " / " + writer.name);
            test::TempDir dir;
            ME::BatchDocument doc;
            doc.EntryCount = 1;
            // EntryCount 1 gives the save one default entry to write.
            doc.BatchFileName = c.arrange(dir);
            const auto filesBefore = FilesIn(dir.Path());
            // The only case without a throw: the position write has no file to change under a
            // missing folder.
            if (std::string(c.name) == "MissingFolder" && std::string(writer.name) == "RunnerPosition") {
                EXPECT_NO_THROW(writer.write(doc));
            } else {
                EXPECT_THROW(writer.write(doc), classlib::EFileError);
            }
            if (lock != INVALID_HANDLE_VALUE) {
                CloseHandle(lock);
                lock = INVALID_HANDLE_VALUE;
            }
            // The folder is listed while the holder still has the file open, so any file made
            // during the failed write would show.
            const auto filesWhileHeld = FilesIn(dir.Path());
            // Releases the holder before the byte check reads the file.
            holder.reset();
            if (c.oldFile) {
                EXPECT_EQ(test::ReadBytes(doc.BatchFileName), oldBytes);
            }
            EXPECT_EQ(filesWhileHeld, filesBefore) << "nothing is created or left behind";
            // Clears the read-only flag so the temporary folder can be removed.
            SetFileAttributesW(doc.BatchFileName.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
}

} // namespace
