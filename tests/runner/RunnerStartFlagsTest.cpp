// The runner started as a shortcut starts it (the Startup folder at logon),
// or by a script that placed it and redirected its standard handles: what of
// its own start-up information reaches the programs it starts.
#include "RunnerFiles.h"

#include "support/StartCallsSpy.h"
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

// Kovrin started on a batch file with the start-up information given (and the
// handles marked inheritable inherited, where asked); ended at the end of the
// test if it is still running.
class RunnerStartedWith {
public:
    RunnerStartedWith(const std::wstring& batch, STARTUPINFOW si, bool inheritHandles = false)
    {
        std::wstring commandLine = test::Quote(test::BinPath(L"kovrin.exe")) + L" " + test::Quote(batch);
        PROCESS_INFORMATION pi{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles, 0, nullptr, nullptr, &si,
                           &pi)) {
            CloseHandle(pi.hThread);
            process_ = pi.hProcess;
        }
    }
    ~RunnerStartedWith()
    {
        if (!process_)
            return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_, 1);
        CloseHandle(process_);
    }
    RunnerStartedWith(const RunnerStartedWith&) = delete;
    RunnerStartedWith& operator=(const RunnerStartedWith&) = delete;
    bool Started() const { return process_ != nullptr; }
    // Whether the run ended within the time.
    bool Ended(DWORD timeoutMs) const
    {
        return test::PumpUntil([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }, timeoutMs);
    }

private:
    HANDLE process_ = nullptr;
};

// A batch file of probe entries, tagged by their index, one for each window
// style, all at 120,130 sized 400x300 where the style places the window.
void WriteProbeBatch(const std::wstring& batch, const std::wstring& report, const std::vector<const wchar_t*>& styles)
{
    std::vector<Keys> entries;
    for (size_t i = 0; i < styles.size(); ++i)
        entries.push_back(ProbeEntry(report, std::to_wstring(i),
                                     {{L"WindowStyle", styles[i]}, {L"X", L"120"}, {L"Y", L"130"}, {L"W", L"400"},
                                      {L"H", L"300"}},
                                     L"/window /stay:100"));
    WriteBatch(batch, {}, entries);
}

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
    std::vector<const wchar_t*> styles;
    for (const Case& c : cases)
        styles.push_back(c.style);
    WriteProbeBatch(batch, report, styles);

    std::wstring title = L"C:\\Users\\Public\\Startup\\Kovrin run.lnk";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = PlainFlags | ShortcutOnlyFlags;
    si.wShowWindow = SW_SHOWNORMAL;
    si.lpTitle = title.data();
    si.hStdInput = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT)));
    RunnerStartedWith runner(batch, si);
    ASSERT_TRUE(runner.Started()) << "kovrin.exe did not start";
    ASSERT_TRUE(runner.Ended(30000)) << "the run did not end";
    ASSERT_TRUE(test::WaitProbeRuns(report, std::size(cases), 10000)) << "the probes' reports of their starts";
    for (const auto& run : test::ReadProbeReport(report)) {
        const Case& c = cases[std::stoi(run.Get("tag"))];
        SCOPED_TRACE("WindowStyle " + test::WideToUtf8(c.style));
        EXPECT_EQ(static_cast<unsigned>(run.Int("si_flags")), c.flags) << run.Get("si_flags");
    }
}

// A script started the runner at a place and size of its own, with a console
// size and colours, from an untrusted source, and with its standard handles
// redirected into a file. None of that is the programs' own: a program
// without a placement of its own opens where the system puts it, and holds no
// handle values that it was never given. The show command handed on is one
// the documentation allows (not SW_SHOWDEFAULT).
TEST(RunnerStartFlags, TheRunnersOwnPlaceConsoleSourceAndStandardHandlesStayWithTheRunner)
{
    test::TempDir temp;
    const std::wstring report = temp / L"report.txt";
    const std::wstring batch = temp / L"run.kovrin";
    const std::wstring output = temp / L"output.txt";
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE file = CreateFileW(output.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inheritable, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    struct Case {
        const wchar_t* style;
        unsigned flags;
        int show;
        int x, y, w, h;
    };
    const Case cases[] = {
        {L"0", STARTF_USESHOWWINDOW, SW_SHOWNORMAL, 0, 0, 0, 0},
        {L"1", STARTF_USESHOWWINDOW, SW_MINIMIZE, 0, 0, 0, 0},
        {L"3", STARTF_USESHOWWINDOW | STARTF_USEPOSITION | STARTF_USESIZE, SW_SHOWNORMAL, 120, 130, 400, 300},
    };
    std::vector<const wchar_t*> styles;
    for (const Case& c : cases)
        styles.push_back(c.style);
    WriteProbeBatch(batch, report, styles);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USEPOSITION | STARTF_USESIZE | STARTF_USECOUNTCHARS |
                 STARTF_USEFILLATTRIBUTE | STARTF_UNTRUSTEDSOURCE | STARTF_USESTDHANDLES;
    si.wShowWindow = SW_SHOWNORMAL;
    si.dwX = 700;
    si.dwY = 500;
    si.dwXSize = 640;
    si.dwYSize = 480;
    si.dwXCountChars = 80;
    si.dwYCountChars = 25;
    si.dwFillAttribute = FOREGROUND_INTENSITY | BACKGROUND_BLUE;
    si.hStdInput = si.hStdOutput = si.hStdError = file;
    {
        RunnerStartedWith runner(batch, si, true);
        CloseHandle(file);
        ASSERT_TRUE(runner.Started()) << "kovrin.exe did not start";
        ASSERT_TRUE(runner.Ended(30000)) << "the run did not end";
    }
    ASSERT_TRUE(test::WaitProbeRuns(report, std::size(cases), 10000)) << "the probes' reports of their starts";
    const auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), std::size(cases));
    for (const auto& run : runs) {
        const Case& c = cases[std::stoi(run.Get("tag"))];
        SCOPED_TRACE("WindowStyle " + test::WideToUtf8(c.style));
        test::ExpectStartupInformation(run, c.flags, c.show, c.x, c.y, c.w, c.h);
    }
}

} // namespace
