// The window state section as the window applies and stores it: defaults,
// minimised and unknown states, nothing written without a change, a
// maximised close, and a close that cannot write.
#include "GlintoraFixture.h"

namespace glintora_test {
namespace {

// CompareFileTime returns 0 only for identical times, so this proves no write happened at all,
// even one that left the bytes the same.
bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return CompareFileTime(&a, &b) == 0;
}

// The placement's normal rectangle keeps the restored geometry even while the window is minimised
// or maximised, so stored Left/Top/Width/Height can be checked in every state.
RECT NormalRect(HWND hwnd)
{
    // GetWindowPlacement needs the length member set first; the brace initialiser puts sizeof p
    // into it.
    WINDOWPLACEMENT p{sizeof p};
    GetWindowPlacement(hwnd, &p);
    return p.rcNormalPosition;
}

// The batch has no [Glintora] section, so every value comes from the defaults: 0,0 at 540x380 with
// the close check box down, and the caption is "Glintora - " followed by the file's full path.
TEST_F(GlintoraTest, WithoutSectionTheWindowOpensAtTheDefaults)
{
    auto& f = Open(WriteBatch({ProbeEntry(L"one")}));
    EXPECT_EQ(f.GetWindowState(), classlib::WindowState::Normal);
    EXPECT_EQ(f.Left(), 0);
    EXPECT_EQ(f.Top(), 0);
    EXPECT_EQ(f.Width(), 540);
    EXPECT_EQ(f.Height(), 380);
    EXPECT_TRUE(f.TBCheckClose->Down());
    EXPECT_EQ(f.Caption(), L"Glintora - " + dir / L"list.kovrin");
}

TEST_F(GlintoraTest, StoredStatesAreApplied)
{
    // geometryApplied tells whether the stored Top/Left/Width/Height must show up in the normal
    // rectangle for that state.
    struct Case { const wchar_t* state; classlib::WindowState expected; bool geometryApplied; };
    // Only state 0 applies the stored geometry; 1 and 2 keep it out, and the unknown 7 falls back
    // to Normal yet applies no geometry either.
    const Case cases[] = {
        {L"0", classlib::WindowState::Normal, true},
        {L"1", classlib::WindowState::Minimized, false},
        {L"2", classlib::WindowState::Maximized, false},
        {L"7", classlib::WindowState::Normal, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.state));
        const auto path = WriteBatch({ProbeEntry(L"one")},
            std::wstring(L"[Glintora]\r\nState=") + c.state + L"\r\nTop=123\r\nLeft=77\r\nWidth=600\r\nHeight=333\r\nClose=0\r\n");
        auto& f = Open(path);
        // The state may change after Open returns, so messages are pumped for up to 3000 ms until
        // the expected state shows.
        ASSERT_TRUE(test::PumpUntil([&] { return f.GetWindowState() == c.expected; }, 3000));
        const RECT r = NormalRect(f.Handle());
        // All four checks are folded into one boolean to match geometryApplied; for example
        // Left=77 and Width=600 need right=677. The streamed numbers show the real rectangle on
        // failure.
        EXPECT_EQ(r.left == 77 && r.top == 123 && r.right - r.left == 600 && r.bottom - r.top == 333, c.geometryApplied)
            << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
        // Every case stores Close=0, so the check box must be up whatever the state.
        EXPECT_FALSE(f.TBCheckClose->Down());
        // Dropping the window before the next case makes each case open its file from scratch.
        form.reset();
    }
}

TEST_F(GlintoraTest, CloseWithoutChangeLeavesTheFileUntouched)
{
    // Each section equals what the window would store unchanged: none at all, one lacking only
    // Width and Height (whose defaults 540 and 380 match), and a full one.
    const std::wstring sections[] = {
        L"",
        L"[Glintora]\r\nState=0\r\nTop=0\r\nLeft=0\r\nClose=1\r\n",   // only Width and Height missing
        L"[Glintora]\r\nState=0\r\nTop=40\r\nLeft=30\r\nWidth=600\r\nHeight=400\r\nClose=0\r\n",
    };
    for (const auto& section : sections) {
        const auto path = WriteBatch({ProbeEntry(L"one")}, section);
        const std::string bytes = test::ReadBytes(path);
        const FILETIME before = test::LastWriteTime(path);
        auto& f = Open(path);
        // Close with nothing changed must neither rewrite the bytes nor touch the last-write time.
        f.Close();
        EXPECT_FALSE(f.Visible());
        EXPECT_EQ(test::ReadBytes(path), bytes) << test::WideToUtf8(section);
        EXPECT_TRUE(SameTime(before, test::LastWriteTime(path)));
        form.reset();
    }
}

