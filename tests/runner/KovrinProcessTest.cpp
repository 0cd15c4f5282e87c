// Kovrin as a user starts it: the real kovrin.exe on batch files whose entries
// start the probe. The system gives a child process its application-data folder
// from the user profile, not from the environment: these runs create Kovrin's
// folder in the test profile (the project's own Wine prefix), never a user's.
#include "RunnerFiles.h"

#include "classlib/Handles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Window searches: system callbacks, declared CALLBACK as the 32-bit build needs.
struct RunnerSearch {
    DWORD pid;
    HWND found;
};
BOOL CALLBACK FindVisibleRunner(HWND w, LPARAM p)
{
    auto& s = *reinterpret_cast<RunnerSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    RECT r{};
    if (owner == s.pid && IsWindowVisible(w) && test::WindowText(w) == L"Kovrin" && GetWindowRect(w, &r) &&
        r.right - r.left > 100) {
        s.found = w;
        return FALSE;
    }
    return TRUE;
}
struct ChildSearch {
    const std::wstring* text;
    HWND found;
};
BOOL CALLBACK FindChildWithText(HWND w, LPARAM p)
{
    auto& s = *reinterpret_cast<ChildSearch*>(p);
    if (test::WindowText(w) != *s.text)
        return TRUE;
    s.found = w;
    return FALSE;
}

struct CaptionSearch {
    DWORD pid;
    const std::wstring* caption;
    HWND found;
};
BOOL CALLBACK FindCaptionShownOrNot(HWND w, LPARAM p)
{
    auto& s = *reinterpret_cast<CaptionSearch*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != s.pid || test::WindowText(w) != *s.caption)
        return TRUE;
    s.found = w;
    return FALSE;
}

