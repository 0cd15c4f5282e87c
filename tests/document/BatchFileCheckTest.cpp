// Which files the editor's readers take as batch files: an empty file (no
// byte, or a byte-order mark and white space), or one with at least one of
// the sections the readers read; anything else (a program, a text) is
// refused with the file's name before a document changes.
#include "tests/document/BatchFixtures.h"

#include "classlib/Exception.h"
#include "classlib/MemIniFile.h"
#include "kovrin/document/BatchFileCheck.h"
#include "kovrin/document/ME.h"

#include <gtest/gtest.h>

#include <string>

using namespace batchtest;

namespace {

bool Holds(const std::string& bytes)
{
    const classlib::MemIniFile ini(classlib::MemIniFile::FileContent{bytes});
    return ME::HoldsBatchSections(ini);
}

TEST(BatchFileCheck, ABatchFileHoldsOneOfTheSectionsTheReadersRead)
{
    struct Case { const char* what; std::string bytes; bool batch; } cases[] = {
        {"no byte at all", "", true},
        {"RUN", "[RUN]\r\nMostTop=1\r\n", true},
        {"run in lower case", "[run]\r\n", true},
        {"Form, blanks around", "  [ Form ]  \r\n", true},
        {"Index in upper case, without a line end", "[INDEX]", true},
        {"Program1", "[Program1]\r\nCommand=C:\\a.exe\r\n", true},
        {"program100 after another program's section", "[Glintora]\r\nX=1\r\n[program100]\r\n", true},
        {"Program150", "[Program150]\r\n", true},
        {"UTF-16 with Index", test::Utf16LeBom(L"[Index]\r\nIndex=0\r\n"), true},
        {"UTF-8 with a mark and RUN", "\xEF\xBB\xBF[RUN]\r\n", true},
        {"UTF-16 mark alone, an empty text", "\xFF\xFE", true},
        {"Program without a number", "[Program]\r\n", false},
        {"Program0", "[Program0]\r\n", false},
        {"Program01", "[Program01]\r\n", false},
        {"Program-1", "[Program-1]\r\n", false},
        {"Programs", "[Programs]\r\n", false},
        {"Program1 with a letter after", "[Program1a]\r\n", false},
        {"another program's section only", "[Glintora]\r\nX=1\r\n", false},
        {"RUN in a comment", ";[RUN]\r\n", false},
        {"the keys without their sections", "Index=1\r\nCommand=C:\\a.exe\r\n", false},
        {"a text", "Dear reader,\r\nthis is no batch file.\r\n", false},
        {"only a line break", "\r\n", false},
        {"UTF-16 text", test::Utf16LeBom(L"メモ\r\n[RUN の話]\r\n"), false},
        {"a program's first bytes", std::string("MZ\x90\x00\x03\x00\x00\x00\x04\x00\x00\x00\xFF\xFF", 14), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Holds(c.bytes), c.batch) << c.what;
}

TEST(BatchFileCheck, AFileThatIsMissingReadsAsABatchFile)
{
    test::TempDir dir;
    const classlib::MemIniFile ini(dir / L"missing.kovrin");
    EXPECT_TRUE(ME::HoldsBatchSections(ini));
}

// The editor's readers refuse a foreign file by name and leave the document
// as it was; the run's reader is not asked (a runner of such a file finds no
// entry and ends).
TEST(BatchFileCheck, TheEditorsReadersRefuseAForeignFileByNameAndChangeNothing)
{
    test::TempDir dir;
    const std::wstring foreign = dir / L"not&batch.kovrin";
    const std::string bytes = test::ReadBytes(test::BinPath(L"probe.exe"));
    ASSERT_GT(bytes.size(), 1000u);
    ASSERT_TRUE(test::WriteBytes(foreign, bytes));
    const std::wstring expected = L"ファイル \"" + foreign + L"\" はKovrin実行ファイルではありません。";

    ME::BatchDocument doc;
    doc.BatchFileName = foreign;
    doc.EntryCount = 1;
    doc.Entry(1).Title = L"kept";
    doc.RunOptions.Speed = 1234;
    const ME::BatchDocument before = doc;
    try {
        ME::LoadBatchFile(doc, {});
        ADD_FAILURE() << "the load took the program";
    } catch (const classlib::EFileError& e) {
        EXPECT_EQ(e.Message(), expected);
    }
    EXPECT_EQ(doc.EntryCount, before.EntryCount);
    EXPECT_EQ(doc.Entry(1), before.Entry(1));
    EXPECT_EQ(doc.RunOptions, before.RunOptions);

    try {
        ME::AppendBatchFile(doc, foreign);
        ADD_FAILURE() << "the append took the program";
    } catch (const classlib::EFileError& e) {
        EXPECT_EQ(e.Message(), expected);
    }
    EXPECT_EQ(doc.EntryCount, 1);
    EXPECT_EQ(doc.Entry(2), before.Entry(2));
    EXPECT_EQ(test::ReadBytes(foreign), bytes);
}

} // namespace