TEST_F(GlintoraTest, MaximisedCloseWritesOnlyStateAndCloseAndKeepsEverySection)
{
    // A foreign section with a non-ASCII value shows that the rewrite keeps other sections and
    // their text.
    const std::wstring other = L"[Other]\r\nKey=値\r\n\r\n";
    const std::wstring normal = L"[Glintora]\r\nState=0\r\nTop=40\r\nLeft=30\r\nWidth=600\r\nHeight=400\r\nClose=1\r\n\r\n";
    const auto path = WriteBatch({ProbeEntry(L"one")}, other + normal);
    auto& f = Open(path);
    f.SetWindowState(classlib::WindowState::Maximized);
    ASSERT_TRUE(test::PumpUntil([&] { return f.GetWindowState() == classlib::WindowState::Maximized; }, 3000));
    f.Close();
    // Only State turns to 2: Top/Left/Width/Height keep the stored normal values rather than the
    // maximised geometry, Close stays 1, and the whole file comes back as UTF-16LE with a BOM.
    std::wstring expected = BatchText({ProbeEntry(L"one")}, other) +
                            L"[Glintora]\r\nState=2\r\nTop=40\r\nLeft=30\r\nWidth=600\r\nHeight=400\r\nClose=1\r\n\r\n";
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(expected));
}

TEST_F(GlintoraTest, NormalCloseAfterAMoveWritesAllSixKeys)
{
    const auto path = WriteBatch({ProbeEntry(L"one")});
    auto& f = Open(path);
    // The arguments are left, top, width, height, as the expected Left=15, Top=25, Width=500,
    // Height=350 show; with the check box raised all six keys are written in the order State, Top,
    // Left, Width, Height, Close.
    f.SetBounds(15, 25, 500, 350);
    f.TBCheckClose->SetDown(false);
    f.Close();
    EXPECT_EQ(test::ReadBytes(path), test::Utf16LeBom(BatchText({ProbeEntry(L"one")}) +
        L"[Glintora]\r\nState=0\r\nTop=25\r\nLeft=15\r\nWidth=500\r\nHeight=350\r\nClose=0\r\n\r\n"));
}

TEST_F(GlintoraTest, ReadOnlyFileAtCloseIsToldOnceAndTheWindowCloses)
{
    const auto path = WriteBatch({ProbeEntry(L"one")});
    const std::string bytes = test::ReadBytes(path);
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);   // a change to store
    // A read-only file makes the write at close fail.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Message boxes titled Glintora in this process get IDOK, so Close cannot hang on the error
    // box and the boxes can be counted.
    test::BoxAnswerer error(L"Glintora", IDOK, GetCurrentProcessId());
    f.Close();
    // The attribute is reset before the checks so the temporary folder can still be removed.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_FALSE(f.Visible());
    // The failed write is reported exactly once and the window still closes.
    EXPECT_EQ(error.Count(), 1u);
    EXPECT_EQ(test::ReadBytes(path), bytes);
}

TEST_F(GlintoraTest, VanishedFileIsNotCreatedAgainAtClose)
{
    const auto folder = dir / L"lists";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    // The file lives in a subfolder so that removing both file and folder leaves nowhere to write
    // it back.
    const auto path = WriteBatch({ProbeEntry(L"one")}, L"", L"lists\\gone.kovrin");
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    ASSERT_TRUE(RemoveDirectoryW(folder.c_str()));
    test::BoxAnswerer anyBox(L"Glintora", IDOK, GetCurrentProcessId());
    f.Close();
    EXPECT_FALSE(f.Visible());
    // A vanished file is no error: no box appears and no file is made.
    EXPECT_EQ(anyBox.Count(), 0u);
    EXPECT_FALSE(test::FileExists(path));
}

} // namespace
} // namespace glintora_test