// A top-level window of a process with the caption, hidden ones too, or null.
HWND TopLevelWithCaption(DWORD pid, const std::wstring& caption)
{
    CaptionSearch search{pid, &caption, nullptr};
    EnumWindows(FindCaptionShownOrNot, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The child window of a window (another process's too) that shows a text.
HWND ChildWithText(HWND parent, const std::wstring& text)
{
    ChildSearch search{&text, nullptr};
    EnumChildWindows(parent, FindChildWithText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A message round trip: the window's thread has come back to its message
// loop, so whatever its handlers were doing when the message was sent has
// finished. False when the thread did not answer in time.
bool RoundTrip(HWND window)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result) != 0;
}

// Where the block of a probe run begins in the report ("start" or "exit"):
// the probes append their blocks as things happen, so the order of the
// blocks is the order of the events. npos when the block is not there.
size_t BlockAt(const std::wstring& report, const std::string& kind, const std::string& pid)
{
    return test::ReadBytes(report).find("[" + kind + " " + pid + "]");
}


// The runner's pause button: the child at its designed place (385, 10), 45 x 30.
struct PauseSearch {
    HWND runner;
    HWND found;
};
BOOL CALLBACK FindPauseButton(HWND w, LPARAM p)
{
    auto& s = *reinterpret_cast<PauseSearch*>(p);
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(HWND_DESKTOP, s.runner, reinterpret_cast<POINT*>(&r), 2);
    if (r.left == 385 && r.top == 10 && r.right - r.left == 45 && r.bottom - r.top == 30) {
        s.found = w;
        return FALSE;
    }
    return TRUE;
}

// Whether the runner's pause button shows down, as the user sees it on the
// screen: a button that stays down has the lighter face.
bool PauseShownDown(HWND runner)
{
    PauseSearch search{runner, nullptr};
    EnumChildWindows(runner, FindPauseButton, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return false;
    RedrawWindow(search.found, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r{};
    GetWindowRect(search.found, &r);
    HDC screen = GetDC(nullptr);
    COLORREF face = GetPixel(screen, r.left + 4, r.top + 4);
    ReleaseDC(nullptr, screen);
    return face == GetSysColor(COLOR_3DHILIGHT);
}

using namespace runnertest;

// A named event that a probe started with "/event:" waits for; set and
// closed on every way out of a test, so no probe is left waiting for good.
class ReleaseEvent {
public:
    explicit ReleaseEvent(const std::wstring& name) : handle_(CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
    ~ReleaseEvent()
    {
        if (handle_) {
            SetEvent(handle_);
            CloseHandle(handle_);
        }
    }
    ReleaseEvent(const ReleaseEvent&) = delete;
    ReleaseEvent& operator=(const ReleaseEvent&) = delete;
    bool Valid() const { return handle_ != nullptr; }
    void Set() const { SetEvent(handle_); }

private:
    HANDLE handle_;
};

class KovrinProcess : public testing::Test {
protected:
    test::TempDir temp;
    std::wstring report = temp / L"report.txt";
    std::wstring batch = temp / L"run.kovrin";

    std::wstring KovrinCmd(const std::wstring& args) const { return test::Quote(test::BinPath(L"kovrin.exe")) + L" " + args; }
    test::Child StartKovrin(const std::wstring& args) const
    {
        return test::Child::Start(KovrinCmd(args));
    }
    DWORD RunKovrin(const std::wstring& args, DWORD timeoutMs = 20000) const
    {
        return test::RunToExit(KovrinCmd(args), timeoutMs);
    }
    // The runner window of a process when it is on the screen (the
    // application's own window shares the caption but has no size), or null.
    static HWND VisibleRunner(DWORD pid)
    {
        RunnerSearch search{pid, nullptr};
        EnumWindows(FindVisibleRunner, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    static HWND WaitForRunner(DWORD pid, DWORD timeoutMs)
    {
        HWND runner = nullptr;
        test::PumpUntil([&] { return (runner = VisibleRunner(pid)) != nullptr; }, timeoutMs);
        return runner;
    }
    // A key as the user types it: the runner comes to the front, and the key
    // goes to whichever of its windows then has the keyboard focus.
    static void TypeKey(HWND runner, WORD vk)
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        DWORD thread = GetWindowThreadProcessId(runner, nullptr);
        // Brought to the front again until it stays there, as a user clicks
        // a window again that something else took the activation from.
        test::PumpUntil([&] {
            if (GetGUIThreadInfo(thread, &info) && info.hwndActive == runner)
                return true;
            SetForegroundWindow(runner);
            return false;
        }, 3000);
        HWND target = info.hwndFocus ? info.hwndFocus : info.hwndActive;
        ASSERT_NE(target, nullptr) << "the runner never became the active window";
        PostMessageW(target, WM_KEYDOWN, vk, 1);
        PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
    }
    // Waits until the run's runner window asks its start question and has
    // come back to its message loop, so that it can be looked at at rest.
    static void WaitAtStartQuestion(test::Child& kovrin, HWND& runner)
    {
        runner = WaitForRunner(kovrin.Pid(), 30000);
        ASSERT_NE(runner, nullptr) << "no runner window";
        HWND start = ChildWithText(runner, L"起動する [Enter]");
        ASSERT_NE(start, nullptr) << "no start answer button";
        ASSERT_TRUE(test::PumpUntil([&] { return IsWindowEnabled(start) != FALSE; }, 30000))
            << "the start question did not come up";
        ASSERT_TRUE(RoundTrip(runner)) << "the runner does not answer";
    }
    // Whether the process showed a window of its own before it ended.
    static bool ShowsWindowBeforeExit(test::Child& child, DWORD timeoutMs)
    {
        HWND shown = nullptr;
        test::PumpUntil([&] {
            shown = test::WaitForWindow(L"", L"", child.Pid(), 0);
            return shown != nullptr || !child.Running();
        }, timeoutMs);
        return shown != nullptr;
    }
};

TEST_F(KovrinProcess, StartsEnabledEntriesInOrderWithTheirCommandLineAndFolder)
{
    WriteBatch(batch, {}, {
        ProbeEntry(report, L"one"),
        ProbeEntry(report, L"skipped", {{L"Enabled", L"0"}}),
        ProbeEntry(report, L"two", {{L"Work", temp.Path()}}),
    });
    ASSERT_EQ(RunKovrin(test::Quote(batch)), 0u);
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].Get("tag"), "one");
    EXPECT_EQ(runs[1].Get("tag"), "two");
    // Command, one blank, the options: the program path is not quoted.
    EXPECT_EQ(runs[0].WGet("cmdline"), ProbePath() + L" /report:\"" + report + L"\" /tag:one");
    EXPECT_EQ(runs[0].WGet("cwd") + L"\\", test::BinDir());
    EXPECT_EQ(runs[1].WGet("cwd") + L"\\", temp.Path());
}

TEST_F(KovrinProcess, EachPriorityClassReachesTheProgram)
{
    const char* expected[] = {"0x20", "0x40", "0x80", "0x4000", "0x8000", "0x20"};
    std::vector<Keys> entries;
    for (int p = 0; p < 6; ++p)
        entries.push_back(ProbeEntry(report, std::to_wstring(p), {{L"Priority", std::to_wstring(p)}}, L"/stay:100"));
    WriteBatch(batch, {}, entries);
    ASSERT_EQ(RunKovrin(test::Quote(batch)), 0u);
    ASSERT_TRUE(test::WaitProbeRuns(report, 6, 10000));
    ASSERT_TRUE(test::PumpUntil([&] {
        auto runs = test::ReadProbeReport(report);
        return std::all_of(runs.begin(), runs.end(), [](const test::ProbeRun& r) { return r.Ended(); });
    }, 10000)) << "the probes did not end";
    for (const auto& run : test::ReadProbeReport(report))
        EXPECT_EQ(run.Get("exit.priority"), expected[std::stoi(run.Get("tag"))]) << "Priority " << run.Get("tag");
}

TEST_F(KovrinProcess, WindowStyleGivesShowCommandAndPlacement)
{
    struct Case { const wchar_t* style; const wchar_t* w; const wchar_t* h; int show; unsigned flags; } cases[] = {
        // Without placement the runner's own start-up flags stay (none here).
        // The normal show (SW_SHOWDEFAULT for the fix-up) reaches the program
        // as SW_SHOWNORMAL, a value its start-up information may hold.
        {L"0", L"0", L"0", SW_SHOWNORMAL, 0},
        {L"1", L"0", L"0", SW_MINIMIZE, 0},
        {L"2", L"0", L"0", SW_SHOWMAXIMIZED, 0},
        {L"3", L"400", L"300", SW_SHOWNORMAL, STARTF_USESHOWWINDOW | STARTF_USEPOSITION | STARTF_USESIZE},
        {L"3", L"0", L"300", SW_SHOWNORMAL, STARTF_USESHOWWINDOW | STARTF_USEPOSITION},
    };
    std::vector<Keys> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back(ProbeEntry(report, std::to_wstring(i),
                                     {{L"WindowStyle", cases[i].style}, {L"X", L"120"}, {L"Y", L"130"},
                                      {L"W", cases[i].w}, {L"H", cases[i].h}},
                                     L"/window /stay:100"));
    entries.push_back(ProbeEntry(report, L"unknown style", {{L"WindowStyle", L"5"}}));
    entries.push_back(ProbeEntry(report, L"last"));
    WriteBatch(batch, {}, entries);
    ASSERT_EQ(RunKovrin(test::Quote(batch)), 0u);
    ASSERT_TRUE(test::WaitProbeRuns(report, std::size(cases) + 1, 10000));
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), std::size(cases) + 1) << "an unknown window style starts nothing";
    for (const auto& run : runs) {
        if (run.Get("tag") == "last")
            continue;
        const Case& c = cases[std::stoi(run.Get("tag"))];
        SCOPED_TRACE(run.Get("tag"));
        EXPECT_EQ(run.Int("si_show"), c.show);
        EXPECT_EQ(static_cast<unsigned>(run.Int("si_flags")) & 7u, c.flags);
        if (c.flags & STARTF_USEPOSITION) {
            EXPECT_EQ(run.Int("si_x"), 120);
            EXPECT_EQ(run.Int("si_y"), 130);
        }
        if (c.flags & STARTF_USESIZE) {
            EXPECT_EQ(run.Int("si_w"), 400);
            EXPECT_EQ(run.Int("si_h"), 300);
        }
    }
    EXPECT_EQ(runs.back().Get("tag"), "last");
}

TEST_F(KovrinProcess, EndWaitHoldsTheNextStartUntilTheProgramEnds)
{
    const std::wstring event = L"KovrinRunnerEndWait" + std::to_wstring(GetCurrentProcessId());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    ASSERT_NE(release, nullptr);
    WriteBatch(batch, {}, {
        ProbeEntry(report, L"first", {{L"EndWait", L"1"}}, L"/window /event:" + event),
        ProbeEntry(report, L"second"),
    });
    auto kovrin = StartKovrin(test::Quote(batch));
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 30000)) << "the first entry did not start";
    HWND runner = WaitForRunner(kovrin.Pid(), 30000);
    ASSERT_NE(runner, nullptr) << "no runner window";
    // The runner says that it waits for the end, and its loop turns.
    ASSERT_TRUE(test::PumpUntil([&] { return ChildWithText(runner, L"Probe first 終了待ち") != nullptr; }, 30000))
        << "the runner never showed its end wait";
    ASSERT_TRUE(RoundTrip(runner)) << "the runner did not answer during its end wait";
    EXPECT_EQ(test::ReadProbeReport(report).size(), 1u) << "the second entry started during the end wait";
    SetEvent(release);
    EXPECT_TRUE(test::WaitProbeRuns(report, 2, 30000)) << "the second entry did not start after the end";
    EXPECT_EQ(kovrin.WaitExit(30000), 0u);
    CloseHandle(release);
    // The whole wait long: the second entry started only after the first
    // program had ended.
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 2u);
    size_t firstEnded = BlockAt(report, "exit", runs[0].Get("pid"));
    ASSERT_NE(firstEnded, std::string::npos) << "the first program's end is not in the report";
    EXPECT_LT(firstEnded, BlockAt(report, "start", runs[1].Get("pid"))) << "the second entry started during the end wait";
}

