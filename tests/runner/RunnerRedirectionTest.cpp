// The runner in this process as the 32-bit release program runs on 64-bit
// Windows, with a played WOW64 process: which of its calls meet file-system
// redirection switched off around a start and while it waits for a started
// program's end, and how a program that asks for administrator rights starts.
#include "RunnerFiles.h"

#include "common/Quenby.h"
#include "common/Wow64.h"
#include "kovrin/document/ME.h"
#include "kovrin/runner/KovrinExe.h"

#include "support/FakeWow64.h"
#include "support/StartCallsSpy.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace runnertest;
using KovrinExe::TKovrinExeForm;

// A named event that keeps a probe started with /event: alive; set on every
// way out of the test, so the probe never waits for good.
class ProbeRelease {
public:
    explicit ProbeRelease(const std::wstring& name) : event_(CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
    ~ProbeRelease()
    {
        SetEvent(event_);
        CloseHandle(event_);
    }
    ProbeRelease(const ProbeRelease&) = delete;
    ProbeRelease& operator=(const ProbeRelease&) = delete;

private:
    HANDLE event_;
};

TEST(RunnerRedirection, ASkipDuringAnEndWaitStartsTheNextEntryWithRedirectionInForce)
{
    test::TempDir temp;
    const std::wstring report = temp / L"report.txt";
    const std::wstring batch = temp / L"run.kovrin";
    const std::wstring base = temp / L"appdata";
    CreateDirectoryW(base.c_str(), nullptr);
    Quenby::AppDataBaseFolder = [base](int) { return base; };
    ASSERT_TRUE(Quenby::CreateAppDataFolder(L"Kovrin", false));

    test::FakeWow64 wow64;
    Wow64::InitWow64Redirection();
    ASSERT_TRUE(Wow64::IsWow64);

    const std::wstring event = L"RunnerRedirectionWait" + std::to_wstring(GetCurrentProcessId());
    ProbeRelease release(event);
    // The first entry's end is awaited; the second starts through the shell.
    WriteBatch(batch, {}, {
        ProbeEntry(report, L"waited", {{L"EndWait", L"1"}}, L"/window /event:" + event),
        ProbeEntry(report, L"next", {{L"Window", L"0"}}),
    });
    ME::Document = ME::BatchDocument{};
    ME::Document.BatchFileName = batch;
    ME::LoadBatchForRun();
    auto form = std::make_unique<TKovrinExeForm>();
    form->Show();
    const HWND runner = form->Handle();

    // The user skips once the awaited program is up: the key comes in while
    // the runner's thread is inside the end wait.
    bool waitedStarted = false;
    std::thread user([&] {
        waitedStarted = test::WaitProbeRuns(report, 1, 15000);
        PostMessageW(runner, WM_CHAR, L'Q', 0);
    });
    const bool closed = test::PumpUntil([&] { return !form->Visible(); }, 20000);
    user.join();
    ASSERT_TRUE(waitedStarted) << "the awaited program did not start";
    ASSERT_TRUE(closed) << "the run did not end after the skip and its last entry";
    form.reset();

    const std::string next = "execute on " + test::WideToUtf8(ProbePath());
    EXPECT_NE(std::find(wow64.calls.begin(), wow64.calls.end(), next), wow64.calls.end())
        << "the next entry's shell start was not made with redirection in force";
    for (const std::string& call : wow64.calls)
        EXPECT_EQ(call.find(" off "), std::string::npos) << call << ": a shell call with redirection off";
    EXPECT_FALSE(wow64.OffHere()) << "redirection stayed off after the run";
    EXPECT_EQ(Wow64::RedirectionDepth, 0);
}

// A runner in this process on one batch file, with its application-data
// folder in the test's folder; its error boxes are answered and their texts
// kept.
class RunnerRun {
public:
    explicit RunnerRun(const test::TempDir& temp, const std::vector<Keys>& entries)
    {
        const std::wstring batch = temp / L"run.kovrin";
        const std::wstring base = temp / L"appdata";
        CreateDirectoryW(base.c_str(), nullptr);
        Quenby::AppDataBaseFolder = [base](int) { return base; };
        ok_ = Quenby::CreateAppDataFolder(L"Kovrin", false);
        WriteBatch(batch, {}, entries);
        ME::Document = ME::BatchDocument{};
        ME::Document.BatchFileName = batch;
        ME::LoadBatchForRun();
    }
    RunnerRun(const RunnerRun&) = delete;
    RunnerRun& operator=(const RunnerRun&) = delete;
    bool Prepared() const { return ok_; }
    // Runs every entry; false when the run did not reach its end in time or
    // stopped at an error (it stays at the entry then).
    bool RunToTheEnd(DWORD timeoutMs)
    {
        auto form = std::make_unique<TKovrinExeForm>();
        form->Show();
        const bool closed = test::PumpUntil([&] { return !form->Visible() || errorBoxes.Count() > 0; }, timeoutMs);
        return closed && errorBoxes.Count() == 0;
    }
    test::BoxAnswerer errorBoxes{L"エラー", IDOK, GetCurrentProcessId()};

private:
    bool ok_ = false;
};

// The waits for the program and the fix-up of its window let messages sent to
// the runner's windows in; whatever they load must meet redirection in force.
TEST(RunnerRedirection, OnlyTheProcessCreationMeetsRedirectionOff)
{
    test::TempDir temp;
    const std::wstring report = temp / L"report.txt";
    test::FakeWow64 wow64;
    Wow64::InitWow64Redirection();
    ASSERT_TRUE(Wow64::IsWow64);
    test::StartCallsSpy spy(&wow64);
    const std::wstring event = L"RunnerRedirectionOrder" + std::to_wstring(GetCurrentProcessId());
    ProbeRelease release(event);
    // A program that puts its window elsewhere and maximises it: the
    // placement restores and moves it.
    RunnerRun run(temp, {ProbeEntry(report, L"placed",
                                    {{L"WindowStyle", L"3"}, {L"X", L"120"}, {L"Y", L"130"}, {L"W", L"400"},
                                     {L"H", L"300"}},
                                    L"/window /rect:50,60,300,200 /show:3 /event:" + event)});
    ASSERT_TRUE(run.Prepared());
    ASSERT_TRUE(run.RunToTheEnd(20000)) << "the run did not end; error boxes: " << run.errorBoxes.Count();
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000)) << "the probe's report of its start";

    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"create", "wait-idle", "wait-idle", "show", "move"}));
    for (const auto& call : spy.calls)
        EXPECT_EQ(call.redirectionOff, call.name == "create") << call.name;
    EXPECT_FALSE(wow64.OffHere()) << "redirection stayed off after the run";
    EXPECT_EQ(Wow64::RedirectionDepth, 0);
}

