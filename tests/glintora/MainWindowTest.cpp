// Glintora's window apart from starts and state: the list and its pictures,
// the status line and the start button following the selection, the last
// folder from Kovrin's settings, the hand-off to Kovrin, help requests.
#include "GlintoraFixture.h"

namespace glintora_test {
namespace {

TEST_F(GlintoraTest, EveryEntryGetsExactlyOnePictureInItsPlace)
{
    // A text file has no icon of its own and, in a fresh Wine prefix, no
    // associated program: the entry falls back to its program's icon.
    const std::wstring noIcon = dir / L"readme.txt";
    ASSERT_TRUE(test::WriteBytes(noIcon, "x"));
    auto& f = Open(WriteBatch({ProbeEntry(L"plain"),
                               ProbeEntry(L"no icon", L"IconFile=" + noIcon + L"\r\n"),
                               {L"gone", dir / L"none.exe", L"", L""},
                               ProbeEntry(L"last")}));
    ASSERT_EQ(f.ListView.Count(), 4);
    EXPECT_EQ(f.ImageList.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.ListView.ItemImage(i), i);
    EXPECT_EQ(f.ListView.ItemCaption(3), L"last");
    EXPECT_EQ(ListView_GetImageList(f.ListView.Handle(), LVSIL_NORMAL), f.ImageList.Handle());
}

// A damaged icon file used to crash the window inside the system's icon
// code; it shows the missing-program picture in its own place instead.
TEST_F(GlintoraTest, ADamagedIconFileShowsTheErrorPictureInItsPlace)
{
    for (const test::MalformedIcon& bad : test::MalformedIconFiles()) {
        SCOPED_TRACE(test::WideToUtf8(bad.name));
        const std::wstring damaged = dir / bad.name;
        ASSERT_TRUE(test::WriteBytes(damaged, bad.bytes));
        auto& f = Open(WriteBatch({ProbeEntry(L"before"), ProbeEntry(L"damaged", L"IconFile=" + damaged + L"\r\n"),
                                   ProbeEntry(L"after")}));
        ASSERT_EQ(f.ImageList.Count(), 3);
        const COLORREF background = ImageList_GetBkColor(f.ImageList.Handle());
        const auto shown = [&](int i) {
            return test::PicturePixels([&](HDC dc) { ImageList_Draw(f.ImageList.Handle(), i, dc, 0, 0, ILD_NORMAL); },
                                       background);
        };
        const std::vector<COLORREF> error = test::IconPixels(f.ImageErr.Get(), background);
        EXPECT_EQ(shown(1), error);
        EXPECT_NE(shown(0), error);
        EXPECT_EQ(shown(2), shown(0)) << "the entry after it keeps its own picture";
    }
}

TEST_F(GlintoraTest, NoEntriesGiveAnEmptyList)
{
    auto& f = Open(WriteBatch({}));
    EXPECT_EQ(f.ListView.Count(), 0);
    EXPECT_EQ(f.ImageList.Count(), 0);
    EXPECT_FALSE(f.TBExe->Enabled());
}

TEST_F(GlintoraTest, StatusLineAndStartButtonFollowTheSelection)
{
    auto& f = Open(WriteBatch({{L"a", L"C:\\a.exe", L"/one", L""}, {L"b", L"C:\\b.exe", L"/two", L""}}));
    EXPECT_FALSE(f.TBExe->Enabled());
    f.ListView.SetSelected(0, true);
    EXPECT_EQ(f.StatusBar.SimpleText(), L"C:\\a.exe /one");
    f.ListView.SetSelected(1, true);
    // The last selected item in list order wins.
    EXPECT_EQ(f.StatusBar.SimpleText(), L"C:\\b.exe /two");
    EXPECT_TRUE(f.TBExe->Enabled());
    // Deselecting one of two clears the line and disables the button.
    f.ListView.SetSelected(1, false);
    EXPECT_EQ(f.StatusBar.SimpleText(), L"");
    EXPECT_FALSE(f.TBExe->Enabled());
    EXPECT_EQ(f.ListView.SelCount(), 1);
}

TEST_F(GlintoraTest, LastFolderComesFromKovrinsSettingsWhichStayUntouched)
{
    const std::wstring ini = appData + L"Kovrin.ini";
    const std::string bytes = "[File]\r\nLastDir=" + test::WideToUtf8(dir.Path()) + "\r\n";
    ASSERT_TRUE(test::WriteBytes(ini, bytes));
    test::BoxAnswerer dialog(L"Kovrin実行ファイルを開く", IDCANCEL, GetCurrentProcessId());
    test::BoxAnswerer warning(L"警告", IDOK, GetCurrentProcessId());
    auto& f = Open(L"");
    EXPECT_EQ(f.MLastDir, dir.Path());
    EXPECT_EQ(f.ODialog.InitialDir, dir.Path());
    EXPECT_EQ(dialog.Count(), 1u);
    EXPECT_EQ(warning.Count(), 1u);
    EXPECT_TRUE(f.NowFile.empty());
    form.reset();
    EXPECT_EQ(test::ReadBytes(ini), bytes);
}

TEST_F(GlintoraTest, HandOffToKovrinClosesTheWindowWhateverTheShellSays)
{
    // This prefix has no program for batch files: the hand-off fails silently.
    auto& f = Open(WriteBatch({ProbeEntry(L"one")}));
    test::BoxAnswerer anyBox(L"Glintora", IDOK, GetCurrentProcessId());
    f.TBCheckClose->SetDown(false);
    ClickTool(1);
    EXPECT_TRUE(f.Visible());
    f.TBCheckClose->SetDown(true);
    ClickTool(1);
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(anyBox.Count(), 0u);
}

TEST_F(GlintoraTest, AltAndTheMarkedLetterClickTheToolButtons)
{
    auto& f = Open(WriteBatch({ProbeEntry(L"one")}));
    f.TBCheckClose->SetDown(false);
    f.ListView.SetSelected(0, true);
    SendMessageW(f.ListView.Handle(), WM_SYSCHAR, L'e', 1 << 29);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000)) << "Alt+E started nothing";
    SendMessageW(f.ListView.Handle(), WM_SYSCHAR, L'X', 1 << 29);
    EXPECT_FALSE(f.Visible());
}