TEST_F(KovrinProcess, ClosingDuringAnEndWaitEndsAtOnceAndLeavesTheProgramRunning)
{
    const std::wstring event = L"KovrinRunnerClose" + std::to_wstring(GetCurrentProcessId());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    WriteBatch(batch, {}, {ProbeEntry(report, L"waited", {{L"EndWait", L"1"}}, L"/window /event:" + event)});
    auto kovrin = StartKovrin(test::Quote(batch));
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    HWND runner = test::WaitForWindow(L"", L"Kovrin", kovrin.Pid(), 5000);
    ASSERT_NE(runner, nullptr) << "no runner window";
    PostMessageW(runner, WM_CLOSE, 0, 0);
    EXPECT_EQ(kovrin.WaitExit(3000), 0u) << "the runner did not end during the end wait";
    EXPECT_FALSE(test::ReadProbeReport(report)[0].Ended()) << "the started program must keep running";
    SetEvent(release);
    CloseHandle(release);
}

TEST_F(KovrinProcess, PriHiReachesTheRealProcess)
{
    struct Case { const wchar_t* mostTop; const wchar_t* priHi; bool topmost; DWORD priority; } cases[] = {
        {L"0", L"0", false, NORMAL_PRIORITY_CLASS},
        {L"1", L"1", true, HIGH_PRIORITY_CLASS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(std::wstring(L"MostTop ") + c.mostTop + L", PriHi " + c.priHi));
        // The entry asks, so the runner stays open to be looked at.
        WriteBatch(batch, {{L"MostTop", c.mostTop}, {L"PriHi", c.priHi}},
                   {ProbeEntry(report, L"asked", {{L"StartWait", L"1"}})});
        auto kovrin = StartKovrin(test::Quote(batch));
        HWND runner = WaitForRunner(kovrin.Pid(), 10000);
        ASSERT_NE(runner, nullptr) << "no runner window";
        // Wine 8 drops the topmost style of a shown window that owns pop-ups
        // (the runner owns its tooltip window), so only a runner that must
        // not be on top can be checked here; Windows keeps the style.
        if (!c.topmost) {
            EXPECT_EQ(GetWindowLongW(runner, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        }
        EXPECT_EQ(GetPriorityClass(kovrin.Handle()), c.priority);
        PostMessageW(runner, WM_CLOSE, 0, 0);
        EXPECT_EQ(kovrin.WaitExit(10000), 0u);
    }
}

// A close request whose position write the file refuses leaves the run as it
// was: the end wait goes on, no step starts the waited entry again, and the
// next close request closes.
TEST_F(KovrinProcess, ARefusedPositionWriteDuringAnEndWaitLeavesTheRunAsItWas)
{
    struct Case { const char* how; bool byKey; bool closeAgain; } cases[] = {
        {"Z, then the program ends", true, false},
        {"close box, then the program ends", false, false},
        {"close box, then the close box again", false, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::wstring event = L"KovrinRunnerRefused" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                   std::to_wstring(++round);
        ReleaseEvent release(event);
        ASSERT_TRUE(release.Valid());
        DeleteFileW(report.c_str());
        SetFileAttributesW(batch.c_str(), FILE_ATTRIBUTE_NORMAL);
        WriteBatch(batch, {}, {
            ProbeEntry(report, L"waited", {{L"EndWait", L"1"}}, L"/window /event:" + event),
            ProbeEntry(report, L"next"),
        });
        ASSERT_TRUE(SetFileAttributesW(batch.c_str(), FILE_ATTRIBUTE_READONLY));
        const std::string before = test::ReadBytes(batch);
        auto kovrin = StartKovrin(test::Quote(batch));
        test::BoxAnswerer errors(L"エラー", IDOK, kovrin.Pid());
        ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000)) << "the waited entry did not start";
        HWND runner = WaitForRunner(kovrin.Pid(), 5000);
        ASSERT_NE(runner, nullptr) << "no runner window";
        if (c.byKey)
            TypeKey(runner, 'Z');
        else
            PostMessageW(runner, WM_CLOSE, 0, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 5000)) << "no error box for the write";
        test::PumpFor(700);  // fourteen steps of 50 ms
        EXPECT_EQ(test::ReadProbeReport(report).size(), 1u) << "a step started the waited entry again";
        EXPECT_TRUE(kovrin.Running()) << "the runner ended although the write was refused";
        if (c.closeAgain) {
            PostMessageW(runner, WM_CLOSE, 0, 0);
            EXPECT_EQ(kovrin.WaitExit(5000), 0u) << "the second close request did not close";
            EXPECT_EQ(test::ReadProbeReport(report).size(), 1u);
        } else {
            release.Set();
            EXPECT_TRUE(test::WaitProbeRuns(report, 2, 10000)) << "the run did not go on after the program ended";
            EXPECT_EQ(kovrin.WaitExit(10000), 0u) << "the run did not end after its last entry";
            auto runs = test::ReadProbeReport(report);
            ASSERT_EQ(runs.size(), 2u);
            EXPECT_EQ(runs[1].Get("tag"), "next");
        }
        EXPECT_EQ(errors.Count(), 1u) << "the position was written again";
        EXPECT_EQ(test::ReadBytes(batch), before);
    }
    SetFileAttributesW(batch.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Skip during an end wait shows the next entry at once; its step starts it
// while the earlier program still runs, and the run ends after it.
TEST_F(KovrinProcess, SkipDuringAnEndWaitGoesOnWithTheNextEntry)
{
    const std::wstring event = L"KovrinRunnerSkipWait" + std::to_wstring(GetCurrentProcessId());
    ReleaseEvent release(event);
    WriteBatch(batch, {}, {
        ProbeEntry(report, L"waited", {{L"EndWait", L"1"}}, L"/window /event:" + event),
        ProbeEntry(report, L"next"),
    });
    auto kovrin = StartKovrin(test::Quote(batch));
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    HWND runner = WaitForRunner(kovrin.Pid(), 5000);
    ASSERT_NE(runner, nullptr) << "no runner window";
    TypeKey(runner, 'Q');
    EXPECT_TRUE(test::WaitProbeRuns(report, 2, 5000)) << "the next entry did not start after the skip";
    EXPECT_EQ(kovrin.WaitExit(5000), 0u) << "the run did not end after its last entry";
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].Get("tag"), "next");
    EXPECT_FALSE(runs[0].Ended()) << "the waited program must keep running";
}

