// Opening a file is all or nothing: when the list of the file's entries
// cannot be built, the editor goes on with the document it had (its name,
// entries and run options, and the list and controls that show them) and
// tells the user; a save then writes that document back, not a mix.
#include "DocumentFixture.h"

#include "classlib/Exception.h"
#include "kovrin/document/EntryIcon.h"

#include <functional>
#include <memory>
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

// The list's pictures as the editor fills them, but failing `failures`
// calls in a row from call `firstFailure` on (counted from 1), each with a
// text of its own: a fault of the image list itself, which fails for a list
// of no entry too. So the build of the file, the previous document shown
// again and the new document after it can fail one after another.
std::function<void(classlib::ImageList&, const ME::BatchDocument&)> FailingPictures(int firstFailure, int failures)
{
    auto calls = std::make_shared<int>(0);
    return [=](classlib::ImageList& images, const ME::BatchDocument& doc) {
        const int call = ++*calls;
        if (call >= firstFailure && call < firstFailure + failures)
            throw classlib::Exception(L"一覧を作れません（" + std::to_wstring(call - firstFailure + 1) + L"回目）");
        EntryIcon::FillListPictures(images, doc);
    };
}

const std::wstring FirstFailure = L"一覧を作れません（1回目）";

// Whichever way the way back ends (the previous document shown again, a new
// document instead, or that failing too), the user reads the build's own
// error in one box, the caption shows the document the editor holds, the
// last folder is the one before, and the editor goes on working.
TEST_F(EditorDocument, AListThatCannotBeBuiltIsToldByItsOwnErrorHoweverTheWayBackEnds)
{
    enum class Road { Open, StartUp };
    enum class Back { PreviousShown, NewDocument, NothingBuilds };
    const int AllCalls = 1000;
    struct Case {
        const char* name;
        Road road;
        int failures;   // calls failing in a row from the file's build on
        Back back;
    } cases[] = {
        {"open, the previous document shown again", Road::Open, 1, Back::PreviousShown},
        {"open, a new document instead", Road::Open, 2, Back::NewDocument},
        {"open, no list builds any more", Road::Open, AllCalls, Back::NothingBuilds},
        {"start-up, a new document", Road::StartUp, 1, Back::NewDocument},
        {"start-up, no list builds any more", Road::StartUp, AllCalls, Back::NothingBuilds},
    };
    CreateDirectoryW((temp / L"other").c_str(), nullptr);
    const std::wstring a = WriteWithSpeed(temp / L"a.kovrin", {L"a1", L"a2"}, 700);
    const std::wstring b = WriteWithSpeed(temp / L"other\\b.kovrin", {L"b1", L"b2"}, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::BoxAnswerer errors(L"エラー", IDOK);
        std::wstring lastDir;
        if (c.road == Road::Open) {
            OpenNext(a);
            lastDir = ME::LastDir;
            ASSERT_FALSE(lastDir.empty());
            form->FillListPictures = FailingPictures(1, c.failures);
            FileDialogAnswerer dialogs({b});
            CtrlKey('O');
            ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() > 0; }, 20000)) << "no error box came";
        } else {
            form.reset();
            ME::Document = ME::BatchDocument{};
            ME::Document.BatchFileName = b;
            form = std::make_unique<KovrinConfig::TKovrinConfigForm>();
            lastDir = ME::LastDir;
            // The first showing builds the empty list before it loads the file.
            form->FillListPictures = FailingPictures(2, c.failures);
            form->Show();
            ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() > 0; }, 20000)) << "no error box came";
        }
        test::PumpPending();
        EXPECT_EQ(errors.Texts(), std::vector<std::wstring>{FirstFailure}) << "one box, with the build's own error";
        if (c.back == Back::PreviousShown) {
            EXPECT_EQ(ME::Document.BatchFileName, a);
            EXPECT_EQ(form->Caption(), L"Kovrin - " + a);
            EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"a1", L"a2"}));
        } else {
            EXPECT_EQ(ME::Document.BatchFileName, L"") << "a save asks for a name";
            EXPECT_EQ(form->Caption(), L"Kovrin");
            EXPECT_EQ(ME::Document.EntryCount, 0);
            EXPECT_EQ(RowTitles(), std::vector<std::wstring>{});
        }
        EXPECT_EQ(ME::LastDir, lastDir) << "the last folder is the one before";
        EXPECT_FALSE(form->FModify);

        // Once lists can be built again, the file opens whole.
        form->FillListPictures = nullptr;
        FileDialogAnswerer dialogs({b});
        CtrlKey('O');
        test::PumpPending();
        EXPECT_EQ(ME::Document.BatchFileName, b);
        EXPECT_EQ(form->Caption(), L"Kovrin - " + b);
        EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"b1", L"b2"}));
        EXPECT_EQ(errors.Count(), 1u);
    }
}

} // namespace
