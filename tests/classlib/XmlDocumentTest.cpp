// The XML document over MSXML: names it refuses, the changed flag, the
// indentation it inserts, single-text-node rules, and whole-file load and save.
#include "classlib/XmlDocument.h"

#include "classlib/Exception.h"
#include "../common/DomLayout.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using classlib::XmlDocument;
using classlib::XmlNode;

using domtest::AsTheDomKeepsIt;
using domtest::Layout;
using domtest::WithoutCr;

// The table covers both sides of the rule: letters beyond ASCII and a character above the Basic
// Multilingual Plane (a surrogate pair in a 16-bit wchar_t) are accepted. Refused are an empty
// name, a leading digit, hyphen or dot, a space or tab, punctuation such as '(', '&', ':' and '/',
// and a lone high or lone low surrogate.
TEST(XmlDocument, ValidNamesFollowTheXmlNameRuleWithoutColon)
{
    struct Case { const wchar_t* name; bool valid; } cases[] = {
        {L"root", true}, {L"notepad.exe", true}, {L"_x-1.2", true}, {L"メモ帳.exe", true},
        {L"Ärger", true}, {L"\U00010000x", true},
        {L"", false}, {L"7z.exe", false}, {L"my prog.exe", false}, {L"a(b)", false},
        {L"a&b", false}, {L"a:b", false}, {L"-x", false}, {L".x", false}, {L"a/b", false},
        {L"a\tb", false}, {L"x\xD800", false}, {L"\xDC00x", false},
    };
    // The name is put into the failure message as UTF-8, so a failing case shows which name it
    // was.
    for (const Case& c : cases)
        EXPECT_EQ(classlib::IsValidXmlName(c.name), c.valid) << test::WideToUtf8(c.name);
}

TEST(XmlDocument, InsertedElementsAreIndentedOneStepDeeperThanTheirParent)
{
    XmlDocument doc;
    // Auto indent inserts this indent text, one copy per level of depth.
    doc.SetIndent(L"\t");
    doc.SetAutoIndent(true);
    XmlNode root = doc.CreateDocumentElement(L"root");
    XmlNode a = root.AddChild(L"a");
    a.AddChild(L"x").SetText(L"1");
    a.AddChild(L"y");
    root.AddChild(L"b");
    // Each element sits one indent step below its parent, and a parent with element children
    // closes on its own line at its own depth. The text-only x keeps its text inline, and the
    // childless y and b stay as an empty open and close pair. The expected string is passed
    // through AsTheDomKeepsIt before the comparison.
    EXPECT_EQ(Layout(root),
              AsTheDomKeepsIt(L"<root>\r\n\t<a>\r\n\t\t<x>1</x>\r\n\t\t<y></y>\r\n\t</a>\r\n\t<b></b>\r\n</root>"));
}

TEST(XmlDocument, WithoutAutoIndentNothingButTheElementIsAdded)
{
    XmlDocument doc;
    XmlNode root = doc.CreateDocumentElement(L"root");
    root.AddChild(L"a");
    // With the default settings no whitespace text is inserted, so the child follows the open tag
    // directly.
    EXPECT_EQ(Layout(root), L"<root><a></a></root>");
}

TEST(XmlDocument, ChangedFlagFollowsChangesLoadsAndSaves)
{
    test::TempDir dir;
    XmlDocument doc;
    // A fresh document counts as unchanged, and creating its document element is its first change.
    EXPECT_FALSE(doc.Modified());
    XmlNode root = doc.CreateDocumentElement(L"root");
    EXPECT_TRUE(doc.Modified());
    doc.SetFileName(dir / L"f.xml");
    // Save writes to the file name set just before it and clears the flag.
    doc.Save();
    EXPECT_FALSE(doc.Modified());

    // Reads leave it alone, every kind of change sets it.
    root.FindElement(L"a");
    root.Attribute(L"Type");
    root.Text();
    root.RemoveElement(L"missing");
    EXPECT_FALSE(doc.Modified());
    XmlNode a = root.AddChild(L"a");
    // Saving between the steps resets the flag, so each later check sees only the one change made
    // since.
    doc.Save();
    a.SetText(L"v");
    EXPECT_TRUE(doc.Modified());
    doc.Save();
    a.SetAttribute(L"Type", L"10");
    EXPECT_TRUE(doc.Modified());
    doc.Save();
    // RemoveElement returns true when it found and removed the child, and the removal counts as a
    // change.
    EXPECT_TRUE(root.RemoveElement(L"a"));
    EXPECT_TRUE(doc.Modified());

    // Load replaces the document with the last save, which still holds a with text v because the
    // removal was never saved. Load also clears the flag.
    doc.Load();
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.DocumentElement().FindElement(L"a").Text(), L"v");
}

TEST(XmlDocument, TextBelongsToElementsWithOneTextNodeOrNone)
{
    XmlDocument doc;
    XmlNode root = doc.CreateDocumentElement(L"root");
    XmlNode value = root.AddChild(L"value");
    // An element with no child at all reads as empty text.
    EXPECT_EQ(value.Text(), L"");
    value.SetText(L"first");
    // The second SetText replaces the single text node instead of adding one, so the child count
    // stays 1.
    value.SetText(L"second");
    EXPECT_EQ(value.ChildCount(), 1);
    EXPECT_EQ(value.Text(), L"second");
    // A missing attribute reads as an empty string, not as an error.
    EXPECT_EQ(value.Attribute(L"Type"), L"");

    XmlNode section = root.AddChild(L"section");
    section.AddChild(L"inner");
    // Once an element has an element child, reading or setting its text throws, and the failed
    // SetText leaves that child in place.
    EXPECT_THROW(section.Text(), classlib::Exception);
    EXPECT_THROW(section.SetText(L"x"), classlib::Exception);
    EXPECT_EQ(section.FindElement(L"inner").NodeName(), L"inner");
}