// A hidden runner that halts at a failed start or asks a question without a
// countdown shows its window, so that the user can answer, skip or close.
TEST_F(KovrinProcess, AHiddenRunnerShowsItsWindowWhenItHaltsOrAsks)
{
    std::wstring notProgram = temp / L"notes.exe";
    ASSERT_TRUE(test::WriteBytes(notProgram, "just text, not a program"));
    struct Case { const char* what; Keys entry; bool shows; bool failedStart; } cases[] = {
        {"failed start", {{L"Command", notProgram}}, true, true},
        {"question", {{L"StartWait", L"1"}}, true, false},
        {"question with a countdown", {{L"StartWait", L"1"}, {L"StartWaitSW", L"1"}, {L"WaitTime", L"0"},
                                       {L"WaitExec", L"1"}}, false, false},
    };
    for (const auto& minimised : {L"0", L"1"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (minimised[0] == L'1' ? ", Min" : ""));
            DeleteFileW(report.c_str());
            WriteBatch(batch, {{L"Hide", L"1"}, {L"Min", minimised}}, {ProbeEntry(report, L"hidden", c.entry)});
            auto kovrin = StartKovrin(test::Quote(batch));
            test::BoxAnswerer errors(L"エラー", IDOK, kovrin.Pid());
            if (!c.shows) {
                EXPECT_TRUE(test::WaitProbeRuns(report, 1, 30000)) << "the countdown did not start the entry";
                EXPECT_EQ(VisibleRunner(kovrin.Pid()), nullptr);
                EXPECT_EQ(kovrin.WaitExit(30000), 0u);
                EXPECT_EQ(VisibleRunner(kovrin.Pid()), nullptr);
                continue;
            }
            HWND runner = WaitForRunner(kovrin.Pid(), 30000);
            ASSERT_NE(runner, nullptr) << "the hidden runner never showed its window";
            EXPECT_FALSE(IsIconic(runner)) << "shown minimised, where nobody answers";
            if (c.failedStart) {
                ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 30000)) << "no error box";
                ASSERT_TRUE(test::PumpUntil([&] { return !test::WaitForWindow(L"#32770", L"エラー", kovrin.Pid(), 0); },
                                            30000)) << "the error box stayed open";
                EXPECT_TRUE(kovrin.Running());
                PostMessageW(runner, WM_CLOSE, 0, 0);  // the close box
            } else {
                // The user clicks the start answer on the window that came up.
                HWND start = ChildWithText(runner, L"起動する [Enter]");
                ASSERT_TRUE(start && test::WindowText(start) == L"起動する [Enter]") << "no start answer button";
                ASSERT_TRUE(test::PumpUntil([&] { return IsWindowEnabled(start) != FALSE; }, 30000))
                    << "the start answer is not offered";
                // The question is up and the runner back in its loop: a start
                // made by itself would be in the report by now.
                ASSERT_TRUE(RoundTrip(runner)) << "the runner does not answer";
                EXPECT_TRUE(test::ReadProbeReport(report).empty()) << "the question started the entry by itself";
                PostMessageW(start, BM_CLICK, 0, 0);
                EXPECT_TRUE(test::WaitProbeRuns(report, 1, 30000)) << "the click did not answer the question";
            }
            EXPECT_EQ(kovrin.WaitExit(30000), 0u) << "the run did not end";
        }
    }
}