// The system answers ERROR_ELEVATION_REQUIRED for a program whose manifest asks
// for administrator rights; the shell asks the user and starts it (played by a
// start of the probe that hands its process back), and the run goes on as
// after any start, Windows refusing the placement on the window of higher
// rights.
TEST(RunnerRedirection, AProgramThatAsksForAdministratorRightsStartsThroughTheShell)
{
    test::TempDir temp;
    const std::wstring report = temp / L"report.txt";
    test::FakeWow64 wow64;
    Wow64::InitWow64Redirection();
    test::StartCallsSpy spy(&wow64);
    spy.creationError = AppExecute::ElevationRequired;
    spy.windowCallsDenied = true;
    const Keys entry = ProbeEntry(report, L"elevated",
                                  {{L"WindowStyle", L"3"}, {L"X", L"120"}, {L"Y", L"130"}, {L"W", L"400"},
                                   {L"H", L"300"}, {L"EndWait", L"1"}},
                                  L"/window /show:3 /stay:300");
    wow64.shellStartsProcesses = true;
    RunnerRun run(temp, {entry});
    ASSERT_TRUE(run.Prepared());
    const bool ended = run.RunToTheEnd(20000);
    ASSERT_EQ(run.errorBoxes.Count(), 0u) << test::WideToUtf8(run.errorBoxes.Texts()[0]);
    ASSERT_TRUE(ended) << "the run did not end";

    // The entry's program, options, working folder and show state.
    test::ExpectShellStartAndItsWaits(wow64, spy, ProbePath(), entry.at(L"Option"), ProbeFolder(), SW_SHOWDEFAULT);
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].Ended()) << "the end wait did not wait for the process the shell handed back";
}

} // namespace
