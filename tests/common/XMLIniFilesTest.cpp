// The XML settings file: new files, location paths, the value family and its
// text forms, names, and that reading never rewrites a file.
#include "common/XMLIniFiles.h"

#include "classlib/Exception.h"
#include "DomLayout.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <cstdlib>

namespace {

using namespace XMLIniFiles;
using classlib::XmlNode;

using domtest::AsTheDomKeepsIt;
using domtest::Layout;
using domtest::WithoutCr;

// Returns the text without a leading UTF-8 byte order mark, if there is one; rfind at position 0
// only matches at the very start, so the declaration can then be compared from the first byte.
std::string WithoutBom(std::string s)
{
    return s.rfind("\xEF\xBB\xBF", 0) == 0 ? s.substr(3) : s;
}

// FILETIME is held as two 32-bit halves, and two times are equal only when both halves match.
bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Building the object on a missing path writes a file with no UpdateFile call: the bytes are read
// after the object is gone, and the fresh document is not marked modified.
TEST(XMLIniFiles, NewFileHoldsTheDeclarationAndAnEmptyRoot)
{
    test::TempDir dir;
    const std::wstring path = dir / L"ExeCmd.xml";
    {
        TXMLIniFile ini(path);
        EXPECT_EQ(ini.CurrentLocationPath(), L"/");
        EXPECT_EQ(ini.RootNodeName(), L"root");
        EXPECT_TRUE(ini.CurrentNode().SameNode(ini.RootNode()));
        EXPECT_FALSE(ini.XMLDocument().Modified());
    }
    const std::string bytes = WithoutBom(test::ReadBytes(path));
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    EXPECT_EQ(bytes.substr(0, declaration.size()), declaration);

    // Loading with the plain document class checks that the result is ordinary XML: a root named
    // "root" with no child nodes at all, not even whitespace text.
    classlib::XmlDocument parsed;
    parsed.SetFileName(path);
    parsed.Load();
    EXPECT_EQ(parsed.Version(), L"1.0");
    EXPECT_EQ(parsed.Encoding(), L"utf-8");
    EXPECT_EQ(parsed.DocumentElement().NodeName(), L"root");
    EXPECT_FALSE(parsed.DocumentElement().HasChildNodes());
}

// With an empty file name everything stays in memory: UpdateFile neither fails nor clears the
// modified flag, and the written value still reads back.
TEST(XMLIniFiles, WithoutFileNameTheDocumentStaysInMemory)
{
    TXMLIniFile ini(L"");
    ini.WriteInteger(L"Count", 1);
    ini.UpdateFile();
    EXPECT_TRUE(ini.XMLDocument().Modified());
    EXPECT_EQ(ini.ReadInteger(L"Count", 0), 1);
}

TEST(XMLIniFiles, ExistingFileKeepsItsOwnRootAndDeclaration)
{
    test::TempDir dir;
    const std::wstring path = dir / L"other.xml";
    // The file has its own root name and a value with Type 9; loading keeps "settings" rather than
    // replacing it with "root".
    ASSERT_TRUE(test::WriteBytes(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                       "<settings>\r\n\t<Count Type=\"9\">3</Count>\r\n</settings>\r\n"));
    TXMLIniFile ini(path);
    EXPECT_EQ(ini.RootNodeName(), L"settings");
    EXPECT_EQ(ini.ReadInteger(L"Count", 0), 3);
    EXPECT_EQ(ini.XMLDocument().Encoding(), L"utf-8");
}

TEST(XMLIniFiles, HistoryOfOneProgramIsLaidOutOneElementPerLine)
{
    test::TempDir dir;
    const std::wstring path = dir / L"ExeCmd.xml";
    {
        TXMLIniFile ini(path);
        // Non-ASCII letters are accepted in a section name; passing true creates the section under
        // the root and makes it current.
        ASSERT_TRUE(ini.OpenNode(L"/メモ帳.exe", true));
        ini.WriteInteger(L"Count", 2);
        ini.WriteString(L"Option0", L"/a \"x y\"");
        ini.WriteString(L"Option1", L"-z");
        // Two tabs per level and CRLF between elements; the quotes in Option0 show as &quot;
        // because the value itself is stored escaped in the element text.
        const std::wstring expected =
            L"<root>\r\n\t<メモ帳.exe>\r\n"
            L"\t\t<Count Type=\"9\">2</Count>\r\n"
            L"\t\t<Option0 Type=\"10\">/a &quot;x y&quot;</Option0>\r\n"
            L"\t\t<Option1 Type=\"10\">-z</Option1>\r\n"
            L"\t</メモ帳.exe>\r\n</root>";
        // AsTheDomKeepsIt adapts the expected text to the form the in-memory DOM holds, while
        // WithoutCr below gives the form seen after a reload.
        EXPECT_EQ(Layout(ini.RootNode()), AsTheDomKeepsIt(expected));
        ini.UpdateFile();

        // Line ends come back as LF after a load, on every system.
        TXMLIniFile reread(path);
        EXPECT_EQ(Layout(reread.RootNode()), WithoutCr(expected));
    }
    // A fresh object, after both others are gone, must find the section again and undo the
    // escaping of the quotes.
    TXMLIniFile ini(path);
    ASSERT_TRUE(ini.OpenNode(L"/メモ帳.exe", false));
    EXPECT_EQ(ini.ReadInteger(L"Count", 0), 2);
    EXPECT_EQ(ini.ReadString(L"Option0", L""), L"/a \"x y\"");
    EXPECT_EQ(ini.ReadString(L"Option1", L""), L"-z");
}

TEST(XMLIniFiles, LocationPathsNormaliseAgainstTheCurrentPath)
{
    TXMLIniFile ini(L"");
    // Makes "/a/" current, so that relative paths below expand against it.
    ASSERT_TRUE(ini.OpenNode(L"/a", true));
    // An absolute path only gains a trailing slash; an empty path means the current one; relative
    // paths are appended to "/a/", e.g. "b/c/" gives "/a/b/c/"; empty segments and spaces are kept
    // as written.
    struct Case { const wchar_t* path; const wchar_t* normal; } cases[] = {
        {L"/", L"/"}, {L"/x", L"/x/"}, {L"/x/", L"/x/"}, {L"", L"/a/"}, {L"b", L"/a/b/"},
        {L"b/c/", L"/a/b/c/"}, {L"/x//y", L"/x//y/"}, {L" b ", L"/a/ b /"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ExpandLocationPath(c.path), c.normal) << test::WideToUtf8(c.path);
}

TEST(XMLIniFiles, OpenNodeWalksFromTheRootAndCreatesOnlyWhenAsked)
{
    TXMLIniFile ini(L"");
    ASSERT_TRUE(ini.OpenNode(L"/a", true));
    // "b" has no leading slash, so it is created under the current "/a/", giving "/a/b/".
    ASSERT_TRUE(ini.OpenNode(L"b", true));
    EXPECT_EQ(ini.CurrentLocationPath(), L"/a/b/");
    EXPECT_EQ(ini.CurrentNode().NodeName(), L"b");
    // CloseNode leaves the location path as it was.
    ini.CloseNode();
    EXPECT_EQ(ini.CurrentLocationPath(), L"/a/b/");

    // A failed open with create set to false changes neither the location path nor the current
    // node.
    EXPECT_FALSE(ini.OpenNode(L"/a/missing", false));
    EXPECT_EQ(ini.CurrentLocationPath(), L"/a/b/");
    EXPECT_EQ(ini.CurrentNode().NodeName(), L"b");
    // Asking twice shows that NodeExists leaves nothing behind; the empty path names the current
    // node, which exists.
    EXPECT_FALSE(ini.NodeExists(L"/a/missing"));
    EXPECT_FALSE(ini.NodeExists(L"/a/missing"));
    EXPECT_TRUE(ini.NodeExists(L"/a/b"));
    EXPECT_TRUE(ini.NodeExists(L""));

    // Opening "/" without creating returns to the root itself, not to a copy.
    ASSERT_TRUE(ini.OpenNode(L"/", false));
    EXPECT_EQ(ini.CurrentLocationPath(), L"/");
    EXPECT_TRUE(ini.CurrentNode().SameNode(ini.RootNode()));
    // One "a" below the root: the walk found it rather than making another.
    std::vector<std::wstring> names;
    // GetNodeNames lists the children of the current node, here the root.
    ini.GetNodeNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"a"), 1);
}