// The option dialog belongs to runs with an entry that asks for options:
// there it comes up for that entry, and any other run has no such window at
// all, not even a hidden one waiting.
TEST_F(KovrinProcess, TheOptionDialogComesOnlyWithARunThatAsksForOptions)
{
    const std::wstring dialogAtRest = L"Kovrin - コマンドラインオプションを入力";
    // The run without options waits at a start question, so that its
    // windows can be looked at while it runs.
    WriteBatch(batch, {}, {ProbeEntry(report, L"plain", {{L"StartWait", L"1"}})});
    {
        auto kovrin = StartKovrin(test::Quote(batch));
        HWND runner = nullptr;
        ASSERT_NO_FATAL_FAILURE(WaitAtStartQuestion(kovrin, runner));
        EXPECT_EQ(TopLevelWithCaption(kovrin.Pid(), dialogAtRest), nullptr)
            << "a run without option entries made the option dialog";
        PostMessageW(runner, WM_CLOSE, 0, 0);
        EXPECT_EQ(kovrin.WaitExit(30000), 0u) << "the run did not end";
    }
    EXPECT_TRUE(test::ReadProbeReport(report).empty()) << "the unanswered question started the entry";

    // The second entry asks: the dialog comes up for it, after the first
    // entry's start, and its cancel keeps the entry's own option.
    WriteBatch(batch, {}, {ProbeEntry(report, L"first"), ProbeEntry(report, L"asked", {{L"InputOption", L"1"}})});
    auto kovrin = StartKovrin(test::Quote(batch));
    HWND dialog = test::WaitForWindow(L"", L"Kovrin - Probe askedのオプション入力", kovrin.Pid(), 30000);
    ASSERT_NE(dialog, nullptr) << "the entry that asks for options got no option dialog";
    EXPECT_EQ(test::ReadProbeReport(report).size(), 1u) << "the first entry was not started before the question";
    HWND cancel = ChildWithText(dialog, L"キャンセル[Esc]");
    ASSERT_NE(cancel, nullptr) << "no cancel button in the option dialog";
    PostMessageW(cancel, BM_CLICK, 0, 0);
    ASSERT_TRUE(test::WaitProbeRuns(report, 2, 30000)) << "the asked entry did not start after the cancel";
    auto runs = test::ReadProbeReport(report);
    EXPECT_EQ(runs[1].Get("tag"), "asked");
    EXPECT_EQ(runs[1].WGet("cmdline"), ProbePath() + L" /report:\"" + report + L"\" /tag:asked");
    EXPECT_EQ(kovrin.WaitExit(30000), 0u) << "the run did not end";
}