// The same from the keyboard, as the user presses them while the list has
// the focus.
TEST_F(GlintoraTest, AltBOnTheKeyboardHandsTheFileOverFromTheList)
{
    auto& f = Open(WriteBatch({ProbeEntry(L"one")}));
    test::BoxAnswerer anyBox(L"Glintora", IDOK, GetCurrentProcessId());
    SetForegroundWindow(f.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == f.Handle(); }, 5000))
        << "the window did not come to the foreground within 5 s";
    f.ListView.SetFocus();
    f.TBCheckClose->SetDown(true);
    test::PressKeyWith(VK_MENU, 'B');
    EXPECT_TRUE(test::PumpUntil([&] { return !f.Visible(); }, 5000))
        << "Alt+B did not press \"Kovrinで実行(&B)\" (the window stays open)";
    EXPECT_EQ(anyBox.Count(), 0u);
}

TEST_F(GlintoraTest, HelpRequestsAreSwallowed)
{
    auto& f = Open(WriteBatch({ProbeEntry(L"one")}));
    HELPINFO info{sizeof info};
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = f.ListView.Handle();
    EXPECT_EQ(SendMessageW(f.Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    EXPECT_TRUE(f.Visible());
}

// Every tool button lies wholly inside the bar and the window at the
// default width, the design width and a wide window: a bar too narrow
// wraps its buttons onto a further row instead of cutting one off.
TEST_F(GlintoraTest, EveryToolButtonIsWhollyInsideTheBarAtEveryWidth)
{
    auto& f = Open(WriteBatch({ProbeEntry(L"one")}));
    for (int width : {540, 658, 900}) {
        SCOPED_TRACE(width);
        f.SetClientWidth(width);
        test::PumpFor(100);
        RECT bar;
        GetClientRect(f.ToolBar1.Handle(), &bar);
        EXPECT_LE(f.ToolBar1.Width(), f.ClientWidth());
        for (int i = 0; i < f.ToolBar1.ButtonCount(); ++i) {
            const RECT r = f.ToolBar1.ButtonRect(i);
            const std::wstring caption = f.ToolBar1.Button(i).Caption();
            if (caption.empty())
                continue;   // a separator
            EXPECT_TRUE(r.left >= bar.left && r.right <= bar.right && r.top >= bar.top && r.bottom <= bar.bottom)
                << test::WideToUtf8(caption) << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
                << " in a bar of " << bar.right << " x " << bar.bottom;
        }
        // The list starts below the bar, so no row of buttons covers it.
        RECT list;
        GetWindowRect(f.ListView.Handle(), &list);
        RECT barOnScreen;
        GetWindowRect(f.ToolBar1.Handle(), &barOnScreen);
        EXPECT_GE(list.top, barOnScreen.bottom);
    }
}

} // namespace
} // namespace glintora_test