TEST(XMLIniFiles, ValuesBeforeAnyOpenNodeLiveInTheRoot)
{
    TXMLIniFile ini(L"");
    // Before any OpenNode the current node is the root, so the value becomes a direct child of it;
    // the two-argument ChildNodeByName names that parent explicitly.
    ini.WriteString(L"Top", L"v");
    EXPECT_EQ(ini.ChildNodeByName(L"Top", ini.RootNode()).Text(), L"v");
}

TEST(XMLIniFiles, ValuesHaveTheirTextFormAndTypeNumber)
{
    TXMLIniFile ini(L"");
    // The lowest int is written as an expression because 2147483648 on its own is not an int
    // literal.
    ini.WriteInteger(L"Integer", -2147483647 - 1);
    // 2^53 + 1 has no exact double, so getting its exact digits back shows the 64-bit path keeps
    // every digit.
    ini.WriteInt64(L"Int64", 9007199254740993LL);
    ini.WriteBool(L"True", true);
    ini.WriteBool(L"False", false);
    ini.WriteFloat(L"Float", 0.1);
    // A large float takes exponent form with a capital E and no plus sign, "1E20".
    ini.WriteFloat(L"Large", 1e20);
    // Currency holds four implied decimals in int64; its text drops the trailing zero.
    Currency money{};
    money.int64 = 123450;   // 12.345
    ini.WriteCurrency(L"Currency", money);
    ini.WriteString(L"String", L"s");
    ini.WriteExpandString(L"Expand", L"%PATH%");
    // Each case checks three things: the element text, the Type attribute holding the enum value
    // in decimal, and GetNodeType reading that number back; true is stored as "-1".
    struct Case { const wchar_t* name; const wchar_t* text; TXMLNodeType type; } cases[] = {
        {L"Integer", L"-2147483648", xdtInteger}, {L"Int64", L"9007199254740993", xdtInt64},
        {L"True", L"-1", xdtBool}, {L"False", L"0", xdtBool}, {L"Float", L"0.1", xdtFloat},
        {L"Large", L"1E20", xdtFloat}, {L"Currency", L"12.345", xdtCurrency}, {L"String", L"s", xdtString},
        {L"Expand", L"%PATH%", xdtExpandString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.name));
        XmlNode node = ini.ChildNodeByName(c.name);
        EXPECT_EQ(node.Text(), c.text);
        EXPECT_EQ(node.Attribute(L"Type"), std::to_wstring(c.type));
        EXPECT_EQ(ini.GetNodeType(c.name), c.type);
    }
    // The reads must give back exact values, 0.1 and 1e20 included, so the float text has to
    // round-trip.
    EXPECT_EQ(ini.ReadInteger(L"Integer", 0), -2147483647 - 1);
    EXPECT_EQ(ini.ReadInt64(L"Int64", 0), 9007199254740993LL);
    EXPECT_TRUE(ini.ReadBool(L"True", false));
    EXPECT_FALSE(ini.ReadBool(L"False", true));
    EXPECT_EQ(ini.ReadFloat(L"Float", 0), 0.1);
    EXPECT_EQ(ini.ReadFloat(L"Large", 0), 1e20);
    EXPECT_EQ(ini.ReadCurrency(L"Currency", Currency{}).int64, 123450);
}

