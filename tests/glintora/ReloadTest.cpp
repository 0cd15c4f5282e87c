// The watch on the batch file: every rewrite by another writer brings one
// reload question; No keeps the list, Yes rebuilds it in place; a vanished
// or unreadable file brings no growing stack of boxes; the question holds the
// window also while another program is in front.
#include "GlintoraFixture.h"

#include "classlib/MemIniFile.h"

#include <chrono>
#include <future>
#include <optional>

namespace glintora_test {
namespace {

// Ticks of the window's file watch, as the system's WM_TIMER gives them: the
// test owns the watch's clock for its "nothing more comes" checks, so that a
// loaded machine's late ticks cannot cut them short.
void WatchTicks(Main::TMainForm& f, int count)
{
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(f.Timer.Id(), 0u) << "the file watch is not running";
        classlib::Timer::Fire(f.Timer.Id());
    }
}

// Another program's rewrite of one key, by the batch file's rewriting rules.
void RewriteKey(const std::wstring& path, const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    classlib::MemIniFile ini(path);
    ini.WriteString(section, key, value);
    ini.SetEncoding(classlib::IniEncoding::Utf16LE);
    ini.UpdateFile();
}

TEST_F(GlintoraTest, RewriteBringsOneQuestionNoKeepsTheListYesRebuildsIt)
{
    const auto path = WriteBatch({ProbeEntry(L"one"), ProbeEntry(L"two")});
    auto& f = Open(path);
    const RECT placed = [&] { RECT r; GetWindowRect(f.Handle(), &r); return r; }();
    test::BoxAnswerer question(L"Glintora", IDNO, GetCurrentProcessId());

    // The file is looked at every second.
    EXPECT_EQ(f.Timer.Interval(), 1000u);
    RewriteKey(path, L"RUN", L"RunTop", L"5");
    RewriteKey(path, L"Program1", L"Title", L"新しい名前");
    ASSERT_TRUE(test::PumpUntil([&] { return question.Count() == 1; }, 30000)) << "no reload question";
    EXPECT_EQ(question.Texts()[0], path + L"は\r\n更新されました。\r\n読み直しますか？");
    EXPECT_EQ(f.ListView.ItemCaption(0), L"one");
    // No accepted the new time: no further question until the next change.
    WatchTicks(f, 2);
    EXPECT_EQ(question.Count(), 1u);

    question.SetButton(IDYES);
    RewriteKey(path, L"Index", L"Index", L"1");
    WatchTicks(f, 1);
    ASSERT_TRUE(test::PumpUntil([&] { return question.Count() == 2; }, 5000)) << "no second question";
    ASSERT_TRUE(test::PumpUntil([&] { return f.ListView.Count() == 1; }, 2000));
    EXPECT_EQ(f.ListView.ItemCaption(0), L"新しい名前");
    EXPECT_EQ(f.ImageList.Count(), 1);
    RECT now;
    GetWindowRect(f.Handle(), &now);
    EXPECT_TRUE(EqualRect(&now, &placed));
}

TEST_F(GlintoraTest, VanishedFileStaysQuietUntilItComesBack)
{
    const auto path = WriteBatch({ProbeEntry(L"one")});
    auto& f = Open(path);
    test::BoxAnswerer question(L"Glintora", IDNO, GetCurrentProcessId());
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    WatchTicks(f, 2);
    EXPECT_EQ(question.Count() + errors.Count(), 0u);
    EXPECT_EQ(f.ListView.Count(), 1);
    // Back again, rewritten: one question.
    WriteBatch({ProbeEntry(L"one"), ProbeEntry(L"two")});
    WatchTicks(f, 1);
    ASSERT_TRUE(test::PumpUntil([&] { return question.Count() == 1; }, 30000)) << "no question after the file came back";
    WatchTicks(f, 1);
    EXPECT_EQ(question.Count(), 1u);
}

TEST_F(GlintoraTest, UnreadableFileAtReloadIsToldOnceAndTheWatchGoesOn)
{
    const auto path = WriteBatch({ProbeEntry(L"one")});
    auto& f = Open(path);
    test::BoxAnswerer question(L"Glintora", IDYES, GetCurrentProcessId());
    RewriteKey(path, L"RUN", L"RunTop", L"5");
    // Held open by another program without sharing: it cannot be read.
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The question and then the error box of the failed read, both captioned "Glintora".
    ASSERT_TRUE(test::PumpUntil([&] { return question.Count() == 2; }, 30000)) << "no question or no error";
    WatchTicks(f, 1);
    EXPECT_EQ(question.Count(), 2u);
    EXPECT_EQ(f.ListView.Count(), 1);
    CloseHandle(held);
    // The timer runs again: the next rewrite brings the next question.
    RewriteKey(path, L"Program1", L"Title", L"後");
    WatchTicks(f, 1);
    ASSERT_TRUE(test::PumpUntil([&] { return f.ListView.ItemCaption(0) == L"後"; }, 5000))
        << "the watch stopped after the failed reload";
}

// Rebuilding the list tells of no deselection of the old items: the status
// line and the start button are reset with it, so the button never acts on
// an entry of the old list.
TEST_F(GlintoraTest, RebuildClearsTheStatusLineAndDisablesTheStartButton)
{
    const auto path = WriteBatch({ProbeEntry(L"one"), ProbeEntry(L"two")});
    auto& f = Open(path);
    Select({1});
    ASSERT_TRUE(f.TBExe->Enabled());
    ASSERT_NE(f.StatusBar.SimpleText(), L"");
    test::BoxAnswerer question(L"Glintora", IDYES, GetCurrentProcessId());
    RewriteKey(path, L"Program1", L"Title", L"新");
    WatchTicks(f, 1);
    ASSERT_TRUE(test::PumpUntil([&] { return f.ListView.ItemCaption(0) == L"新"; }, 5000)) << "no reload";
    EXPECT_EQ(f.StatusBar.SimpleText(), L"");
    EXPECT_FALSE(f.TBExe->Enabled());
    // A click on the button now starts nothing and, with close-after-start
    // down, does not close the window.
    ASSERT_TRUE(f.TBCheckClose->Down());
    const auto earlier = test::RunningChildren(L"probe.exe");
    ClickTool(0);
    // Whatever the click set going has been handled, and whatever it started
    // has ended and written its report.
    ASSERT_TRUE(test::PumpPending());
    ASSERT_TRUE(test::WaitChildrenEnded(L"probe.exe", 30000, earlier)) << "a started probe did not end";
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(StartedTags().empty());
}

// The batch file is held by another program while Glintora starts: the read
// fails with its error box; the window then has no stored state of its own,
// so closing it writes nothing, and the file is offered again once it can be
// read.
TEST_F(GlintoraTest, ReadFailureAtStartKeepsTheStoredStateAndOffersTheFileOnceReadable)
{
    const auto path = WriteBatch({ProbeEntry(L"one")},
                                 L"[Glintora]\r\nState=0\r\nTop=40\r\nLeft=30\r\nWidth=700\r\nHeight=420\r\nClose=0\r\n");
    const std::string bytes = test::ReadBytes(path);
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    test::BoxAnswerer boxes(L"Glintora", IDOK, GetCurrentProcessId());
    auto& f = Open(path);
    ASSERT_TRUE(test::PumpUntil([&] { return boxes.Count() == 1; }, 10000)) << "no error box for the held file";
    EXPECT_NE(boxes.Texts()[0].find(path), std::wstring::npos) << test::WideToUtf8(boxes.Texts()[0]);
    EXPECT_EQ(f.ListView.Count(), 0);

    boxes.SetButton(IDYES);
    CloseHandle(held);
    WatchTicks(f, 1);
    ASSERT_TRUE(test::PumpUntil([&] { return f.ListView.Count() == 1; }, 5000))
        << "no reload question once the file could be read";
    EXPECT_EQ(boxes.Texts()[1], path + L"は\r\n更新されました。\r\n読み直しますか？");
    WatchTicks(f, 1);
    EXPECT_EQ(boxes.Count(), 2u) << "one question only";

    f.Close();
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(test::ReadBytes(path), bytes) << "the stored window state was overwritten";
}

TEST_F(GlintoraTest, TheReloadQuestionHoldsTheWindowWhileAnotherProgramIsInFront)
{
    const auto path = WriteBatch({ProbeEntry(L"one")});
    auto& f = Open(path);
    classlib::App().SetMainForm(f);
    test::ProgramInFront front;
    struct Seen { HWND owner = nullptr; bool windowEnabled = true; };
    // Glintora's usual case: the file changes while the user works elsewhere.
    auto seen = std::async(std::launch::async, [&] {
        Seen s;
        HWND box = test::WaitForWindow(L"#32770", L"Glintora", GetCurrentProcessId(), 5000);
        if (!box)
            return std::optional<Seen>();
        s.owner = GetWindow(box, GW_OWNER);
        s.windowEnabled = IsWindowEnabled(f.Handle()) != FALSE;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
        return std::optional<Seen>(s);
    });
    RewriteKey(path, L"RUN", L"RunTop", L"5");
    ASSERT_TRUE(test::PumpUntil([&] { return seen.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                7000));
    const auto s = seen.get();
    ASSERT_TRUE(s.has_value()) << "no reload question";
    EXPECT_EQ(s->owner, f.Handle());
    EXPECT_FALSE(s->windowEnabled) << "Glintora's window could be used behind its question";
    EXPECT_TRUE(f.Enabled());
}

} // namespace
} // namespace glintora_test
