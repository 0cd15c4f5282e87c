// Opening a file is all or nothing: when the list of the file's entries
// cannot be built, the editor goes on with the document it had (its name,
// entries and run options, and the list and controls that show them) and
// tells the user; a save then writes that document back, not a mix.
#include "DocumentFixture.h"

#include "kovrin/document/EntryIcon.h"

#include <stdexcept>
#include <utility>

namespace {

using namespace editortest;

using RowIconReader = HICON (*)(const ME::BatchEntry&);
RowIconReader RealRowIcon = nullptr;

HICON FailingOnBoom(const ME::BatchEntry& entry)
{
    if (entry.Title == L"boom")
        throw std::runtime_error("the row's icon cannot be read");
    return RealRowIcon(entry);
}

// While it lives, the row icons are read as the editor reads them, but fail
// for an entry titled "boom", as a fault inside the icon calls or a full
// image list would.
class FailingRowIcons {
public:
    FailingRowIcons() { RealRowIcon = std::exchange(EntryIcon::ReadRowIcon, FailingOnBoom); }
    ~FailingRowIcons() { EntryIcon::ReadRowIcon = RealRowIcon; }
    FailingRowIcons(const FailingRowIcons&) = delete;
    FailingRowIcons& operator=(const FailingRowIcons&) = delete;
};

std::wstring WriteWithSpeed(const std::wstring& path, const std::vector<std::wstring>& titles, int speed)
{
    ME::BatchDocument doc;
    doc.BatchFileName = path;
    doc.EntryCount = static_cast<int>(titles.size());
    for (int n = 1; n <= doc.EntryCount; ++n)
        doc.Entry(n) = ProbeEntry(titles[static_cast<size_t>(n - 1)]);
    doc.RunOptions.Speed = speed;
    ME::WriteBatchFile(doc);
    return path;
}

TEST_F(EditorDocument, AFileWhoseListCannotBeBuiltLeavesThePreviousDocumentWholeAndTellsTheUser)
{
    const std::wstring a = WriteWithSpeed(temp / L"a.kovrin", {L"a1", L"a2"}, 700);
    const std::wstring b = WriteWithSpeed(temp / L"b.kovrin", {L"boom", L"b2"}, 500);
    const std::string bBefore = test::ReadBytes(b);
    OpenNamed(a);
    ASSERT_EQ(form->UDSpeed.Position(), 700);

    {
        FailingRowIcons failing;
        test::BoxAnswerer errors(L"エラー", IDOK);
        FileDialogAnswerer dialogs({b});
        CtrlKey('O');
        ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() > 0; }, 20000)) << "no error box came";
        EXPECT_EQ(dialogs.Count(), 1u);
    }
    EXPECT_EQ(ME::Document.BatchFileName, a) << "the document keeps its name";
    EXPECT_EQ(form->Caption(), L"Kovrin - " + a);
    EXPECT_EQ(DocTitles(), (std::vector<std::wstring>{L"a1", L"a2"}));
    EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"a1", L"a2"}));
    EXPECT_EQ(ME::Document.RunOptions.Speed, 700);
    EXPECT_EQ(form->UDSpeed.Position(), 700) << "the control shows the document's speed";
    EXPECT_FALSE(form->FModify);

    CtrlKey('S');
    test::PumpPending();
    ME::BatchDocument reread;
    reread.BatchFileName = a;
    ME::LoadBatchFile(reread, {});
    EXPECT_EQ(reread.RunOptions.Speed, 700) << "the save writes the document it kept";
    EXPECT_EQ(TitlesIn(a), (std::vector<std::wstring>{L"a1", L"a2"}));
    EXPECT_TRUE(test::ReadBytes(b) == bBefore) << "the file that failed is untouched";

    // The same file opens whole once its icons can be read.
    FileDialogAnswerer dialogs({b});
    CtrlKey('O');
    test::PumpPending();
    EXPECT_EQ(ME::Document.BatchFileName, b);
    EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"boom", L"b2"}));
    EXPECT_EQ(form->UDSpeed.Position(), 500);
}

// When the document it had cannot be shown again either, the editor goes on
// with a new unnamed document: a save asks for a name and writes neither file.
TEST_F(EditorDocument, WhenThePreviousDocumentCannotBeShownAgainEitherTheEditorGoesOnUnnamed)
{
    const std::wstring a = WriteWithSpeed(temp / L"a.kovrin", {L"boom", L"a2"}, 700);
    const std::wstring b = WriteWithSpeed(temp / L"b.kovrin", {L"boom", L"b2"}, 500);
    const std::string aBefore = test::ReadBytes(a), bBefore = test::ReadBytes(b);
    OpenNamed(a);
    {
        FailingRowIcons failing;
        test::BoxAnswerer errors(L"エラー", IDOK);
        FileDialogAnswerer dialogs({b});
        CtrlKey('O');
        ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() > 0; }, 20000)) << "no error box came";
    }
    EXPECT_TRUE(ME::Document.BatchFileName.empty());
    EXPECT_EQ(form->Caption(), L"Kovrin");
    EXPECT_EQ(ME::Document.EntryCount, 0);
    EXPECT_EQ(form->ExeList.Count(), 0);
    EXPECT_EQ(form->UDSpeed.Position(), 300);
    EXPECT_TRUE(test::ReadBytes(a) == aBefore && test::ReadBytes(b) == bBefore) << "both files are untouched";
}

} // namespace