// A run never opens a file dialog: the dialogs' library, and the print
// spooler it brings along, are not loaded on the way to the first start.
// Loading them made the first program start noticeably later.
TEST_F(KovrinProcess, ARunLoadsNoFileDialogLibrary)
{
    WriteBatch(batch, {}, {ProbeEntry(report, L"plain", {{L"StartWait", L"1"}})});
    auto kovrin = StartKovrin(test::Quote(batch));
    HWND runner = nullptr;
    ASSERT_NO_FATAL_FAILURE(WaitAtStartQuestion(kovrin, runner));

    const classlib::KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, kovrin.Pid()));
    ASSERT_TRUE(process.Valid()) << "the runner's process cannot be looked into";
    std::vector<HMODULE> modules(512);
    DWORD bytes = 0;
    const bool listed = EnumProcessModulesEx(process.Get(), modules.data(),
                                             static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &bytes,
                                             LIST_MODULES_ALL) != FALSE;
    std::vector<std::wstring> names;
    for (size_t n = 0; listed && n < std::min<size_t>(bytes / sizeof(HMODULE), modules.size()); ++n) {
        wchar_t name[MAX_PATH] = {};
        if (GetModuleBaseNameW(process.Get(), modules[n], name, MAX_PATH))
            names.push_back(CharLowerW(name));
    }
    ASSERT_TRUE(listed) << "the runner's modules could not be listed";
    ASSERT_NE(std::find(names.begin(), names.end(), L"kovrin.exe"), names.end()) << "the module list is not the runner's";
    EXPECT_EQ(std::find(names.begin(), names.end(), L"comdlg32.dll"), names.end()) << "the file dialogs were loaded";
    EXPECT_EQ(std::find(names.begin(), names.end(), L"winspool.drv"), names.end()) << "the print spooler was loaded";

    PostMessageW(runner, WM_CLOSE, 0, 0);
    EXPECT_EQ(kovrin.WaitExit(30000), 0u) << "the run did not end";
}