TEST(XMLIniFiles, WritingANameTwiceKeepsOneElementWithTheLastValue)
{
    TXMLIniFile ini(L"");
    ini.WriteString(L"Count", L"text");
    // The second write, with another type, replaces both text and Type in the same element rather
    // than adding a second one.
    ini.WriteInteger(L"Count", 2);
    EXPECT_EQ(ini.ReadInteger(L"Count", 0), 2);
    EXPECT_EQ(ini.GetNodeType(L"Count"), xdtInteger);
    std::vector<std::wstring> names;
    ini.GetNodeNames(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Count"), 1);
}

TEST(XMLIniFiles, ReadsConvertAnyTextOrGiveTheDefault)
{
    TXMLIniFile ini(L"");
    EXPECT_EQ(ini.ReadInteger(L"Count", 0), 0);
    EXPECT_EQ(ini.ReadString(L"Missing", L"dflt"), L"dflt");
    // An element that exists but holds no text is not missing: ReadString gives "" instead of the
    // default, and ReadInteger raises instead of returning 7.
    ASSERT_TRUE(ini.CreateNode(L"Empty"));
    EXPECT_EQ(ini.ReadString(L"Empty", L"dflt"), L"");
    EXPECT_THROW(ini.ReadInteger(L"Empty", 7), classlib::Exception);

    // Numeric text is true when nonzero and false when zero, "0.0" included; the words true and
    // false match in any letter case.
    struct Case { const wchar_t* text; bool value; } bools[] = {
        {L"0", false}, {L"-1", true}, {L"5", true}, {L"TRUE", true}, {L"false", false}, {L"0.0", false},
    };
    for (const Case& c : bools) {
        // Values are written as strings, so only the parsing of text is tried; the default passed
        // is the opposite of the expected result, so a silent fallback would be caught.
        ini.WriteString(L"B", c.text);
        EXPECT_EQ(ini.ReadBool(L"B", !c.value), c.value) << test::WideToUtf8(c.text);
    }
    // Any other word, and empty text, raise rather than give the default.
    for (const wchar_t* bad : {L"yes", L""}) {
        ini.WriteString(L"B", bad);
        EXPECT_THROW(ini.ReadBool(L"B", false), classlib::Exception) << test::WideToUtf8(bad);
    }

    // Hex is accepted with "$" or "0x" and a leading space is allowed; "0xFFFFFFFF" wraps to -1
    // while decimal 2147483648 overflows and raises, as do trailing letters, a trailing space and
    // empty text.
    struct IntCase { const wchar_t* text; bool ok; int value; } ints[] = {
        {L"42", true, 42}, {L" -7", true, -7}, {L"$1F", true, 31}, {L"0x10", true, 16},
        {L"0xFFFFFFFF", true, -1}, {L"2147483647", true, 2147483647}, {L"2147483648", false, 0},
        {L"12abc", false, 0}, {L"7 ", false, 0}, {L"", false, 0},
    };
    for (const IntCase& c : ints) {
        ini.WriteString(L"I", c.text);
        if (c.ok)
            EXPECT_EQ(ini.ReadInteger(L"I", 0), c.value) << test::WideToUtf8(c.text);
        else
            EXPECT_THROW(ini.ReadInteger(L"I", 0), classlib::Exception) << test::WideToUtf8(c.text);
    }
    // The 64-bit reader accepts its lowest value written in decimal.
    ini.WriteString(L"Big", L"-9223372036854775808");
    EXPECT_EQ(ini.ReadInt64(L"Big", 0), INT64_MIN);
    ini.WriteString(L"F", L"abc");
    EXPECT_THROW(ini.ReadFloat(L"F", 0), classlib::Exception);
}

TEST(XMLIniFiles, BinaryDataBreaksTheLineAfterEverySixteenthComma)
{
    // Each byte is two capital hex digits and a comma follows every byte but the last; after each
    // sixteenth comma comes CRLF, so 16 bytes stay on one line and byte 17 starts the second.
    struct Case { size_t count; const wchar_t* text; } cases[] = {
        {0, L""},
        {3, L"00,01,02"},
        {16, L"00,01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F"},
        {17, L"00,01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F,\r\n10"},
        {32, L"00,01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F,\r\n"
             L"10,11,12,13,14,15,16,17,18,19,1A,1B,1C,1D,1E,1F"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // One file per case, so each reload sees only its own data.
        const std::wstring path = dir / (L"bin" + std::to_wstring(c.count) + L".xml");
        TBytes bytes;
        for (size_t i = 0; i < c.count; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i));
        {
            TXMLIniFile ini(path);
            ini.WriteBinaryData(L"Data", bytes);
            EXPECT_EQ(ini.ChildNodeByName(L"Data").Text(), AsTheDomKeepsIt(c.text));
            EXPECT_EQ(ini.GetNodeType(L"Data"), xdtBinary);
            ini.UpdateFile();
        }
        TXMLIniFile ini(path);
        // The 0xEE byte shows that reading replaces what the buffer held instead of appending to
        // it.
        TBytes back{0xEE};
        ini.ReadBinaryData(L"Data", back);
        EXPECT_EQ(back, bytes);
    }
}

TEST(XMLIniFiles, BinaryDataReadsLooseHexadecimalEntries)
{
    TXMLIniFile ini(L"");
    // Reading tolerates spaces, tabs, line breaks, lower case and empty entries between commas; a
    // lone comma yields no bytes, and "1FF" reads as a single 255.
    struct Case { const wchar_t* text; TBytes bytes; } cases[] = {
        {L" 0a , 1B,\r\n ff", {10, 27, 255}},
        {L"01,,02", {1, 2}},
        {L"01,\n02,\t03", {1, 2, 3}},
        {L"1FF", {255}},
        {L",", {}},
    };
    for (const Case& c : cases) {
        ini.WriteString(L"Data", c.text);
        TBytes bytes{0xEE};
        ini.ReadBinaryData(L"Data", bytes);
        EXPECT_EQ(bytes, c.bytes) << test::WideToUtf8(c.text);
    }
    // A missing name empties the buffer rather than leaving its old contents.
    TBytes bytes{1, 2};
    ini.ReadBinaryData(L"Missing", bytes);
    EXPECT_TRUE(bytes.empty());
    // An entry that is not hex raises.
    ini.WriteString(L"Data", L"01,zz");
    EXPECT_THROW(ini.ReadBinaryData(L"Data", bytes), classlib::Exception);
}

TEST(XMLIniFiles, StringsAreEscapedOnceByUsAndOnceInTheFile)
{
    test::TempDir dir;
    const std::wstring path = dir / L"esc.xml";
    // Several values already look like entities, in mixed letter case, so a read must undo exactly
    // one level of escaping.
    const std::wstring values[] = {
        L"a<b & \"c\"", L"&amp;", L"&LT;&Gt;", L"<>&\"'", L"&&;;", L"  spaced  ", L"line1\nline2",
    };
    {
        TXMLIniFile ini(path);
        ini.WriteString(L"V", values[0]);
        // The element text holds entities right after WriteString, before any serialiser touches
        // it.
        EXPECT_EQ(ini.ChildNodeByName(L"V").Text(), L"a&lt;b &amp; &quot;c&quot;");
        for (size_t i = 0; i < std::size(values); ++i) {
            ini.WriteString(L"V" + std::to_wstring(i), values[i]);
            EXPECT_EQ(ini.ReadString(L"V" + std::to_wstring(i), L""), values[i]) << i;
        }
        ini.UpdateFile();
    }
    // In the file each & of those entities is escaped again by the XML writer, so "&lt;" is stored
    // as "&amp;lt;".
    EXPECT_NE(test::ReadBytes(path).find("a&amp;lt;b &amp;amp; &amp;quot;c&amp;quot;"), std::string::npos);
    // After reloading, the parser removes the file's level and ReadString removes its own, giving
    // each value back unchanged.
    TXMLIniFile ini(path);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.ReadString(L"V" + std::to_wstring(i), L""), values[i]) << i;
}

