// The editor's list: the row texts of an entry, the columns, and a rebuild
// from the document with icons and check boxes; every row shows its own
// entry's picture, also around programs without icons and damaged icon files.
#include "DocumentFixture.h"
#include "EditorFiles.h"

#include "common/Wow64.h"
#include "classlib/ModalResult.h"
#include "kovrin/editor/EntryBuffer.h"
#include "kovrin/document/EntryIcon.h"
#include "support/IconImages.h"

#include <commctrl.h>

#include <deque>

namespace {

using namespace editortest;
using KovrinConfig::EntryColumnTexts;

TEST(EntryColumns, TextsOfEveryColumnRunTogetherAsTheUserReadsThem)
{
    ME::BatchEntry asked;
    asked.Command = L"C:\\p.exe";
    asked.Option = L"";
    asked.InputOption = true;
    asked.WindowStyle = 3;
    asked.X = 10;
    asked.Y = 20;
    asked.StartWait = true;
    asked.StartWaitSW = true;
    asked.WaitTime = 5;
    asked.WaitExec = false;
    asked.WExec = true;
    asked.Window = false;
    asked.EndWait = true;
    asked.Priority = 3;
    EXPECT_EQ(EntryColumnTexts(asked),
              (std::vector<std::wstring>{L"C:\\p.exe", L" [起動時にオプションを入力する]",
                                         L"指定 (左:10,上:20,横:0,縦:0)",
                                         L"する   [5秒後に起動しない] (二重起動禁止) (表示待ちしない)", L"する",
                                         L"通常以下"}));

    ME::BatchEntry plain;
    plain.Option = L"/x";
    plain.WExec = false;
    plain.Window = true;
    plain.StartWaitSW = true;   // without StartWait the countdown is not shown
    EXPECT_EQ(EntryColumnTexts(plain)[1], L"/x");
    EXPECT_EQ(EntryColumnTexts(plain)[3], L"しない (二重起動許可) (表示待ちする)");
    EXPECT_EQ(EntryColumnTexts(plain)[4], L"しない");

    ME::BatchEntry counted;
    counted.StartWait = true;
    counted.StartWaitSW = true;
    counted.WaitTime = 12;
    counted.WaitExec = true;
    EXPECT_EQ(EntryColumnTexts(counted)[3], L"する   [12秒後に起動する] (二重起動許可) (表示待ちしない)");
    counted.StartWaitSW = false;
    EXPECT_EQ(EntryColumnTexts(counted)[3], L"する (二重起動許可) (表示待ちしない)");
}

TEST(EntryColumns, WindowSizeAndPriorityHaveATextForEveryStoredValue)
{
    struct Case { int value; const wchar_t* size; const wchar_t* priority; } cases[] = {
        {0, L"通常", L"通常"},
        {1, L"最小化", L"低"},
        {2, L"最大化", L"高"},
        {3, L"指定 (左:0,上:0,横:0,縦:0)", L"通常以下"},
        {4, L"不明 (4)", L"通常以上"},
        {5, L"不明 (5)", L"不明 (5)"},
        {-1, L"不明 (-1)", L"不明 (-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ME::BatchEntry e;
        e.WindowStyle = c.value;
        e.Priority = c.value;
        EXPECT_EQ(EntryColumnTexts(e)[2], c.size);
        EXPECT_EQ(EntryColumnTexts(e)[5], c.priority);
    }
}

TEST_F(EditorForm, TheListHasItsSevenColumnsAndOneRowPerEntryWithItsBoxAndIcon)
{
    ME::BatchEntry off = ProbeEntry(L"off");
    off.Enabled = false;
    Show({ProbeEntry(L"one"), off, MissingEntry(L"gone", temp.Path())});
    std::vector<std::wstring> captions;
    for (int c = 0; c < form->ExeList.ColumnCount(); ++c)
        captions.push_back(form->ExeList.ColumnCaption(c));
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"タイトル", L"プログラム", L"オプション", L"ウィンドウサイズ",
                                                   L"起動確認", L"終了待ち", L"優先度"}));
    ASSERT_EQ(RowTitles(), (std::vector<std::wstring>{L"one", L"off", L"gone"}));
    EXPECT_TRUE(form->ExeList.Checked(0));
    EXPECT_FALSE(form->ExeList.Checked(1));
    EXPECT_FALSE(form->ExeList.Checked(2));
    EXPECT_EQ(form->ILExeList.Count(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(form->ExeList.ItemImage(r), r);
    EXPECT_EQ(form->ExeList.ItemText(0, 1), test::BinPath(L"probe.exe"));
    EXPECT_EQ(form->ExeList.SelCount(), 0) << "no row is selected after a rebuild";
    EXPECT_FALSE(form->FModify) << "showing a document is no change";
}

TEST_F(EditorForm, TheListsMenuAndTheAdministratorItemsShowPictures)
{
    Show({ProbeEntry(L"one")});
    struct Case { classlib::MenuItem* item; bool picture; } cases[] = {
        {&form->PPAdd, true}, {&form->PPEdit, true}, {&form->PPCopy, true}, {&form->PPNon1, false},
        {&form->PPDel, true}, {&form->N4, false}, {&form->PPUp, true}, {&form->PPDown, true},
        {&form->MNKovrin, true}, {&form->MNStartUpAll, true}, {&form->MNStartUpAllSC, true},
        {&form->MNStartUp, false}, {&form->MNStartUpSC, false}, {&form->MNNew, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item->HasBitmap(), c.picture) << test::WideToUtf8(c.item->Caption());
}

// Row r's picture as the list draws it.
std::vector<COLORREF> RowPixels(const KovrinConfig::TKovrinConfigForm& f, int r)
{
    HIMAGELIST images = ListView_GetImageList(f.ExeList.Handle(), LVSIL_SMALL);
    const COLORREF background = ImageList_GetBkColor(images);
    const int image = f.ExeList.ItemImage(r);
    return test::PicturePixels([&](HDC dc) { ImageList_Draw(images, image, dc, 0, 0, ILD_NORMAL); }, background);
}

// Each row's picture must be far nearer the picture its own entry stands for
// than that of any other row.
void ExpectEachRowShows(const KovrinConfig::TKovrinConfigForm& f, const std::vector<HICON>& expected)
{
    ASSERT_EQ(f.ExeList.Count(), static_cast<int>(expected.size()));
    ASSERT_EQ(f.ILExeList.Count(), static_cast<int>(expected.size())) << "one picture per row";
    HIMAGELIST images = ListView_GetImageList(f.ExeList.Handle(), LVSIL_SMALL);
    const COLORREF background = ImageList_GetBkColor(images);
    std::vector<std::vector<COLORREF>> wanted;
    for (HICON icon : expected)
        wanted.push_back(test::IconPixels(icon, background));
    for (size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const std::vector<COLORREF> shown = RowPixels(f, static_cast<int>(r));
        const long own = test::PictureDistance(shown, wanted[r]);
        for (size_t j = 0; j < expected.size(); ++j) {
            if (test::PictureDistance(wanted[j], wanted[r]) == 0)
                continue;   // the same picture stands for both
            EXPECT_LT(own * 4, test::PictureDistance(shown, wanted[j])) << "row " << r << " looks like row " << j;
        }
    }
}

ME::BatchEntry WithIconFile(const std::wstring& title, const std::wstring& iconFile)
{
    ME::BatchEntry e = ProbeEntry(title);
    e.IconFile = iconFile;
    return e;
}

TEST_F(EditorForm, ARowWhoseProgramHasNoIconTakesItsTypesIconAndTheRowsAfterItKeepTheirOwn)
{
    const std::wstring red = temp / L"red.ico", green = temp / L"green.ico", blue = temp / L"blue.ico";
    ASSERT_TRUE(test::WriteBytes(red, test::OneColourIconFile(0xE0, 0x10, 0x10)));
    ASSERT_TRUE(test::WriteBytes(green, test::OneColourIconFile(0x10, 0xE0, 0x10)));
    ASSERT_TRUE(test::WriteBytes(blue, test::OneColourIconFile(0x10, 0x10, 0xE0)));
    // Dozary has no icon of its own, and its icon file is itself.
    ME::BatchEntry noIcon = ProbeEntry(L"no icon");
    noIcon.Command = noIcon.IconFile = test::BinPath(L"dozary.exe");
    Show({WithIconFile(L"red", red), noIcon, WithIconFile(L"green", green), MissingEntry(L"gone", temp.Path()),
          WithIconFile(L"blue", blue), WithIconFile(L"red again", red)});

    classlib::IconHandle redIcon(Wow64::Wow64ExtractIcon(red, 0)), greenIcon(Wow64::Wow64ExtractIcon(green, 0)),
        blueIcon(Wow64::Wow64ExtractIcon(blue, 0)), typeIcon(Wow64::Wow64GetFileIcon(noIcon.Command));
    ASSERT_TRUE(redIcon && greenIcon && blueIcon && typeIcon);
    ExpectEachRowShows(*form, {redIcon.Get(), typeIcon.Get(), greenIcon.Get(), EntryIcon::ErrorPicture(),
                               blueIcon.Get(), redIcon.Get()});
    for (int r = 0; r < form->ExeList.Count(); ++r)
        EXPECT_EQ(form->ExeList.ItemImage(r), r);
}

// Rows that repeat a program, an icon file and an index show that picture
// each, exactly as the first of them; a repeated missing program shows the
// error picture in each of its rows, and a missing icon file the program's
// own icon. A rebuild with the same rows shows the same pictures again.
TEST_F(EditorForm, RepeatedIconsShowInEveryRowThatNamesThem)
{
    const std::wstring red = temp / L"red.ico", green = temp / L"green.ico";
    ASSERT_TRUE(test::WriteBytes(red, test::OneColourIconFile(0xE0, 0x10, 0x10)));
    ASSERT_TRUE(test::WriteBytes(green, test::OneColourIconFile(0x10, 0xE0, 0x10)));
    const ME::BatchEntry noIconFile = WithIconFile(L"no icon file", temp / L"nothere.ico");
    Show({WithIconFile(L"red", red), ProbeEntry(L"probe"), WithIconFile(L"red 2", red),
          MissingEntry(L"gone", temp.Path()), WithIconFile(L"green", green), noIconFile,
          WithIconFile(L"red 3", red), MissingEntry(L"gone 2", temp.Path()), ProbeEntry(L"probe 2"),
          WithIconFile(L"green 2", green)});

    classlib::IconHandle redIcon(Wow64::Wow64ExtractIcon(red, 0)), greenIcon(Wow64::Wow64ExtractIcon(green, 0)),
        probeIcon(Wow64::Wow64GetFileIcon(test::BinPath(L"probe.exe")));
    ASSERT_TRUE(redIcon && greenIcon && probeIcon);
    const std::vector<HICON> expected = {redIcon.Get(), probeIcon.Get(), redIcon.Get(), EntryIcon::ErrorPicture(),
                                         greenIcon.Get(), probeIcon.Get(), redIcon.Get(),
                                         EntryIcon::ErrorPicture(), probeIcon.Get(), greenIcon.Get()};
    ExpectEachRowShows(*form, expected);
    // The rows of one picture show the same pixels as its first row.
    const struct { int row, first; } same[] = {{2, 0}, {6, 0}, {7, 3}, {5, 1}, {8, 1}, {9, 4}};
    for (const auto& s : same)
        EXPECT_EQ(RowPixels(*form, s.row), RowPixels(*form, s.first)) << "row " << s.row << " beside row " << s.first;

    const std::vector<COLORREF> before = RowPixels(*form, 9);
    form->RefreshList();
    ExpectEachRowShows(*form, expected);
    EXPECT_EQ(RowPixels(*form, 9), before) << "a second rebuild";
}

// The image checks keep every usual kind of icon file: 1, 4, 8, 16, 24 and
// 32 bits a pixel and a PNG-compressed 256 x 256 image each show in their row;
// an image whose header lies beside them shows the error picture.
TEST_F(EditorForm, IconFilesOfEachUsualKindShowInTheirRows)
{
    std::vector<ME::BatchEntry> entries;
    std::deque<classlib::IconHandle> icons;   // handles stay where they are made
    std::vector<HICON> expected;
    for (const test::SoundIcon& sound : test::SoundIconFiles()) {
        const std::wstring path = temp / sound.name;
        ASSERT_TRUE(test::WriteBytes(path, sound.bytes));
        entries.push_back(WithIconFile(sound.name, path));
        icons.emplace_back(Wow64::Wow64ExtractIcon(path, 0));
        ASSERT_TRUE(icons.back()) << test::WideToUtf8(sound.name);
        expected.push_back(icons.back().Get());
    }
    const test::MalformedIcon lying = test::LyingHeaderIconFiles().front();
    ASSERT_TRUE(test::WriteBytes(temp / lying.name, lying.bytes));
    entries.push_back(WithIconFile(L"lying", temp / lying.name));
    expected.push_back(EntryIcon::ErrorPicture());
    Show(entries);
    ExpectEachRowShows(*form, expected);
}

TEST_F(EditorForm, ADamagedIconFileShowsTheErrorPictureInItsRowAlone)
{
    classlib::IconHandle probeIcon(Wow64::Wow64GetFileIcon(test::BinPath(L"probe.exe")));
    for (const test::MalformedIcon& bad : test::MalformedIconFiles()) {
        SCOPED_TRACE(test::WideToUtf8(bad.name));
        const std::wstring path = temp / bad.name;
        ASSERT_TRUE(test::WriteBytes(path, bad.bytes));
        Show({ProbeEntry(L"before"), WithIconFile(L"damaged", path), ProbeEntry(L"after")});
        ExpectEachRowShows(*form, {probeIcon.Get(), EntryIcon::ErrorPicture(), probeIcon.Get()});
    }
}

// Kovrin started with "/e" and a file whose entry names a damaged icon file:
// the first showing used to stop inside the system's icon code, leaving no
// rows and the default run options over the loaded document, so a save wrote
// the default speed over the stored one and Add crashed the editor. Each
// damaged file of the table, those whose image header lies among them.
TEST_F(EditorForm, ADamagedIconFileAtTheFirstShowingLeavesTheFilesDocumentShownSavedAndEditable)
{
    classlib::IconHandle probeIcon(Wow64::Wow64GetFileIcon(test::BinPath(L"probe.exe")));
    for (const test::MalformedIcon& bad : test::MalformedIconFiles()) {
        SCOPED_TRACE(test::WideToUtf8(bad.name));
        const std::wstring damaged = temp / bad.name;
        ASSERT_TRUE(test::WriteBytes(damaged, bad.bytes));
        ME::BatchDocument stored;
        stored.BatchFileName = temp / L"damaged.kovrin";
        stored.EntryCount = 2;
        stored.Entry(1) = WithIconFile(L"damaged", damaged);
        stored.Entry(2) = ProbeEntry(L"plain");
        stored.RunOptions.Speed = 500;
        ME::WriteBatchFile(stored);

        form.reset();
        ME::Document = ME::BatchDocument{};
        ME::Document.BatchFileName = stored.BatchFileName;
        form = std::make_unique<KovrinConfig::TKovrinConfigForm>();
        form->Show();
        test::PumpFor(20);
        ASSERT_EQ(RowTitles(), (std::vector<std::wstring>{L"damaged", L"plain"}));
        EXPECT_EQ(form->Caption(), L"Kovrin - " + stored.BatchFileName);
        EXPECT_EQ(form->UDSpeed.Position(), 500);
        ExpectEachRowShows(*form, {EntryIcon::ErrorPicture(), probeIcon.Get()});

        form->TBSaveClick();
        ME::BatchDocument reread;
        reread.BatchFileName = stored.BatchFileName;
        ME::LoadBatchFile(reread, {});
        EXPECT_EQ(reread.RunOptions.Speed, 500) << "the save keeps the stored speed";
        EXPECT_EQ(reread.EntryCount, 2);
        EXPECT_EQ(reread.Entry(1).IconFile, damaged) << "the entry keeps its icon file";

        form->RunAddWizard = [&](bool) {
            KovrinAddWiz::EntryBuffer = KovrinAddWiz::FieldsOf(WithIconFile(L"added", damaged));
            return static_cast<int>(classlib::mrOk);
        };
        form->TBAddClick();
        EXPECT_EQ(RowTitles(), (std::vector<std::wstring>{L"damaged", L"plain", L"added"}));
        ExpectEachRowShows(*form, {EntryIcon::ErrorPicture(), probeIcon.Get(), EntryIcon::ErrorPicture()});
    }
}

// A fault while the file named on the command line is first shown leaves no
// half-shown document under the file's name, where a save would overwrite it.
TEST_F(EditorForm, AFileThatCannotBeReadAtTheFirstShowingLeavesANewUnnamedDocument)
{
    const std::wstring path = WriteBatch(temp / L"held.kovrin", {L"one", L"two"});
    const std::string before = test::ReadBytes(path);
    {
        LockedFile held(path);
        ASSERT_TRUE(held.Held());
        test::BoxAnswerer boxes(L"エラー", IDOK, GetCurrentProcessId());
        form.reset();
        ME::Document = ME::BatchDocument{};
        ME::Document.BatchFileName = path;
        form = std::make_unique<KovrinConfig::TKovrinConfigForm>();
        form->Show();
        ASSERT_TRUE(test::PumpUntil([&] { return boxes.Count() > 0; }, 20000)) << "no error box came";
        EXPECT_TRUE(ME::Document.BatchFileName.empty()) << "a save must ask for a name";
        EXPECT_EQ(form->ExeList.Count(), 0);
        EXPECT_EQ(form->UDSpeed.Position(), 300);
        EXPECT_FALSE(form->TBRun->Enabled()) << "nothing to run without a file";
    }
    EXPECT_EQ(test::ReadBytes(path), before) << "the file is untouched";
}

} // namespace