// With WaitMin and Tray the runner leaves the screen for the tray while it
// waits for a program's end, and comes back for the next entry.
TEST_F(KovrinProcess, WaitMinWithTrayHidesTheRunnerDuringAnEndWait)
{
    const std::wstring event = L"KovrinRunnerTray" + std::to_wstring(GetCurrentProcessId());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    WriteBatch(batch, {{L"WaitMin", L"1"}, {L"Tray", L"1"}}, {
        ProbeEntry(report, L"waited", {{L"EndWait", L"1"}}, L"/window /event:" + event),
        ProbeEntry(report, L"asked", {{L"StartWait", L"1"}}),
    });
    auto kovrin = StartKovrin(test::Quote(batch));
    // The application's own window shares the caption but has no size.
    HWND runner = nullptr;
    ASSERT_TRUE(test::PumpUntil([&] {
        HWND w = test::WaitForWindow(L"", L"Kovrin", kovrin.Pid(), 0);
        RECT r{};
        if (w && GetWindowRect(w, &r) && r.right - r.left > 100)
            runner = w;
        return runner != nullptr;
    }, 10000)) << "no runner window";
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000)) << "the first entry did not start";
    EXPECT_TRUE(test::PumpUntil([&] { return !IsWindowVisible(runner); }, 5000))
        << "the runner stayed on the screen during the end wait";
    SetEvent(release);
    EXPECT_TRUE(test::PumpUntil([&] { return IsWindowVisible(runner) != FALSE; }, 10000))
        << "the runner did not come back from the tray after the end";
    EXPECT_EQ(test::ReadProbeReport(report).size(), 1u) << "the second entry waits for its answer";
    PostMessageW(runner, WM_CLOSE, 0, 0);
    EXPECT_EQ(kovrin.WaitExit(10000), 0u);
    CloseHandle(release);
}

TEST_F(KovrinProcess, SilentEndsWithoutWindow)
{
    WriteBatch(batch, {}, {ProbeEntry(report, L"a", {{L"Enabled", L"0"}}), ProbeEntry(report, L"b", {{L"Enabled", L"0"}})});
    const std::wstring args[] = {
        test::Quote(batch),                                   // no enabled entry
        test::Quote(temp / L"missing.kovrin"),                 // no file
        test::Quote(batch) + L" " + test::Quote(batch) + L" x",  // three arguments
    };
    for (const auto& a : args) {
        auto kovrin = StartKovrin(a);
        ASSERT_TRUE(kovrin.Started());
        EXPECT_FALSE(ShowsWindowBeforeExit(kovrin, 10000)) << test::WideToUtf8(a);
        EXPECT_EQ(kovrin.WaitExit(10000), 0u) << test::WideToUtf8(a);
    }
    EXPECT_TRUE(test::ReadProbeReport(report).empty());
}

// While the question waits, the user sees nothing of the runner but the
// question: every other window of the process is hidden (the system's own
// input-method window is one such).
TEST_F(KovrinProcess, ConfirmAnsweredNoEndsBeforeAnyWindowAndWritesNothing)
{
    WriteBatch(batch, {{L"Confirm", L"1"}}, {ProbeEntry(report, L"a")});
    std::string before = test::ReadBytes(batch);
    auto kovrin = StartKovrin(test::Quote(batch));
    HWND box = test::WaitForWindow(L"#32770", L"Kovrin", kovrin.Pid(), 30000);
    ASSERT_NE(box, nullptr) << "no start-up question";
    EXPECT_EQ(test::MessageBoxText(box), batch + L"を\r\n起動しますか？");
    // The question's loop has handled whatever was waiting when it came up.
    ASSERT_TRUE(RoundTrip(box)) << "the start-up question does not answer";
    std::string shown;
    for (HWND w : test::TopLevelWindows(kovrin.Pid())) {
        wchar_t cls[64]{};
        GetClassNameW(w, cls, 64);
        if (w != box && IsWindowVisible(w))
            shown += " \"" + test::WideToUtf8(test::WindowText(w)) + "\" (" + test::WideToUtf8(cls) + ")";
    }
    EXPECT_EQ(shown, "") << "windows of the runner shown beside its start-up question";
    PostMessageW(box, WM_COMMAND, IDNO, 0);
    EXPECT_EQ(kovrin.WaitExit(15000), 0u);
    EXPECT_TRUE(test::ReadProbeReport(report).empty());
    EXPECT_EQ(test::ReadBytes(batch), before);
}

