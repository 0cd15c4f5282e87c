/*
 * Tests for MemIniFile, which holds an INI file's text in memory. They cover how lines become
 * sections and keys, how integers and booleans are parsed and written, and how a rewrite keeps the
 * lines and their order. They also cover which encoding a file is read in and written back in, and
 * how bad input and failed writes behave. Most tests write bytes into a temporary folder, then
 * open a MemIniFile either on the path or on the bytes through FileContent. They read or write
 * keys and compare Text() or the bytes on disk. Writes change only the memory until UpdateFile
 * puts them in the file.
 */
#include "classlib/Exception.h"
#include "classlib/Handles.h"
#include "classlib/MemIniFile.h"
#include "../common/FileFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

using classlib::IniEncoding;
using classlib::MemIniFile;

namespace {

using filefixtures::FilesIn;
using filefixtures::RandomBytes;
using filefixtures::Utf16Be;
using filefixtures::Utf8Bom;

// ---- line rules --------------------------------------------------------------

struct LookupCase {
    // The test's name, taken from here by the instantiation.
    const char* name;
    std::wstring content;   // written as UTF-16 LE with BOM
    std::wstring section;
    std::wstring key;
    // Whether ValueExists must report the key; when false, ReadString must give the default.
    bool present;
    std::wstring value;
};

// Runs one file-and-lookup case per instance.
class LineRules : public testing::TestWithParam<LookupCase> {};

TEST_P(LineRules, ReadsTheKeyAsTheRulesSay)
{
    const LookupCase& c = GetParam();
    test::TempDir dir;
    ASSERT_TRUE(test::WriteBytes(dir / L"a.ini", test::Utf16LeBom(c.content)));
    MemIniFile ini(dir / L"a.ini");
    EXPECT_EQ(ini.ValueExists(c.section, c.key), c.present);
    // For an absent key the read must give back the default, so the value field of those cases is
    // not used.
    EXPECT_EQ(ini.ReadString(c.section, c.key, L"<default>"), c.present ? c.value : L"<default>");
}

// SplitAtFirstEquals ends the key at the first '=', so the value is "a=b =c". In FirstSectionWins,
// J appears only in the second [p], which folds to the same name as [P], so J is not found. In
// UnclosedBracketIsALine, "[Q" is no header, so K stays in [P].
INSTANTIATE_TEST_SUITE_P(
    MemIniFile, LineRules,
    testing::Values(
        LookupCase{"BlanksAroundEquals", L"[RUN]\r\n  Speed  =  500 \r\n", L"RUN", L"Speed", true, L"500"},
        LookupCase{"ControlCharsTrimmed", L"[RUN]\r\n\t\x01Speed=7\t\x1F\r\n", L"RUN", L"Speed", true, L"7"},
        LookupCase{"SectionNameTrimmed", L"[  Form \t]\r\nMAX=1\r\n", L"Form", L"MAX", true, L"1"},
        LookupCase{"CaseInsensitive", L"[program1]\r\ncommand=x\r\n", L"PROGRAM1", L"COMMAND", true, L"x"},
        LookupCase{"SplitAtFirstEquals", L"[P]\r\nOption=a=b =c\r\n", L"P", L"Option", true, L"a=b =c"},
        LookupCase{"EmptyValueIsEmpty", L"[P]\r\nTitle=\r\n", L"P", L"Title", true, L""},
        LookupCase{"CommentIgnored", L"[P]\r\n;Title=x\r\n", L"P", L";Title", false, L""},
        LookupCase{"BeforeFirstSectionIgnored", L"Title=x\r\n[P]\r\n", L"P", L"Title", false, L""},
        LookupCase{"FirstKeyWins", L"[P]\r\nK=1\r\nk=2\r\n", L"P", L"K", true, L"1"},
        LookupCase{"FirstSectionWins", L"[P]\r\nK=1\r\n[p]\r\nK=2\r\nJ=3\r\n", L"P", L"J", false, L""},
        LookupCase{"LfOnly", L"[P]\nA=1\nK=2\n", L"P", L"K", true, L"2"},
        LookupCase{"CrOnly", L"[P]\rA=1\rK=2\r", L"P", L"K", true, L"2"},
        LookupCase{"LineWithoutEqualsIsNoKey", L"[P]\r\nK\r\n", L"P", L"K", false, L""},
        LookupCase{"UnclosedBracketIsALine", L"[P]\r\n[Q\r\nK=1\r\n", L"P", L"K", true, L"1"},
        LookupCase{"NulInsideValueKept", std::wstring(L"[P]\r\nK=a\0b\r\n", 12), L"P", L"K", true,
                   std::wstring(L"a\0b", 3)},
        LookupCase{"EmptyFile", L"", L"P", L"K", false, L""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// ---- numbers -------------------------------------------------------------------

struct NumberCase {
    // The text given to ParseInteger.
    const wchar_t* text;
    // Whether ParseInteger must accept the text.
    bool isNumber;
    // The result expected when the text is accepted.
    int value;
};

TEST(MemIniFile, ParsesIntegersInDecimalAndHexadecimalOnly)
{
    // One sign at most, then decimal digits or hexadecimal after 0x, 0X or $. Hexadecimal that
    // fits in 32 bits gives that bit pattern as a signed int, so $ffffffff is -1. Decimal above
    // 2147483647 fails, and so do a leading blank, a full-width digit and the empty string.
    const NumberCase cases[] = {
        {L"12", true, 12},
        {L"-5", true, -5},
        {L"+5", true, 5},
        {L"0x10", true, 16},
        {L"0X1f", true, 31},
        {L"$7FFFFFFF", true, 0x7FFFFFFF},
        {L"$ffffffff", true, -1},
        {L"2147483647", true, 2147483647},
        {L"-2147483648", true, -2147483647 - 1},
        {L"007", true, 7},
        {L"999999999", true, 999999999},
        {L"-999999999", true, -999999999},
        {L"1000000000", true, 1000000000},
        {L"-0", true, 0},
        {L"--5", false, 0},
        {L"-+5", false, 0},
        {L"5-", false, 0},
        {L"2147483648", false, 0},
        {L"$100000000", false, 0},
        {L"", false, 0},
        {L"abc", false, 0},
        {L"12abc", false, 0},
        {L"1.5", false, 0},
        {L"1 2", false, 0},
        {L" 5", false, 0},
        {L"$", false, 0},
        {L"0x", false, 0},
        {L"-", false, 0},
        {L"0xG", false, 0},
        {L"９", false, 0},   // full-width digit
    };
    for (const NumberCase& c : cases) {
        // The value starts at 12345 and is checked only when the parse succeeds, so what a failed
        // parse leaves in it is not tested.
        int value = 12345;
        EXPECT_EQ(MemIniFile::ParseInteger(c.text, value), c.isNumber) << "text: " << test::WideToUtf8(c.text);
        if (c.isNumber) {
            EXPECT_EQ(value, c.value) << "text: " << test::WideToUtf8(c.text);
        }
        // A value in a file reads the same (blanks at its ends are no part of it).
        const std::wstring text = c.text;
        // A value with a blank at either end is skipped here, because the reader trims the blank
        // from a file line and " 5" would read as 5.
        if (!text.empty() && (text.front() == L' ' || text.back() == L' '))
            continue;
        const std::string bytes = test::Utf16LeBom(L"[S]\r\nK=" + text + L"\r\n");
        // FileContent parses the bytes as a file's content without touching the disk.
        const MemIniFile ini(MemIniFile::FileContent{bytes});
        EXPECT_EQ(ini.ReadInteger(L"S", L"K", 12345), c.isNumber ? c.value : 12345)
            << "value: " << test::WideToUtf8(c.text);
    }
}

TEST(MemIniFile, TypedReadsTakeTheDefaultForMissingOrNonNumericValues)
{
    test::TempDir dir;
    // Plain ASCII bytes with no byte-order mark.
    test::WriteBytes(dir / L"a.ini", "[S]\r\nWord=yes\r\nTwo=2\r\nZero=0\r\nEmpty=\r\nHex=$20\r\n");
    MemIniFile ini(dir / L"a.ini");
    EXPECT_EQ(ini.ReadInteger(L"S", L"Hex", 1), 32);
    // An empty value is no number, so the default 9 comes back.
    EXPECT_EQ(ini.ReadInteger(L"S", L"Empty", 9), 9);
    EXPECT_EQ(ini.ReadInteger(L"S", L"Missing", -2), -2);
    // "yes" is no number, so ReadBool gives its default either way. Two reads true and zero false,
    // and a missing section gives the default.
    EXPECT_TRUE(ini.ReadBool(L"S", L"Word", true));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Word", false));
    EXPECT_TRUE(ini.ReadBool(L"S", L"Two", false));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Zero", true));
    EXPECT_TRUE(ini.ReadBool(L"Other", L"Zero", true));
}

// ---- rewriting -------------------------------------------------------------------

TEST(MemIniFile, RewriteKeepsOrderAndDropsOnlyCommentsBlanksAndLinesBeforeSections)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.ini";
    // The input has a line before any section, a comment, a free text line, a blank line, and two
    // sections whose names differ only in letter case.
    test::WriteBytes(path, test::Utf16LeBom(L"orphan=1\r\n"
                                            L"; comment\r\n"
                                            L"[RUN]\r\n"
                                            L"  Pause = 1 \r\n"
                                            L"free text line\r\n"
                                            L"\r\n"
                                            L"Speed=300\r\n"
                                            L"[Other]\r\n"
                                            L"Keep=me\r\n"
                                            L"[run]\r\n"
                                            L"Speed=999\r\n"));
    MemIniFile ini(path);
    // "run" and "SPEED" match the first [RUN] whatever their case, so Speed=300 is replaced where
    // it stands, and the later [run] keeps 999.
    ini.WriteInteger(L"run", L"SPEED", 50);      // first section, existing key: keeps its place
    ini.WriteBool(L"RUN", L"Tray", true);        // new key: end of its section
    ini.WriteString(L"Index", L"Index", L"2");   // new section: after the last one
    ini.UpdateFile();
    // The orphan line, the comment and the blank line inside RUN are gone. Pause has lost its
    // blanks, while the free text line stays. The header keeps its own case, Tray follows Speed,
    // Index comes last, and every section ends with one empty line.
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(L"[RUN]\r\n"
                                                      L"Pause=1\r\n"
                                                      L"free text line\r\n"
                                                      L"Speed=50\r\n"
                                                      L"Tray=1\r\n"
                                                      L"\r\n"
                                                      L"[Other]\r\n"
                                                      L"Keep=me\r\n"
                                                      L"\r\n"
                                                      L"[run]\r\n"
                                                      L"Speed=999\r\n"
                                                      L"\r\n"
                                                      L"[Index]\r\n"
                                                      L"Index=2\r\n"
                                                      L"\r\n"));
}

// A value rewritten shorter, longer and empty, in a small and in a large
// section, leaves its neighbours as they were and is written exactly.
TEST(MemIniFile, ValuesRewrittenShorterLongerAndEmptyLeaveTheirNeighboursAlone)
{
    // With 40 extra keys the section is large, as in the test of large sections below, so both
    // ways of finding a key are exercised.
    for (int filler : {0, 40}) {
        SCOPED_TRACE(filler ? "LargeSection" : "SmallSection");
        test::TempDir dir;
        const std::wstring path = dir / L"a.ini";
        std::wstring fill;
        for (int i = 0; i < filler; ++i)
            fill += L"F" + std::to_wstring(i) + L"=" + std::to_wstring(i) + L"\r\n";
        ASSERT_TRUE(test::WriteBytes(path, test::Utf16LeBom(L"[S]\r\nA = 12345 \r\nB=x\r\n" + fill + L"C=tail\r\n")));
        MemIniFile ini(path);
        ini.WriteString(L"S", L"A", L"1");
        EXPECT_EQ(ini.ReadString(L"S", L"A", L"?"), L"1");
        EXPECT_EQ(ini.ReadString(L"S", L"B", L"?"), L"x");
        // The lower-case "a" addresses the key A that already exists.
        ini.WriteString(L"S", L"a", L"1234567890");
        EXPECT_EQ(ini.ReadString(L"S", L"A", L"?"), L"1234567890");
        EXPECT_EQ(ini.ReadString(L"S", L"B", L"?"), L"x");
        ini.WriteString(L"S", L"B", L"");
        ini.WriteString(L"S", L"A", L"ab");
        // New is added to the end of the section and then made longer; it stays one line in the
        // same place.
        ini.WriteString(L"S", L"New", L"n");
        ini.WriteString(L"S", L"New", L"longer than before");
        EXPECT_EQ(ini.ReadString(L"S", L"C", L"?"), L"tail");
        EXPECT_EQ(ini.ReadString(L"S", L"B", L"?"), L"");
        ini.UpdateFile();
        // A keeps its place without its blanks ("A=ab"), and B, written empty, stays as "B=".
        EXPECT_EQ(test::ReadBytes(path),
                  test::Utf16LeBom(L"[S]\r\nA=ab\r\nB=\r\n" + fill + L"C=tail\r\nNew=longer than before\r\n\r\n"));
    }
}

// Bytes given as a file's content read exactly as that file reads; with no
// file behind them there is nothing to write to.
TEST(MemIniFile, ContentReadsAsTheFileOfThoseBytes)
{
    const std::wstring text = L"orphan=1\r\n[RUN]\r\n Speed = 50 \r\nfree line\n[項目]\rキー=値\r\n";
    // UTF-16 LE with a byte-order mark, UTF-16 BE, UTF-8 with a mark, UTF-8 without one, plain
    // ASCII and no bytes at all.
    const std::string cases[] = {test::Utf16LeBom(text), Utf16Be(text), Utf8Bom(text), test::WideToUtf8(text),
                                 "[A]\r\nK=v\r\n", ""};
    for (const std::string& bytes : cases) {
        test::TempDir dir;
        ASSERT_TRUE(test::WriteBytes(dir / L"a.ini", bytes));
        MemIniFile file(dir / L"a.ini");
        MemIniFile content(MemIniFile::FileContent{bytes});
        EXPECT_EQ(content.Text(), file.Text());
        EXPECT_EQ(content.Encoding(), file.Encoding());
        // Content counts as a found file even when the bytes are empty.
        EXPECT_TRUE(content.FileFound());
        EXPECT_EQ(content.ReadInteger(L"run", L"speed", 0), file.ReadInteger(L"RUN", L"Speed", 0));
        EXPECT_EQ(content.ReadString(L"項目", L"キー", L"?"), file.ReadString(L"項目", L"キー", L"?"));
        // A FileContent object has no path, so UpdateFile raises the file error.
        EXPECT_THROW(content.UpdateFile(), classlib::EFileError);
    }
}

// Integers are written in plain decimal, the sign first, over the whole range.
TEST(MemIniFile, IntegersAreWrittenInDecimal)
{
    // With an empty path nothing is read; only the memory is written here, since UpdateFile is
    // never called.
    MemIniFile ini(L"");
    const std::pair<int, const wchar_t*> cases[] = {{0, L"0"},          {7, L"7"},
                                                    {-1, L"-1"},        {300, L"300"},
                                                    {-4096, L"-4096"},  {2147483647, L"2147483647"},
                                                    {INT_MIN, L"-2147483648"}};
    for (const auto& [value, text] : cases) {
        ini.WriteInteger(L"S", L"K", value);
        EXPECT_EQ(ini.ReadString(L"S", L"K", L""), text);
        EXPECT_EQ(ini.ReadInteger(L"S", L"K", 1), value);
    }
}

// Large sections are looked up through an index: same rules as small ones.
TEST(MemIniFile, LargeSectionsFollowTheSameKeyRules)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.ini";
    std::wstring text = L"[Big]\r\n";
    for (int i = 0; i < 40; ++i)
        text += L"Key" + std::to_wstring(i) + L"=" + std::to_wstring(i) + L"\r\n";
    // KEY7 repeats Key7 in another case. The first line wins, so key7 reads "7", and the Japanese
    // key is looked up by the same rules.
    text += L"KEY7=duplicate\r\nキー=和\r\n";
    test::WriteBytes(path, test::Utf16LeBom(text));
    MemIniFile ini(path);
    EXPECT_EQ(ini.ReadString(L"big", L"key7", L""), L"7");
    EXPECT_EQ(ini.ReadString(L"Big", L"キー", L""), L"和");
    ini.WriteString(L"BIG", L"kEy39", L"changed");
    ini.WriteString(L"Big", L"New", L"added");
    EXPECT_EQ(ini.ReadString(L"Big", L"new", L""), L"added");
    EXPECT_EQ(ini.ReadString(L"Big", L"Key39", L""), L"changed");
    std::wstring expected = text;
    // Key39 is rewritten in place and keeps its own spelling although "kEy39" was written. New
    // goes to the end of the section, and the section ends with an empty line.
    expected.replace(expected.find(L"Key39=39"), 8, L"Key39=changed");
    EXPECT_EQ(ini.Text(), expected + L"New=added\r\n\r\n");
}

// Whatever order the keys are asked for in, a name that stands twice reads
// its first line, its letter case folded beyond ASCII too.
TEST(MemIniFile, RepeatedNamesReadTheirFirstLineInAnyOrderOfReads)
{
    struct Case {
        const char* name;
        std::wstring content;
        std::vector<std::pair<std::wstring, std::wstring>> reads;   // key, value expected
    };
    // Each case reads keys in an order where a later duplicate could be hit first. In
    // AfterTheLastKey, Y is read before k, yet k still gives 1, the value of the earlier K line,
    // and not 4.
    const Case cases[] = {
        {"AsciiCase", L"[P]\r\nA=1\r\nB=2\r\na=3\r\n", {{L"B", L"2"}, {L"a", L"1"}, {L"B", L"2"}, {L"A", L"1"}}},
        {"BeyondAscii", L"[P]\r\nä=1\r\nB=2\r\nÄ=3\r\n", {{L"B", L"2"}, {L"Ä", L"1"}, {L"ä", L"1"}}},
        {"AfterTheLastKey", L"[P]\r\nK=1\r\nX=2\r\nY=3\r\nk=4\r\n",
         {{L"Y", L"3"}, {L"k", L"1"}, {L"X", L"2"}, {L"K", L"1"}}},
        {"InFileOrder", L"[P]\r\nA=1\r\nB=2\r\nC=3\r\n", {{L"A", L"1"}, {L"B", L"2"}, {L"C", L"3"}, {L"A", L"1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = test::Utf16LeBom(c.content);
        MemIniFile ini(MemIniFile::FileContent{bytes});
        for (const auto& [key, value] : c.reads)
            EXPECT_EQ(ini.ReadString(L"P", key, L"<none>"), value) << "key " << testing::PrintToString(key);
        EXPECT_EQ(ini.ReadString(L"P", L"Missing", L"<none>"), L"<none>");
    }
}

TEST(MemIniFile, NewFileIsWrittenInAnsiWithCrLf)
{
    // The expected bytes below are in code page 932, so the test needs that ANSI code page.
    ASSERT_EQ(GetACP(), 932u) << "the tests run under the Japanese locale (code page 932)";
    test::TempDir dir;
    // A file that does not exist gets the Ansi encoding.
    MemIniFile ini(dir / L"new.ini");
    EXPECT_EQ(ini.Encoding(), IniEncoding::Ansi);
    ini.WriteString(L"File", L"LastDir", L"C:\\日本");
    ini.WriteInteger(L"Window", L"Top", -3);
    ini.UpdateFile();
    // The sections come in the order they were first written, and each is followed by an empty
    // line.
    EXPECT_EQ(test::ReadBytes(dir / L"new.ini"),
              "[File]\r\nLastDir=C:\\\x93\xFA\x96\x7B\r\n\r\n[Window]\r\nTop=-3\r\n\r\n");
}

// A file is written back in the encoding it was read in, unless the caller
// asks for UTF-16 LE.
struct EncodingCase {
    const char* name;
    // Turns the text into the bytes of a file in the case's encoding.
    std::string (*encode)(const std::wstring&);
    // The encoding the reader must detect from those bytes.
    IniEncoding expected;
};

// The first call to WideCharToMultiByte measures the output and the second fills it; the length is
// given explicitly, so no terminator is added.
std::string AnsiJapanese(const std::wstring& text)
{
    int n = WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

class Encodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(Encodings, ReadsAndWritesBackInTheSameEncoding)
{
    ASSERT_EQ(GetACP(), 932u) << "the tests run under the Japanese locale (code page 932)";
    const EncodingCase& c = GetParam();
    test::TempDir dir;
    const std::wstring path = dir / L"a.ini";
    const std::wstring text = L"[プログラム]\r\nCommand=C:\\ツール\\表示.exe\r\n\r\n";
    test::WriteBytes(path, c.encode(text));
    {
        // The text already ends with the empty line a rewrite adds after a section, so writing it
        // back in the detected encoding must give the same bytes.
        MemIniFile ini(path);
        EXPECT_EQ(ini.Encoding(), c.expected);
        EXPECT_EQ(ini.ReadString(L"プログラム", L"command", L""), L"C:\\ツール\\表示.exe");
        ini.UpdateFile();
    }
    EXPECT_EQ(test::ReadBytes(path), c.encode(text));

    MemIniFile ini(path);
    // SetEncoding overrides the detected encoding, so the next UpdateFile writes UTF-16 LE with a
    // byte-order mark.
    ini.SetEncoding(IniEncoding::Utf16LE);
    ini.UpdateFile();
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(text));
}

INSTANTIATE_TEST_SUITE_P(MemIniFile, Encodings,
                         testing::Values(EncodingCase{"Utf16LE", test::Utf16LeBom, IniEncoding::Utf16LE},
                                         EncodingCase{"Utf16BE", Utf16Be, IniEncoding::Utf16BE},
                                         EncodingCase{"Utf8", Utf8Bom, IniEncoding::Utf8},
                                         EncodingCase{"Utf8Unmarked", test::WideToUtf8, IniEncoding::Utf8Unmarked},
                                         EncodingCase{"Ansi", AnsiJapanese, IniEncoding::Ansi}),
                         [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

// A file without a byte-order mark is UTF-8 only when its bytes are strictly
// valid UTF-8 beyond ASCII; everything else stays in the ANSI code page.
TEST(MemIniFile, UnmarkedFileIsUtf8OnlyWhenItsBytesAreStrictUtf8BeyondAscii)
{
    ASSERT_EQ(GetACP(), 932u) << "the tests run under the Japanese locale (code page 932)";
    struct Case {
        const char* name;
        std::string value;        // the bytes after "[S]\r\nK="
        IniEncoding expected;
        std::wstring read;
    };
    // ASCII alone stays Ansi; only bytes above 0x7F that form strict UTF-8 make the file
    // Utf8Unmarked. Overlong forms, an encoded surrogate, a code point above U+10FFFF and a
    // sequence cut off at the end all stay Ansi.
    const Case cases[] = {
        {"JapaneseUtf8", "\xE8\xA1\xA8\xE7\xA4\xBA", IniEncoding::Utf8Unmarked, L"表示"},
        {"JapaneseCp932", AnsiJapanese(L"表示"), IniEncoding::Ansi, L"表示"},
        {"Cp932KanaThatLooksLikeUtf8Lead", AnsiJapanese(L"ﾃｽﾄ"), IniEncoding::Ansi, L"ﾃｽﾄ"},
        {"AsciiOnly", "plain", IniEncoding::Ansi, L"plain"},
        {"FourByteSequence", "\xF0\x9F\x98\x80", IniEncoding::Utf8Unmarked, L"\U0001F600"},
        {"OverlongSlash", "\xC0\xAF", IniEncoding::Ansi, L""},
        {"OverlongThreeBytes", "\xE0\x80\xAF", IniEncoding::Ansi, L""},
        {"EncodedSurrogate", "\xED\xA0\x80", IniEncoding::Ansi, L""},
        {"AboveUnicode", "\xF4\x90\x80\x80", IniEncoding::Ansi, L""},
        {"CutAtTheEnd", "\xE8\xA1", IniEncoding::Ansi, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(test::WriteBytes(dir / L"a.ini", "[S]\r\nK=" + c.value + "\r\n"));
        MemIniFile ini(dir / L"a.ini");
        EXPECT_EQ(ini.Encoding(), c.expected);
        // An empty expected read marks the cases where only the encoding is checked.
        if (!c.read.empty()) {
            EXPECT_EQ(ini.ReadString(L"S", L"K", L""), c.read);
        }
    }
}

// A line break in a name or value would start lines of its own in the file:
// keys or sections that nobody wrote. Each CR and LF is stored as a blank.
TEST(MemIniFile, LineBreaksInsideValuesAndNamesCannotAddKeysOrSections)
{
    struct Case {
        const char* name;
        std::wstring section, key, value;
        std::wstring storedSection, storedKey, storedValue;
    };
    // Every CR and every LF becomes one blank, so "\r\n" gives two blanks, as in "x  [Index]
    // Index=1". A section name with "]" and a line break is stored as "S]  [Index".
    const Case cases[] = {
        {"SectionInValue", L"Program1", L"Title", L"x\r\n[Index]\r\nIndex=1", L"Program1", L"Title",
         L"x  [Index]  Index=1"},
        {"LoneLfInValue", L"Program1", L"Option", L"a\nCommand=evil.exe", L"Program1", L"Option",
         L"a Command=evil.exe"},
        {"LoneCrInValue", L"Program1", L"Work", L"C:\\a\r[RUN]", L"Program1", L"Work", L"C:\\a [RUN]"},
        {"BreakInKeyName", L"Program1", L"K\r\n[Index]", L"1", L"Program1", L"K  [Index]", L"1"},
        {"BreakInSectionName", L"S]\r\n[Index", L"Index", L"9", L"S]  [Index", L"Index", L"9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        ASSERT_TRUE(test::WriteBytes(path, test::Utf16LeBom(L"[Index]\r\nIndex=0\r\n[Program1]\r\nCommand=a.exe\r\n")));
        {
            MemIniFile ini(path);
            ini.WriteString(c.section, c.key, c.value);
            ini.UpdateFile();
        }
        const std::string bytes = test::ReadBytes(path);
        // The 2-byte mark is skipped and the rest is taken as UTF-16 units; no "[Index]" line
        // followed by an "Index=1" line may appear in the file.
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        EXPECT_EQ(text.find(L"\r\n[Index]\r\nIndex=1"), std::wstring::npos) << test::WideToUtf8(text);
        MemIniFile again(path);
        // Index still reads 0 and Command still reads a.exe, so no section or key was added that
        // could hide the real ones.
        EXPECT_EQ(again.ReadInteger(L"Index", L"Index", -1), 0);
        EXPECT_EQ(again.ReadString(L"Program1", L"Command", L""), L"a.exe");
        EXPECT_EQ(again.ReadString(c.storedSection, c.storedKey, L"<none>"), c.storedValue);
    }
}

// Text that the file's own encoding cannot hold is not lost on a rewrite.
TEST(MemIniFile, TextTheFileEncodingCannotHoldIsWrittenAsUtf16)
{
    struct Case {
        const char* name;
        std::string original;
        std::wstring value;
    };
    // An umlaut and an emoji in an ANSI file, and an unpaired surrogate in a UTF-8 file: the
    // file's encoding cannot hold these values, so the rewrite turns to UTF-16 LE and Encoding()
    // reports it.
    const Case cases[] = {
        {"AnsiWithUmlautAndEmoji", "[S]\r\n", L"C:\\Müller\\\U0001F600.exe"},
        {"Utf8WithUnpairedSurrogate", "\xEF\xBB\xBF[S]\r\n", std::wstring(L"a\xD800z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.ini";
        test::WriteBytes(path, c.original);
        {
            MemIniFile ini(path);
            ini.WriteString(L"S", L"K", c.value);
            ini.UpdateFile();
            EXPECT_EQ(ini.Encoding(), IniEncoding::Utf16LE);
        }
        // The bytes hold the value unchanged, unpaired surrogate included, and a new object reads
        // it back exactly.
        EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(L"[S]\r\nK=" + c.value + L"\r\n\r\n"));
        EXPECT_EQ(MemIniFile(path).ReadString(L"S", L"K", L""), c.value);
    }
}

// ---- bad input ---------------------------------------------------------------------

struct BadInput {
    const char* name;
    // The raw content of the file.
    std::string bytes;
    std::wstring section;   // a key that must still be found ("" when none)
    std::wstring key;
    std::wstring value;
};

std::vector<BadInput> BadInputs()
{
    std::wstring longValue(100000, L'x');
    std::string big;
    // The buffer reserves 21 MiB. Program sections are added until at least 20 MiB are reached,
    // and then a last section whose key must still be found.
    big.reserve(21u << 20);
    big += "[Index]\r\nIndex=3\r\n";
    for (int i = 0; big.size() < (20u << 20); ++i)
        big += "[Program" + std::to_string(i) + "]\r\nCommand=C:\\some\\rather\\long\\path\\to\\a\\program.exe\r\n";
    big += "[Last]\r\nKey=end\r\n";
    // Under a UTF-8 mark, each invalid byte becomes U+FFFD, while the "(" after C3 stays. An odd
    // last byte after UTF-16 text is dropped, and unpaired UTF-16 surrogates are kept as they are.
    // NULs at the ends of the key and of the value are trimmed like other control characters.
    return {
        {"Empty", "", L"", L"", L""},
        {"BomOnly", "\xFF\xFE", L"", L"", L""},
        {"RandomBytes", RandomBytes(65536, 7), L"", L"", L""},
        {"RandomBytesAfterUtf16Bom", "\xFF\xFE" + RandomBytes(65537, 11), L"", L"", L""},
        {"Utf16OddByteCount", test::Utf16LeBom(L"[S]\r\nK=v\r\n") + "\x41", L"S", L"K", L"v"},
        {"Utf16UnpairedSurrogates", test::Utf16LeBom(L"[S]\r\nK=\xDC00\xD800v\r\n"), L"S", L"K",
         std::wstring(L"\xDC00\xD800v")},
        {"Utf8BomInvalidUtf8", "\xEF\xBB\xBF[S]\r\nK=a\xC3\x28\xFF\xFE" "b\r\n", L"S", L"K", L"a\xFFFD(\xFFFD\xFFFD" L"b"},
        {"NulBytesAnsi", std::string("[S]\r\n\0\0K=v\0\r\n", 13), L"S", L"K", L"v"},
        {"LineOf100000Chars", "[S]\r\nK=" + std::string(100000, 'x') + "\r\n" + std::string(100000, ';'),
         L"S", L"K", longValue},
        {"TwentyMegabytes", big, L"Last", L"Key", L"end"},
    };
}

TEST(MemIniFile, SurvivesBadInputAndRewritesItStably)
{
    for (const BadInput& c : BadInputs()) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"bad.ini";
        ASSERT_TRUE(test::WriteBytes(path, c.bytes));
        std::wstring firstText;
        {
            MemIniFile ini(path);
            if (!c.section.empty()) {
                EXPECT_TRUE(ini.ReadString(c.section, c.key, L"<absent>") == c.value);
            }
            // Whatever the bytes, reading Index must work; only a result that is not negative is
            // required (0 when the key is missing).
            EXPECT_EQ(ini.ReadInteger(L"Index", L"Index", 0) >= 0, true);
            firstText = ini.Text();
            // UTF-16 LE can hold whatever was decoded, so a rewrite followed by a new read must
            // give exactly the first text.
            ini.SetEncoding(IniEncoding::Utf16LE);
            ini.UpdateFile();
        }
        // Whatever was made of the input is kept exactly by a rewrite.
        MemIniFile again(path);
        EXPECT_EQ(again.Encoding(), IniEncoding::Utf16LE);
        EXPECT_TRUE(again.Text() == firstText);
    }
}

// ---- failures ------------------------------------------------------------------------

TEST(MemIniFile, MissingFileReadsAsEmptyAndIsCreatedByTheWrite)
{
    test::TempDir dir;
    MemIniFile ini(dir / L"none.ini");
    // A missing file reads as empty: no sections, and reads give the defaults.
    EXPECT_FALSE(ini.SectionExists(L"RUN"));
    EXPECT_EQ(ini.ReadInteger(L"RUN", L"Speed", 300), 300);
    ini.WriteInteger(L"RUN", L"Speed", 1);
    ini.UpdateFile();
    // The new file is written in ANSI with CRLF, and it is the only file in the folder.
    EXPECT_EQ(test::ReadBytes(dir / L"none.ini"), "[RUN]\r\nSpeed=1\r\n\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"none.ini"});
}

TEST(MemIniFile, DirectoryInPlaceOfTheFileRaisesOnReadAndWrite)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.ini";
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    // A directory at the path makes the constructor raise, unlike a missing file, which reads as
    // empty.
    EXPECT_THROW(MemIniFile{path}, classlib::EFileError);

    test::TempDir other;
    MemIniFile ini(other / L"b.ini");
    ini.WriteString(L"S", L"K", L"v");
    // The directory appears only after the object was made, so UpdateFile meets it at the time of
    // the write and must leave it a directory.
    ASSERT_TRUE(CreateDirectoryW((other / L"b.ini").c_str(), nullptr));
    EXPECT_THROW(ini.UpdateFile(), classlib::EFileError);
    EXPECT_EQ(GetFileAttributesW((other / L"b.ini").c_str()) & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(FilesIn(other.Path()), std::vector<std::wstring>{L"b.ini"});
}

// Every way a write can fail: raises the file error and leaves the old bytes.
TEST(MemIniFile, FailedWriteRaisesAndLeavesTheOldFileUnchanged)
{
    struct Case {
        const char* name;
        void (*arrange)(const std::wstring& path);
    };
    // The handle is static so that the lambdas, which capture nothing and become plain function
    // pointers, can set it; it is reset after each case.
    static HANDLE lockHandle = INVALID_HANDLE_VALUE;
    const Case cases[] = {
        {"ReadOnlyFile", [](const std::wstring& path) { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY); }},
        {"LockedByAnotherHandle",
         [](const std::wstring& path) {
             // Share mode 0 lets no other open succeed, so both the write and a new read must fail
             // while the handle is held.
             lockHandle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
         }},
    };
    const std::string oldBytes = test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n\r\n[Glintora]\r\nTop=5\r\n\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        ASSERT_TRUE(test::WriteBytes(path, oldBytes));
        MemIniFile ini(path);
        ini.WriteInteger(L"RUN", L"Speed", 50);
        c.arrange(path);
        EXPECT_THROW(ini.UpdateFile(), classlib::EFileError);
        if (lockHandle != INVALID_HANDLE_VALUE) {
            EXPECT_THROW(MemIniFile{path}, classlib::EFileError) << "a locked file cannot be read either";
            CloseHandle(lockHandle);
            lockHandle = INVALID_HANDLE_VALUE;
        }
        EXPECT_EQ(test::ReadBytes(path), oldBytes);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"}) << "no temporary file is left";
        // The attribute is reset so that the temporary folder can remove the file.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// An object made for an update reads the file with the rights the replace
// needs where it can get them; a file that refuses them, at the read or by
// the time of the write, is still read, and the write fails as any other.
TEST(MemIniFile, UpdateOfAFileThatCannotBeReplacedRaisesAndLeavesTheOldFile)
{
    enum When { BeforeTheRead, AfterTheRead };
    struct Case {
        const char* name;
        When when;
        DWORD attributes;   // set on the file, or 0
        // The share mode of a handle that stays open on the file, or None when no such handle is
        // opened.
        DWORD sharing;      // of a handle another program holds, or ~0 for none
    };
    constexpr DWORD None = ~0u;
    const Case cases[] = {
        {"ReadOnlyBeforeTheRead", BeforeTheRead, FILE_ATTRIBUTE_READONLY, None},
        {"ReadOnlyAfterTheRead", AfterTheRead, FILE_ATTRIBUTE_READONLY, None},
        {"HeldWithoutDeleteSharingBeforeTheRead", BeforeTheRead, 0, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"HeldWithoutDeleteSharingAfterTheRead", AfterTheRead, 0, FILE_SHARE_READ | FILE_SHARE_WRITE},
    };
    const std::string oldBytes = test::Utf16LeBom(L"[RUN]\r\nSpeed=300\r\n\r\n[Glintora]\r\nTop=5\r\n\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::wstring path = dir / L"a.kovrin";
        ASSERT_TRUE(test::WriteBytes(path, oldBytes));
        classlib::KernelHandle holder;
        auto arrange = [&] {
            if (c.attributes)
                SetFileAttributesW(path.c_str(), c.attributes);
            if (c.sharing != None) {
                // This handle shares reading and writing but not deleting, which must be enough to
                // make the replace of the file fail.
                holder.Reset(CreateFileW(path.c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr));
                ASSERT_TRUE(holder.Valid()) << "the other program's handle";
            }
        };
        if (c.when == BeforeTheRead)
            arrange();
        // The object is made for an update. When the file refuses the rights needed to replace it,
        // the file is still read and only the later UpdateFile fails.
        MemIniFile ini(path, MemIniFile::ForUpdate{});
        EXPECT_EQ(ini.ReadInteger(L"Glintora", L"Top", 0), 5) << "the file is read all the same";
        if (c.when == AfterTheRead)
            arrange();
        ini.WriteInteger(L"RUN", L"Speed", 50);
        EXPECT_THROW(ini.UpdateFile(), classlib::EFileError);
        // The other handle is closed and the attribute reset before the bytes are checked, so
        // neither the read nor the removal of the folder is blocked.
        holder.Close();
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(test::ReadBytes(path), oldBytes);
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.kovrin"}) << "no temporary file is left";
    }
}

// The update keeps what it did not change, creates a missing file, and a
// second write of the same object works as the first.
TEST(MemIniFile, UpdateKeepsOtherKeysCreatesAMissingFileAndWritesAgain)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.ini";
    ASSERT_TRUE(test::WriteBytes(path, "[S]\r\nK=old\r\nOther=kept\r\n"));
    {
        MemIniFile ini(path, MemIniFile::ForUpdate{});
        ini.WriteString(L"S", L"K", L"new");
        // A second UpdateFile on the same object writes again, exactly like the first.
        ini.UpdateFile();
        EXPECT_EQ(test::ReadBytes(path), "[S]\r\nK=new\r\nOther=kept\r\n\r\n");
        ini.WriteString(L"S", L"K", L"newer");
        ini.UpdateFile();
        EXPECT_EQ(test::ReadBytes(path), "[S]\r\nK=newer\r\nOther=kept\r\n\r\n");
    }
    const std::wstring missing = dir / L"b.ini";
    {
        // With ForUpdate a missing file also reads as not found, and UpdateFile creates it.
        MemIniFile ini(missing, MemIniFile::ForUpdate{});
        EXPECT_FALSE(ini.FileFound());
        ini.WriteString(L"S", L"K", L"v");
        ini.UpdateFile();
    }
    EXPECT_EQ(test::ReadBytes(missing), "[S]\r\nK=v\r\n\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::wstring>{L"a.ini", L"b.ini"}));
}

TEST(MemIniFile, WriteIntoMissingFolderRaisesAndCreatesNothing)
{
    test::TempDir dir;
    // The folder "missing" does not exist: UpdateFile raises, and nothing is created, not even the
    // folder.
    MemIniFile ini(dir / L"missing\\a.ini");
    ini.WriteString(L"S", L"K", L"v");
    EXPECT_THROW(ini.UpdateFile(), classlib::EFileError);
    EXPECT_TRUE(FilesIn(dir.Path()).empty());

    // No file name at all: reads as empty, and the write is refused.
    MemIniFile unnamed(L"");
    // An object with an empty path reads as empty, and UpdateFile raises the file error.
    EXPECT_FALSE(unnamed.SectionExists(L"S"));
    unnamed.WriteString(L"S", L"K", L"v");
    EXPECT_THROW(unnamed.UpdateFile(), classlib::EFileError);
}

TEST(MemIniFile, ReplacesAnExistingFileThatAnotherReaderSharesOpen)
{
    test::TempDir dir;
    const std::wstring path = dir / L"a.ini";
    test::WriteBytes(path, "[S]\r\nK=old\r\n");
    MemIniFile ini(path);
    ini.WriteString(L"S", L"K", L"new");
    {
        // A reader that shares everything (as Glintora's watcher might) does not block the save.
        classlib::KernelHandle reader(CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, 0, nullptr));
        // This reader also shares deleting, so the replace succeeds while it is open, and no
        // temporary file is left afterwards.
        ASSERT_NE(reader.Get(), INVALID_HANDLE_VALUE);
        ini.UpdateFile();
    }
    EXPECT_EQ(test::ReadBytes(path), "[S]\r\nK=new\r\n\r\n");
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::wstring>{L"a.ini"});
}

} // namespace
