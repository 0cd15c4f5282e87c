// The runner in this process as the 32-bit release program runs on 64-bit
// Windows, with a played WOW64 process: which of its calls meet file-system
// redirection switched off while it waits for a started program's end.
#include "RunnerFiles.h"

#include "common/Quenby.h"
#include "common/Wow64.h"
#include "kovrin/document/ME.h"
#include "kovrin/runner/KovrinExe.h"

#include "support/FakeWow64.h"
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

} // namespace