TEST(XMLIniFiles, UnescapingIgnoresLetterCase)
{
    TXMLIniFile ini(L"");
    ASSERT_TRUE(ini.CreateNode(L"Raw"));
    // The text is set directly on the node, so WriteString's escaping is bypassed.
    ini.ChildNodeByName(L"Raw").SetText(L"&LT;x&Gt; &QUOT;&AMP;lt;");
    // Entity names match in any case and only one pass is made: "&AMP;lt;" becomes "&lt;", not
    // "<".
    EXPECT_EQ(ini.ReadString(L"Raw", L""), L"<x> \"&lt;");
}

TEST(XMLIniFiles, ExpandStringReplacesEnvironmentReferences)
{
    // The variable is set for this process only and removed again at the end by passing null.
    ASSERT_TRUE(SetEnvironmentVariableW(L"XMLINI_TEST_VAR", L"C:\\Tools"));
    TXMLIniFile ini(L"");
    ini.WriteExpandString(L"Path", L"%XMLINI_TEST_VAR%\\bin & more");
    // ReadString returns the stored text unexpanded; only ReadExpandString replaces %name%
    // references, and it expands the default too when the value is missing.
    EXPECT_EQ(ini.ReadString(L"Path", L""), L"%XMLINI_TEST_VAR%\\bin & more");
    EXPECT_EQ(ini.ReadExpandString(L"Path", L""), L"C:\\Tools\\bin & more");
    EXPECT_EQ(ini.ReadExpandString(L"Missing", L"%XMLINI_TEST_VAR%"), L"C:\\Tools");
    SetEnvironmentVariableW(L"XMLINI_TEST_VAR", nullptr);
}

