// The editor's list: the row texts of an entry, the columns, and a rebuild
// from the document with icons and check boxes.
#include "EditorFiles.h"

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

} // namespace
