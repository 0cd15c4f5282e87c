// The runner started as a shortcut starts it (the Startup folder at logon):
// what of its own start-up information reaches the programs it starts.
#include "RunnerFiles.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace {

using namespace runnertest;

// What the shell hands a program started from a shortcut with a hot key: the
// hot key in hStdInput, the shortcut's path as the title, and the flags that
// say so; beside them flags of any start, which are handed on.
constexpr DWORD ShortcutOnlyFlags =
    STARTF_USEHOTKEY | STARTF_TITLEISLINKNAME | STARTF_TITLEISAPPID | STARTF_PREVENTPINNING;
constexpr DWORD PlainFlags = STARTF_USESHOWWINDOW | STARTF_FORCEOFFFEEDBACK;

// Kovrin started on a batch file with that start-up information; ended at the
// end of the test if it is still running.
class RunnerFromShortcut {
public:
    explicit RunnerFromShortcut(const std::wstring& batch)
    {
        std::wstring commandLine = test::Quote(test::BinPath(L"kovrin.exe")) + L" " + test::Quote(batch);
        std::wstring title = L"C:\\Users\\Public\\Startup\\Kovrin run.lnk";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = PlainFlags | ShortcutOnlyFlags;
        si.wShowWindow = SW_SHOWNORMAL;
        si.lpTitle = title.data();
        si.hStdInput = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT)));
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            CloseHandle(pi.hThread);
            process_ = pi.hProcess;
        }
    }
    ~RunnerFromShortcut()
    {
        if (!process_)
            return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_, 1);
        CloseHandle(process_);
    }
    RunnerFromShortcut(const RunnerFromShortcut&) = delete;
    RunnerFromShortcut& operator=(const RunnerFromShortcut&) = delete;
    bool Started() const { return process_ != nullptr; }
    // Whether the run ended within the time.
    bool Ended(DWORD timeoutMs) const
    {
        return test::PumpUntil([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }, timeoutMs);
    }

private:
    HANDLE process_ = nullptr;
};

TEST(RunnerStartFlags, AShortcutsHotKeyTitleAndPinningStayWithTheRunner)
{
    test::TempDir temp;
    const std::wstring report = temp / L"report.txt";
    const std::wstring batch = temp / L"run.kovrin";
    struct Case {
        const wchar_t* style;
        unsigned flags;   // what the started program's own start-up flags hold
    };
    const Case cases[] = {
        // Without placement the runner's own flags go on, less the shortcut's.
        {L"0", PlainFlags},
        {L"1", PlainFlags},
        {L"2", PlainFlags},
        // A placement sets flags of its own.
        {L"3", STARTF_USESHOWWINDOW | STARTF_USEPOSITION | STARTF_USESIZE},
    };
    std::vector<Keys> entries;
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back(ProbeEntry(report, std::to_wstring(i),
                                     {{L"WindowStyle", cases[i].style}, {L"X", L"120"}, {L"Y", L"130"},
                                      {L"W", L"400"}, {L"H", L"300"}},
                                     L"/window /stay:100"));
    WriteBatch(batch, {}, entries);

    RunnerFromShortcut runner(batch);
    ASSERT_TRUE(runner.Started()) << "kovrin.exe did not start";
    ASSERT_TRUE(runner.Ended(30000)) << "the run did not end";
    ASSERT_TRUE(test::WaitProbeRuns(report, std::size(cases), 10000)) << "the probes' reports of their starts";
    for (const auto& run : test::ReadProbeReport(report)) {
        const Case& c = cases[std::stoi(run.Get("tag"))];
        SCOPED_TRACE("WindowStyle " + test::WideToUtf8(c.style));
        EXPECT_EQ(static_cast<unsigned>(run.Int("si_flags")), c.flags) << run.Get("si_flags");
    }
}

} // namespace