TEST(XMLIniFiles, DatesAndTimesRoundTripInTheUserLocale)
{
    // Fields in SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
    // milliseconds.
    SYSTEMTIME st{2026, 12, 0, 14, 13, 45, 30, 0};
    DATE dateTime = 0, midnight = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &dateTime));
    // The same day with the time zeroed gives its midnight, a whole number of days.
    st.wHour = st.wMinute = st.wSecond = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &midnight));

    TXMLIniFile ini(L"");
    ini.WriteDateTime(L"At", dateTime);
    ini.WriteDateTime(L"Midnight", midnight);
    ini.WriteDate(L"Day", dateTime);
    ini.WriteTime(L"Clock", dateTime);
    EXPECT_EQ(ini.GetNodeType(L"At"), xdtDateTime);
    EXPECT_EQ(ini.GetNodeType(L"Day"), xdtDate);
    EXPECT_EQ(ini.GetNodeType(L"Clock"), xdtTime);
    // A date-time at midnight is written without a time part, so its text has no space, while one
    // with a time has a space before the time.
    EXPECT_EQ(ini.ChildNodeByName(L"Midnight").Text().find(L' '), std::wstring::npos);
    EXPECT_NE(ini.ChildNodeByName(L"At").Text().find(L' '), std::wstring::npos);

    // One second as a fraction of a day, the unit of DATE; the locale text form need not keep
    // fractions of a second.
    const double second = 1.0 / 86400;
    EXPECT_NEAR(ini.ReadDateTime(L"At", 0), dateTime, second);
    EXPECT_NEAR(ini.ReadDateTime(L"Midnight", 0), midnight, second);
    // ReadDate gives the day alone and ReadTime only the fraction after midnight.
    EXPECT_NEAR(ini.ReadDate(L"Day", 0), midnight, second);
    EXPECT_NEAR(ini.ReadTime(L"Clock", 0), dateTime - midnight, second);
    // A missing name returns the default unchanged, while unparsable text raises.
    EXPECT_EQ(ini.ReadDate(L"Missing", 1.5), 1.5);
    ini.WriteString(L"Bad", L"not a date");
    EXPECT_THROW(ini.ReadDate(L"Bad", 0), classlib::Exception);
}