// The start-up question answered with Enter, then P typed: the run pauses.
// The runner comes up right after the question; the user types P at once,
// or once the runner is in front.
TEST_F(KovrinProcess, PTypedAfterTheStartUpQuestionPausesTheRunner)
{
    struct Case { const char* what; bool atOnce; } cases[] = {
        {"P once the runner is in front", false},
        {"P at once after Enter", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBatch(batch, {{L"Confirm", L"1"}, {L"Speed", L"60000"}}, {ProbeEntry(report, L"a")});
        auto kovrin = StartKovrin(test::Quote(batch));
        HWND box = test::WaitForWindow(L"#32770", L"Kovrin", kovrin.Pid(), 30000);
        ASSERT_NE(box, nullptr) << "no start-up question";
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == box; }, 10000))
            << "the start-up question is not in front";
        test::PressKey(VK_RETURN);
        if (c.atOnce)
            test::PressKey('P');
        // The question shares the runner's caption: the runner comes after it.
        ASSERT_TRUE(test::PumpUntil([&] { return !IsWindow(box); }, 10000)) << "Enter did not answer the question";
        HWND runner = WaitForRunner(kovrin.Pid(), 30000);
        ASSERT_NE(runner, nullptr) << "no runner window after the question";
        ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == runner; }, 10000))
            << "the runner did not come to the front";
        if (!c.atOnce)
            test::PressKey('P');
        EXPECT_TRUE(test::PumpUntil([&] { return RoundTrip(runner) && PauseShownDown(runner); }, 5000))
            << "P did not pause the runner";
        PostMessageW(runner, WM_CLOSE, 0, 0);
        EXPECT_EQ(kovrin.WaitExit(30000), 0u);
    }
}

TEST_F(KovrinProcess, PathWithBlanksAndAmpersandReachesTheRunnerWhole)
{
    std::wstring folder = temp / L"my & batch files";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring path = folder + L"\\run me.kovrin";
    WriteBatch(path, {{L"Confirm", L"1"}}, {ProbeEntry(report, L"a")});
    auto kovrin = StartKovrin(test::Quote(path));
    test::BoxAnswerer answer(L"Kovrin", IDYES, kovrin.Pid());
    EXPECT_EQ(kovrin.WaitExit(15000), 0u);
    ASSERT_EQ(answer.Count(), 1u);
    // The start-up question shows the path as it is, ampersand and all.
    EXPECT_EQ(answer.Texts()[0], path + L"を\r\n起動しますか？");
    EXPECT_EQ(test::ReadProbeReport(report).size(), 1u);
}

TEST_F(KovrinProcess, PositionIsWrittenBackOnlyWhenMovedKeepingForeignSections)
{
    const std::wstring foreign = L"[Glintora]\r\nTop=5\r\nCloseAfter=1\r\n\r\n[Extra]\r\nKey=Value\r\n";
    WriteBatch(batch, {{L"Position", L"1"}, {L"Speed", L"50"}}, {ProbeEntry(report, L"a")}, foreign);
    ASSERT_EQ(RunKovrin(test::Quote(batch)), 0u);
    std::string first = test::ReadBytes(batch);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first.substr(0, 2), "\xFF\xFE");
    std::wstring text = test::Utf8ToWide(test::WideToUtf8(std::wstring(
        reinterpret_cast<const wchar_t*>(first.data() + 2), (first.size() - 2) / 2)));
    EXPECT_NE(text.find(L"RunTop="), std::wstring::npos);
    EXPECT_NE(text.find(L"RunLeft="), std::wstring::npos);
    EXPECT_NE(text.find(L"[Glintora]\r\nTop=5\r\nCloseAfter=1\r\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"[Extra]\r\nKey=Value\r\n"), std::wstring::npos);
    FILETIME written = test::LastWriteTime(batch);

    // The centred window opens at the same place again: nothing is written.
    ASSERT_EQ(RunKovrin(test::Quote(batch)), 0u);
    FILETIME again = test::LastWriteTime(batch);
    EXPECT_EQ(CompareFileTime(&written, &again), 0) << "the unchanged position was written again";
    EXPECT_EQ(test::ReadBytes(batch), first);
}

} // namespace