TEST(XmlDocument, MissingChildrenAndBadNamesRaiseClearErrors)
{
    XmlDocument doc;
    XmlNode root = doc.CreateDocumentElement(L"root");
    root.AddChild(L"a");
    // ElementByName compares case-sensitively and throws when no child matches, while FindElement
    // returned without throwing for a missing name in the changed-flag test.
    EXPECT_THROW(root.ElementByName(L"A"), classlib::Exception);
    // Indices start at 0, so with one child both 1 and -1 are out of range.
    EXPECT_THROW(root.Child(1), classlib::Exception);
    EXPECT_THROW(root.Child(-1), classlib::Exception);
    // Names that IsValidXmlName refuses are refused here too, and nothing is added, so the count
    // is still 1.
    EXPECT_THROW(root.AddChild(L"1a"), classlib::Exception);
    EXPECT_THROW(root.AddChild(L""), classlib::Exception);
    // A default-constructed XmlNode is null, and asking it for its name throws.
    EXPECT_THROW(XmlNode().NodeName(), classlib::Exception);
    EXPECT_EQ(root.ChildCount(), 1);
    EXPECT_FALSE(doc.DocumentElement().IsNull());
}

TEST(XmlDocument, SavesAndLoadsInFoldersWithUrlCharactersAndLeavesNoTemporaryFile)
{
    test::TempDir dir;
    // The folder name holds '#' and '%20', which carry meaning in a URL, and the file name is
    // Japanese. The round trip checks that such a path is saved to and loaded from as written.
    const std::wstring folder = dir / L"a#b%20c";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring path = folder + L"\\設定.xml";
    {
        XmlDocument doc;
        doc.SetDeclaration(L"1.0", L"utf-8");
        // The text holds an ampersand and angle brackets, which must come back unchanged after the
        // save and load.
        doc.CreateDocumentElement(L"root").AddChild(L"値").SetText(L"日本語 & <x>");
        doc.SetFileName(path);
        doc.Save();
    }
    XmlDocument again;
    again.SetFileName(path);
    again.Load();
    EXPECT_EQ(again.Version(), L"1.0");
    EXPECT_EQ(again.Encoding(), L"utf-8");
    EXPECT_EQ(again.DocumentElement().FindElement(L"値").Text(), L"日本語 & <x>");

    WIN32_FIND_DATAW found;
    // Listing the folder checks that the save left only the target file, with no temporary file
    // beside it.
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> names;
    do {
        // This skips the "." and ".." entries.
        if (found.cFileName[0] != L'.')
            names.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_EQ(names, std::vector<std::wstring>{L"設定.xml"});
}

TEST(XmlDocument, FailedLoadRaisesFileErrorAndKeepsTheDocument)
{
    test::TempDir dir;
    // Unclosed elements make this file malformed.
    ASSERT_TRUE(test::WriteBytes(dir / L"bad.xml", "<root><a>"));
    XmlDocument doc;
    doc.CreateDocumentElement(L"kept");
    doc.SetFileName(dir / L"bad.xml");
    // A parse failure raises EFileError, and the document built before the load stays as it was.
    EXPECT_THROW(doc.Load(), classlib::EFileError);
    EXPECT_EQ(doc.DocumentElement().NodeName(), L"kept");
    doc.SetFileName(dir / L"missing.xml");
    // A file that does not exist raises the same error type.
    EXPECT_THROW(doc.Load(), classlib::EFileError);
}

TEST(XmlDocument, SaveIntoAMissingFolderRaisesFileError)
{
    test::TempDir dir;
    XmlDocument doc;
    doc.CreateDocumentElement(L"root");
    doc.SetFileName(dir / L"no\\such\\folder.xml");
    // A failed save leaves the changed flag set.
    EXPECT_THROW(doc.Save(), classlib::EFileError);
    EXPECT_TRUE(doc.Modified());
}

TEST(XmlDocument, WhitespaceOfValuesAndLayoutSurvivesSaveAndLoad)
{
    test::TempDir dir;
    const std::wstring path = dir / L"ws.xml";
    {
        XmlDocument doc;
        doc.SetIndent(L"\t");
        doc.SetAutoIndent(true);
        doc.SetDeclaration(L"1.0", L"utf-8");
        XmlNode root = doc.CreateDocumentElement(L"root");
        // Text made only of spaces, and text with leading and trailing spaces, must survive the
        // save and load untrimmed, even with auto indent on.
        root.AddChild(L"blank").SetText(L"   ");
        root.AddChild(L"padded").SetText(L"  x  ");
        doc.SetFileName(path);
        doc.Save();
    }
    XmlDocument again;
    again.SetFileName(path);
    again.Load();
    XmlNode root = again.DocumentElement();
    EXPECT_EQ(root.FindElement(L"blank").Text(), L"   ");
    EXPECT_EQ(root.FindElement(L"padded").Text(), L"  x  ");
    // Line ends inside text come back as LF after a load, on every system.
    EXPECT_EQ(WithoutCr(Layout(root)), L"<root>\n\t<blank>   </blank>\n\t<padded>  x  </padded>\n</root>");
}

} // namespace