TEST(XMLIniFiles, NamesMatchWithLetterCase)
{
    TXMLIniFile ini(L"");
    // Names match with letter case, so "NAME" and "name" are two separate elements; the same holds
    // for sections below.
    ini.WriteString(L"NAME", L"upper");
    EXPECT_EQ(ini.ReadString(L"name", L"none"), L"none");
    EXPECT_EQ(ini.GetNodeType(L"name"), xdtUnknown);
    ini.WriteString(L"name", L"lower");
    EXPECT_EQ(ini.ReadString(L"NAME", L""), L"upper");
    EXPECT_EQ(ini.ReadString(L"name", L""), L"lower");

    ASSERT_TRUE(ini.OpenNode(L"/Prog.EXE", true));
    EXPECT_FALSE(ini.NodeExists(L"/prog.exe"));
    ASSERT_TRUE(ini.OpenNode(L"/prog.exe", true));
    ini.WriteInteger(L"Count", 1);
    // "/Prog.EXE" is still its own section, and Count was written only in "/prog.exe".
    ASSERT_TRUE(ini.OpenNode(L"/Prog.EXE", false));
    EXPECT_EQ(ini.ReadInteger(L"Count", 0), 0);
}

TEST(XMLIniFiles, CreateNodeTwiceMakesTwoAndValuesUseTheFirst)
{
    TXMLIniFile ini(L"");
    // CreateNode adds a second element even though one with the same name exists.
    ASSERT_TRUE(ini.CreateNode(L"Item"));
    ASSERT_TRUE(ini.CreateNode(L"Item"));
    // GetNodeNames appends to what the vector already holds instead of clearing it.
    std::vector<std::wstring> names{L"kept"};
    ini.GetNodeNames(names);
    EXPECT_EQ(names.front(), L"kept");
    EXPECT_EQ(std::count(names.begin(), names.end(), L"Item"), 2);
    // Layout whitespace appears among the children as "#text" nodes and ChildNodesCount counts
    // them too, so the count equals the names minus "kept".
    EXPECT_NE(std::find(names.begin(), names.end(), L"#text"), names.end());
    EXPECT_EQ(static_cast<int>(names.size()) - 1, ini.ChildNodesCount());

    // A write to a duplicated name goes to the first element; the second stays empty.
    ini.WriteInteger(L"Item", 5);
    int second = -1;
    for (int i = 0, seen = 0; i < ini.ChildNodesCount(); ++i)
        if (ini.ChildNodes(i).NodeName() == L"Item" && ++seen == 2)
            second = i;
    ASSERT_GE(second, 0);
    EXPECT_EQ(ini.ChildNodes(second).Text(), L"");

    // DeleteNode removes the first match; what remains is the second, made without a Type, so it
    // reads "" and its type is unknown.
    EXPECT_TRUE(ini.DeleteNode(L"Item"));
    EXPECT_EQ(ini.ReadString(L"Item", L"dflt"), L"");     // the second, never written
    EXPECT_EQ(ini.GetNodeType(L"Item"), xdtUnknown);
    // The third call finds no Item left and still returns true: deleting a missing name counts as
    // success.
    EXPECT_TRUE(ini.DeleteNode(L"Item"));
    EXPECT_TRUE(ini.DeleteNode(L"Item"));
    EXPECT_FALSE(ini.NodeExists(L"Item"));
}

TEST(XMLIniFiles, ChildAccessRaisesForMissingNamesAndBadIndexes)
{
    TXMLIniFile ini(L"");
    // The root of a new document has no children, so lookup by name and index 0 raise instead of
    // returning an empty node.
    EXPECT_FALSE(ini.HasChildNodes());
    EXPECT_EQ(ini.ChildNodesCount(), 0);
    EXPECT_THROW(ini.ChildNodeByName(L"x"), classlib::Exception);
    EXPECT_THROW(ini.ChildNodes(0), classlib::Exception);
    ini.WriteInteger(L"x", 1);
    EXPECT_TRUE(ini.HasChildNodes());
    // A value element has children because its text is a child node.
    EXPECT_TRUE(ini.HasChildNodes(ini.ChildNodeByName(L"x")));
    // Valid indexes run from 0 to ChildNodesCount() - 1; indexes past either end raise.
    EXPECT_THROW(ini.ChildNodes(ini.ChildNodesCount()), classlib::Exception);
    EXPECT_THROW(ini.ChildNodes(-1), classlib::Exception);
}

TEST(XMLIniFiles, SectionReadOrWrittenAsValueRaises)
{
    TXMLIniFile ini(L"");
    ASSERT_TRUE(ini.OpenNode(L"/sec/inner", true));
    ASSERT_TRUE(ini.OpenNode(L"/", false));
    // An element holding child elements is a section, not a value: reading or writing it as a
    // string raises, and the failed write leaves its contents in place.
    EXPECT_THROW(ini.ReadString(L"sec", L""), classlib::Exception);
    EXPECT_THROW(ini.WriteString(L"sec", L"x"), classlib::Exception);
    EXPECT_TRUE(ini.NodeExists(L"/sec/inner"));
}

TEST(XMLIniFiles, NodeTypeIsUnknownWithoutAUsableTypeNumber)
{
    TXMLIniFile ini(L"");
    ASSERT_TRUE(ini.CreateNode(L"NoType"));
    // Only numbers of named value types map to a type; out of range, negative, zero, text and
    // empty all give xdtUnknown, while 11 and 7 map to their types.
    struct Case { const wchar_t* type; TXMLNodeType expected; } cases[] = {
        {L"abc", xdtUnknown}, {L"42", xdtUnknown}, {L"-1", xdtUnknown}, {L"", xdtUnknown},
        {L"11", xdtTime}, {L"0", xdtUnknown}, {L"7", xdtFloat},
    };
    for (const Case& c : cases) {
        ini.ChildNodeByName(L"NoType").SetAttribute(L"Type", c.type);
        EXPECT_EQ(ini.GetNodeType(L"NoType"), c.expected) << test::WideToUtf8(c.type);
    }
    // A missing element has unknown type rather than raising.
    EXPECT_EQ(ini.GetNodeType(L"Missing"), xdtUnknown);
}

TEST(XMLIniFiles, InvalidNamesRaiseClearlyAndLeaveTheFileAlone)
{
    test::TempDir dir;
    const std::wstring path = dir / L"ExeCmd.xml";
    { TXMLIniFile ini(path); }
    const std::string before = test::ReadBytes(path);
    // Each name is rejected: it starts with a digit, holds a space, parentheses, an ampersand, a
    // colon or angle brackets, or is empty.
    const wchar_t* names[] = {L"7z.exe", L"my prog.exe", L"a(1).exe", L"R&D.exe", L"a:b", L"", L"<x>"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(test::WideToUtf8(name));
        TXMLIniFile ini(path);
        try {
            // The bad name sits in the middle of the path, so nothing may be made before it is
            // checked: afterwards "/ok" does not exist and the path is still "/".
            ini.OpenNode(L"/ok/" + std::wstring(name) + L"/deeper", true);
            ADD_FAILURE() << "OpenNode made an invalid name";
        } catch (const classlib::Exception& e) {
            EXPECT_NE(e.Message().find(L"XML"), std::wstring::npos);
        }
        EXPECT_FALSE(ini.NodeExists(L"/ok"));
        EXPECT_EQ(ini.CurrentLocationPath(), L"/");
        // Writing raises, CreateNode reports false instead, and reading returns the default; none
        // leaves a child behind.
        EXPECT_THROW(ini.WriteInteger(name, 1), classlib::Exception);
        EXPECT_FALSE(ini.CreateNode(name));
        EXPECT_EQ(ini.ReadString(name, L"dflt"), L"dflt");
        EXPECT_EQ(ini.ChildNodesCount(), 0);
        // With nothing changed UpdateFile leaves the file byte for byte, and a fresh load still
        // succeeds.
        ini.UpdateFile();
    }
    EXPECT_EQ(test::ReadBytes(path), before);
    EXPECT_NO_THROW(TXMLIniFile{path});
}

TEST(XMLIniFiles, UpdateFileAfterReadsWritesNothing)
{
    test::TempDir dir;
    const std::wstring path = dir / L"ExeCmd.xml";
    {
        TXMLIniFile ini(path);
        ASSERT_TRUE(ini.OpenNode(L"/prog.exe", true));
        ini.WriteInteger(L"Count", 1);
        ini.WriteString(L"Option0", L"-x");
        ini.WriteBinaryData(L"Data", {1, 2, 3});
        ini.UpdateFile();
    }
    const std::string bytes = test::ReadBytes(path);
    // The write time catches a rewrite even when the bytes come out identical.
    const FILETIME time = test::LastWriteTime(path);
    {
        TXMLIniFile ini(path);
        // Opening an existing path with create set to true only opens it.
        ASSERT_TRUE(ini.OpenNode(L"/prog.exe", true));     // exists: nothing made
        EXPECT_EQ(ini.ReadInteger(L"Count", 0), 1);
        EXPECT_EQ(ini.ReadString(L"Option0", L""), L"-x");
        EXPECT_EQ(ini.ReadString(L"Option9", L""), L"");
        TBytes data;
        ini.ReadBinaryData(L"Data", data);
        EXPECT_EQ(ini.GetNodeType(L"Count"), xdtInteger);
        EXPECT_FALSE(ini.NodeExists(L"/other.exe"));
        EXPECT_FALSE(ini.OpenNode(L"/other.exe", false));
        std::vector<std::wstring> names;
        ini.GetNodeNames(names);
        // Deleting a missing name reports true and changes nothing.
        EXPECT_EQ(ini.DeleteNode(L"Missing"), true);
        ini.UpdateFile();
    }
    EXPECT_EQ(test::ReadBytes(path), bytes);
    // Neither the bytes nor the write time change, so no call above marked the document modified.
    EXPECT_TRUE(SameTime(test::LastWriteTime(path), time));

    // And a write does reach the file, so the check above means something.
    {
        TXMLIniFile ini(path);
        ini.WriteInteger(L"Count", 2);
        ini.UpdateFile();
    }
    EXPECT_FALSE(SameTime(test::LastWriteTime(path), time));
}

TEST(XMLIniFiles, DestroyWithoutUpdateFileLosesTheChanges)
{
    test::TempDir dir;
    const std::wstring path = dir / L"ExeCmd.xml";
    { TXMLIniFile ini(path); }
    const std::string before = test::ReadBytes(path);
    {
        TXMLIniFile ini(path);
        ini.WriteInteger(L"Count", 3);
    }
    EXPECT_EQ(test::ReadBytes(path), before);
}

TEST(XMLIniFiles, CorruptOrTruncatedFilesRaiseAFileErrorAndStayAsTheyWere)
{
    test::TempDir dir;
    const std::string good = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n\t<a Type=\"9\">1</a>\n</root>\n";
    // Cases: empty, cut half way, declaration only, mismatched tags, plain text, raw bytes, and
    // two top-level elements.
    const std::string cases[] = {
        "",
        good.substr(0, good.size() / 2),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n",
        "<root><a></root>",
        "plain text",
        std::string("\x00\x01\xFF\xFE garbage", 12),
        "<root/><second/>",
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::wstring path = dir / (L"bad" + std::to_wstring(i) + L".xml");
        ASSERT_TRUE(test::WriteBytes(path, cases[i]));
        // Loading raises EFileError whose message contains the path, and the file is left exactly
        // as written.
        try {
            TXMLIniFile ini(path);
            ADD_FAILURE() << "a broken file was accepted";
        } catch (const classlib::EFileError& e) {
            EXPECT_NE(e.Message().find(path), std::wstring::npos);
        }
        EXPECT_EQ(test::ReadBytes(path), cases[i]);
    }
}

TEST(XMLIniFiles, NewFileInAMissingFolderRaisesAFileError)
{
    test::TempDir dir;
    // The subfolder does not exist, so writing the new file fails while the object is built.
    EXPECT_THROW(TXMLIniFile{dir / L"missing\\ExeCmd.xml"}, classlib::EFileError);
}

TEST(XMLIniFiles, ReadOnlyFileIsNotReplacedAndTheSaveFails)
{
    test::TempDir dir;
    const std::wstring path = dir / L"ExeCmd.xml";
    { TXMLIniFile ini(path); }
    const std::string before = test::ReadBytes(path);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        TXMLIniFile ini(path);
        ini.WriteInteger(L"Count", 1);
        // UpdateFile raises EFileError instead of replacing the read-only file, and the bytes stay
        // as before.
        EXPECT_THROW(ini.UpdateFile(), classlib::EFileError);
    }
    // The read-only flag is cleared again before the temporary folder is removed.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(test::ReadBytes(path), before);
}

} // namespace
