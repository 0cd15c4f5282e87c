// Program start with the probe: what arrives in the started process, which of
// its windows are recorded, how its window is corrected, and the end wait.
#include "common/AppExecute.h"

#include "classlib/Exception.h"
#include "common/Wow64.h"
#include "support/FakeWow64.h"
#include "support/StartCallsSpy.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using AppExecute::ExecAbort;
using AppExecute::ExecMainWindow;
using AppExecute::ExecTopWindow;

// This is the upper bound for each wait on a probe's report, and for the watchdogs that end a
// probe left running.
constexpr DWORD ProbeDeadlineMs = 15000;

// This turns a window handle value read from the probe's report back into an HWND, for comparing
// it with the recorded windows.
HWND AsWindow(long long value) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(value)); }

std::wstring ProbeCommand(const std::wstring& report, const std::wstring& args,
                          const wchar_t* program = L"probe.exe")
{
    // The command is the program from the binaries folder, quoted, then /report with the quoted
    // file the probe writes its runs to, then the test's own arguments.
    return test::Quote(test::BinPath(program)) + L" /report:" + test::Quote(report) + L" " + args;
}

// A named event that keeps a probe started with /event:NAME alive; set when it
// goes out of scope, so no probe outlives its test.
class StayEvent {
public:
    // The name joins the process id with a per-process counter, so each instance gets a fresh
    // event. The event is manual-reset and starts unset, so once set it stays set for the probe.
    StayEvent()
        : name_(L"AppExecuteTestStay" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter_)),
          event_(CreateEventW(nullptr, TRUE, FALSE, name_.c_str()))
    {
    }
    ~StayEvent()
    {
        // Setting the event before closing it releases a probe that is still waiting.
        SetEvent(event_);
        CloseHandle(event_);
    }
    StayEvent(const StayEvent&) = delete;
    StayEvent& operator=(const StayEvent&) = delete;
    std::wstring Arg() const { return L"/event:" + name_; }
    void Set() const { SetEvent(event_); }
    HANDLE Handle() const { return event_; }

private:
    // This counts the instances this process has made, giving each one a new name.
    static inline int counter_ = 0;
    std::wstring name_;
    HANDLE event_;
};

// The probe's only run, once it has written its exit block.
test::ProbeRun EndedRun(const std::wstring& report)
{
    // The check repeats until the report's first run holds its exit block, or until the deadline
    // passes.
    bool ended = test::PumpUntil(
        [&] {
            auto runs = test::ReadProbeReport(report);
            return !runs.empty() && runs[0].Ended();
        },
        ProbeDeadlineMs);
    EXPECT_TRUE(ended) << "the probe did not end";
    auto runs = test::ReadProbeReport(report);
    // On a timeout an empty run is returned, so the caller's checks fail instead of indexing an
    // empty vector.
    return runs.empty() ? test::ProbeRun{} : runs[0];
}

test::ProbeRun StartedRun(const std::wstring& report)
{
    // Only the start block is waited for, so the probe may still be running when this returns.
    EXPECT_TRUE(test::WaitProbeRuns(report, 1, ProbeDeadlineMs)) << "the probe wrote no start block";
    auto runs = test::ReadProbeReport(report);
    return runs.empty() ? test::ProbeRun{} : runs[0];
}

// The rectangle is written as left, top, right and bottom joined by commas, the form compared with
// the probe's "rect" entries.
std::string RectText(int left, int top, int right, int bottom)
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
           std::to_string(bottom);
}

class AppExecuteTest : public ::testing::Test {
protected:
    // ExecAbort is shared global state. Clearing it before and after each test keeps one test's
    // abort from cutting short another test's wait.
    void SetUp() override { ExecAbort = false; }
    void TearDown() override { ExecAbort = false; }
    test::TempDir dir;
    // report is built from dir, which works because dir is declared first and so is constructed
    // first.
    std::wstring report = dir / L"report.txt";
};

// ---- what arrives in the started process -----------------------------------

TEST_F(AppExecuteTest, EachPriorityClassArrives)
{
    for (DWORD priority : {NORMAL_PRIORITY_CLASS, IDLE_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                           BELOW_NORMAL_PRIORITY_CLASS, ABOVE_NORMAL_PRIORITY_CLASS}) {
        // Each priority gets its own folder and report, so its run is the only one in that report.
        test::TempDir runDir;
        const std::wstring runReport = runDir / L"report.txt";
        // The last argument true waits for the probe to end, which the Ended check below confirms.
        AppExecute::ExecuteProgram(ProbeCommand(runReport, L"/window /stay:100"), runDir.Path(), SW_SHOWDEFAULT,
                                   priority, 0, 0, 0, 0, 0, true);
        auto runs = test::ReadProbeReport(runReport);
        ASSERT_EQ(runs.size(), 1u) << "priority " << priority;
        ASSERT_TRUE(runs[0].Ended()) << "the end wait returned before the probe ended";
        EXPECT_EQ(runs[0].Int("exit.priority"), static_cast<long long>(priority));
    }
}

TEST_F(AppExecuteTest, PlacementModesArriveAsStartupFlagsAndFields)
{
    // The test's own start-up information is the reference for the modes that hand on no
    // placement.
    STARTUPINFOW own{};
    own.cb = sizeof own;
    GetStartupInfoW(&own);
    struct Case {
        int mode;
        long long flags;          // -1: the caller's own
        bool position, size;
        std::string startRect;    // the probe's window, empty: not checked
    };
    // Mode 1 hands on the position (flags 5, show window plus position), mode 2 the size (3, show
    // window plus size), and mode 3 both (7). Modes 0 and 4 hand on no placement, so the probe
    // sees the caller's own flags. In mode 3, position 130,110 with size 500x350 gives the
    // rectangle 130,110,630,460.
    const std::vector<Case> cases = {
        {0, -1, false, false, ""},
        {1, 5, true, false, ""},
        {2, 3, false, true, ""},
        {3, 7, true, true, RectText(130, 110, 630, 460)},
        {4, -1, false, false, ""},
    };
    for (const auto& c : cases) {
        test::TempDir runDir;
        const std::wstring runReport = runDir / L"report.txt";
        AppExecute::ExecuteProgram(ProbeCommand(runReport, L"/window /stay:50"), runDir.Path(), SW_SHOWNORMAL,
                                   NORMAL_PRIORITY_CLASS, c.mode, 130, 110, 500, 350, true);
        auto runs = test::ReadProbeReport(runReport);
        ASSERT_EQ(runs.size(), 1u) << "mode " << c.mode;
        const auto& run = runs[0];
        EXPECT_EQ(run.Int("si_flags"), c.flags < 0 ? static_cast<long long>(own.dwFlags) : c.flags)
            << "mode " << c.mode;
        // The show command arrives in every mode.
        EXPECT_EQ(run.Int("si_show"), SW_SHOWNORMAL) << "mode " << c.mode;
        EXPECT_EQ(run.Int("si_x"), c.position ? 130 : static_cast<long long>(own.dwX)) << "mode " << c.mode;
        EXPECT_EQ(run.Int("si_y"), c.position ? 110 : static_cast<long long>(own.dwY)) << "mode " << c.mode;
        EXPECT_EQ(run.Int("si_w"), c.size ? 500 : static_cast<long long>(own.dwXSize)) << "mode " << c.mode;
        EXPECT_EQ(run.Int("si_h"), c.size ? 350 : static_cast<long long>(own.dwYSize)) << "mode " << c.mode;
        if (!c.startRect.empty()) {
            EXPECT_EQ(run.Get("rect"), c.startRect) << "mode " << c.mode;
        }
    }
}

TEST_F(AppExecuteTest, ShowCommandArrivesAndIsApplied)
{
    struct Case {
        int show;
        const char* stateKey;
    };
    // For a maximise and for a minimise, the probe must find the show command both in its start-up
    // information and as the show argument of its entry point, and its window must end in that
    // state.
    for (const Case& c : {Case{SW_SHOWMAXIMIZED, "zoomed"}, Case{SW_MINIMIZE, "iconic"}}) {
        test::TempDir runDir;
        const std::wstring runReport = runDir / L"report.txt";
        AppExecute::ExecuteProgram(ProbeCommand(runReport, L"/window /stay:50"), runDir.Path(), c.show,
                                   NORMAL_PRIORITY_CLASS, 1, 120, 90, 0, 0, true);
        auto runs = test::ReadProbeReport(runReport);
        ASSERT_EQ(runs.size(), 1u) << "show " << c.show;
        EXPECT_EQ(runs[0].Int("si_show"), c.show);
        EXPECT_EQ(runs[0].Int("cmdshow"), c.show);
        EXPECT_EQ(runs[0].Int(c.stateKey), 1) << "show " << c.show;
    }
}

TEST_F(AppExecuteTest, FolderIsPassedAndAnEmptyOneMeansTheCallersOwn)
{
    // The probe's reported folder lacks the trailing backslash that dir.Path() has, hence the one
    // added in the comparison.
    AppExecute::ExecuteProgram(ProbeCommand(report, L""), dir.Path(), SW_SHOWDEFAULT, NORMAL_PRIORITY_CLASS, 0, 0,
                               0, 0, 0, true);
    wchar_t own[MAX_PATH * 4];
    GetCurrentDirectoryW(MAX_PATH * 4, own);
    // An empty folder starts the probe in the test's current folder, which is read just before.
    AppExecute::ExecuteProgram(ProbeCommand(report, L""), L"", SW_SHOWDEFAULT, NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0,
                               true);
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].WGet("cwd") + L"\\", dir.Path());
    EXPECT_EQ(runs[1].WGet("cwd"), std::wstring(own));
}

// ---- the windows recorded ----------------------------------------------------

TEST_F(AppExecuteTest, MainAndTopWindowOfTheStartedProgram)
{
    struct Case {
        const char* what;
        std::wstring args;
        int show;
        int mode;
        const char* mainKey;   // report key of the expected ExecMainWindow, nullptr: 0
        const char* topKey;    // report key of the expected ExecTopWindow, nullptr: 0
    };
    // For a plain window the main window is the probe's window and no top window is recorded,
    // whatever the show command or mode. For the framework program the owner is the main window
    // and the form the top window. For a hidden window no main window is recorded, but the top
    // window is still found.
    const std::vector<Case> cases = {
        {"plain window, no search for the top window", L"/window", SW_SHOWDEFAULT, 0, "window", nullptr},
        {"plain window, top window is the main window", L"/window", SW_SHOWNORMAL, 0, "window", nullptr},
        {"plain window, search for placement", L"/window", SW_SHOWDEFAULT, 1, "window", nullptr},
        {"framework program: form below the TApplication window", L"/tapp /class:TProbeForm", SW_SHOWNORMAL, 0,
         "owner", "window"},
        {"hidden window: no main window, the top window is found", L"/window /hidden", SW_SHOWNORMAL, 0, nullptr,
         "window"},
    };
    for (const auto& c : cases) {
        test::TempDir runDir;
        const std::wstring runReport = runDir / L"report.txt";
        // The stay event keeps the probe running while its windows are compared, and the last
        // argument false makes the start return without waiting for the end.
        StayEvent stay;
        AppExecute::ExecuteProgram(ProbeCommand(runReport, c.args + L" " + stay.Arg()), runDir.Path(), c.show,
                                   NORMAL_PRIORITY_CLASS, c.mode, 100, 100, 0, 0, false);
        auto run = StartedRun(runReport);
        EXPECT_EQ(ExecMainWindow, c.mainKey ? AsWindow(run.Int(c.mainKey)) : nullptr) << c.what;
        EXPECT_EQ(ExecTopWindow, c.topKey ? AsWindow(run.Int(c.topKey)) : nullptr) << c.what;
        stay.Set();
        // Each case waits for the probe's end before the next case starts.
        EndedRun(runReport);
    }
}

// The caller as the shell starts it from a shortcut with a hot key: the hot
// key in hStdInput, the shortcut as its title, and the flags that say so.
// Set for one test; the system's reader is back afterwards.
class StartedFromShortcut {
public:
    // These flags belong only to a start from a shortcut.
    static constexpr DWORD ShortcutOnlyFlags =
        STARTF_USEHOTKEY | STARTF_TITLEISLINKNAME | STARTF_TITLEISAPPID | STARTF_PREVENTPINNING;
    static constexpr DWORD PlainFlags = STARTF_USESHOWWINDOW | STARTF_FORCEOFFFEEDBACK;
    // Swapping the reader of the caller's own start-up information lets the test play a caller
    // started from a shortcut. The destructor puts GetStartupInfoW back.
    StartedFromShortcut() { AppExecute::ReadOwnStartupInfo = Read; }
    ~StartedFromShortcut() { AppExecute::ReadOwnStartupInfo = GetStartupInfoW; }
    StartedFromShortcut(const StartedFromShortcut&) = delete;
    StartedFromShortcut& operator=(const StartedFromShortcut&) = delete;

private:
    static void WINAPI Read(STARTUPINFOW* si)
    {
        // The title is static, so lpTitle still points at live storage after Read returns.
        static wchar_t title[] = L"C:\\Users\\Public\\Startup\\Kovrin.lnk";
        *si = STARTUPINFOW{};
        si->cb = sizeof *si;
        si->dwFlags = PlainFlags | ShortcutOnlyFlags;
        si->wShowWindow = SW_SHOWNORMAL;
        si->lpTitle = title;
        // With STARTF_USEHOTKEY set, hStdInput carries the hot key: the key in the low byte and
        // the modifiers in the high byte.
        si->hStdInput = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT)));
    }
};

TEST_F(AppExecuteTest, TheCallersOwnShortcutStartStaysWithTheCaller)
{
    StartedFromShortcut shortcut;
    const struct {
        const char* what;
        void (*start)(const std::wstring& cmd, const std::wstring& dir);
    } starts[] = {
        {"a start without placement",
         [](const std::wstring& cmd, const std::wstring& dir) {
             AppExecute::ExecuteProgram(cmd, dir, SW_SHOWNORMAL, NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, false);
         }},
        {"a start that finds the windows",
         [](const std::wstring& cmd, const std::wstring& dir) { AppExecute::ExecuteAndFindWindow(cmd, dir); }},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.what);
        test::TempDir runDir;
        const std::wstring runReport = runDir / L"report.txt";
        s.start(ProbeCommand(runReport, L""), runDir.Path());
        auto run = EndedRun(runReport);
        // Only the plain flags arrive, so none of the shortcut-only flags reaches the probe, both
        // for a start without placement and for a start that finds the windows.
        EXPECT_EQ(static_cast<unsigned>(run.Int("si_flags")), StartedFromShortcut::PlainFlags) << run.Get("si_flags");
    }
}

// The caller started with everything the start-up information can carry: a
// show command the documentation allows only for ShowWindow, a place, size,
// console size and colours of its own, an untrusted source, and standard
// handles of its own. Set for one test; the system's reader is back afterwards.
class StartedWithEverything {
public:
    static constexpr DWORD PlainFlags = STARTF_USESHOWWINDOW | STARTF_FORCEOFFFEEDBACK;
    // These are standard handle values the caller claims as its own, and none of them may reach
    // the probe.
    static constexpr INT_PTR OwnHandles[3] = {0x1C4, 0x1C8, 0x1CC};
    StartedWithEverything() { AppExecute::ReadOwnStartupInfo = Read; }
    ~StartedWithEverything() { AppExecute::ReadOwnStartupInfo = GetStartupInfoW; }
    StartedWithEverything(const StartedWithEverything&) = delete;
    StartedWithEverything& operator=(const StartedWithEverything&) = delete;

private:
    static void WINAPI Read(STARTUPINFOW* si)
    {
        *si = STARTUPINFOW{};
        si->cb = sizeof *si;
        si->dwFlags = PlainFlags | STARTF_USEPOSITION | STARTF_USESIZE | STARTF_USECOUNTCHARS |
                      STARTF_USEFILLATTRIBUTE | STARTF_UNTRUSTEDSOURCE | STARTF_USESTDHANDLES;
        // The test expects this show command to arrive as SW_SHOWNORMAL.
        si->wShowWindow = SW_SHOWDEFAULT;
        si->dwX = 700;
        si->dwY = 500;
        si->dwXSize = 640;
        si->dwYSize = 480;
        si->dwXCountChars = 80;
        si->dwYCountChars = 25;
        si->dwFillAttribute = FOREGROUND_INTENSITY | BACKGROUND_BLUE;
        si->hStdInput = reinterpret_cast<HANDLE>(OwnHandles[0]);
        si->hStdOutput = reinterpret_cast<HANDLE>(OwnHandles[1]);
        si->hStdError = reinterpret_cast<HANDLE>(OwnHandles[2]);
    }
};

// What a started program finds in its start-up information: the show command
// as the documentation allows it, the placement asked for, and nothing of the
// caller's own place, size, console, source or standard handles.
TEST_F(AppExecuteTest, OnlyWhatTheDocumentationAllowsIsHandedOn)
{
    StartedWithEverything own;
    using Start = void (*)(const std::wstring& cmd, const std::wstring& dir);
    struct Case {
        const char* what;
        Start start;
        unsigned flags;
        int show;
        int x, y, w, h;
    };
    const unsigned plain = StartedWithEverything::PlainFlags;
    // A default show arrives as SW_SHOWNORMAL, while a maximise arrives unchanged. With a
    // placement, the flags are exactly show window plus position and size as asked, without the
    // feedback flag. Without one, only the plain flags arrive. The caller's own 700,500 and
    // 640x480 never arrive.
    const Case cases[] = {
        {"normal window, no placement",
         [](const std::wstring& cmd, const std::wstring& dir) {
             AppExecute::ExecuteProgram(cmd, dir, SW_SHOWDEFAULT, NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, false);
         },
         plain, SW_SHOWNORMAL, 0, 0, 0, 0},
        {"maximised, no placement",
         [](const std::wstring& cmd, const std::wstring& dir) {
             AppExecute::ExecuteProgram(cmd, dir, SW_SHOWMAXIMIZED, NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, false);
         },
         plain, SW_SHOWMAXIMIZED, 0, 0, 0, 0},
        {"normal window at a position",
         [](const std::wstring& cmd, const std::wstring& dir) {
             AppExecute::ExecuteProgram(cmd, dir, SW_SHOWDEFAULT, NORMAL_PRIORITY_CLASS, 1, 130, 110, 0, 0, false);
         },
         STARTF_USESHOWWINDOW | STARTF_USEPOSITION, SW_SHOWNORMAL, 130, 110, 0, 0},
        {"normal window at a position and size",
         [](const std::wstring& cmd, const std::wstring& dir) {
             AppExecute::ExecuteProgram(cmd, dir, SW_SHOWDEFAULT, NORMAL_PRIORITY_CLASS, 3, 130, 110, 500, 350,
                                        false);
         },
         STARTF_USESHOWWINDOW | STARTF_USEPOSITION | STARTF_USESIZE, SW_SHOWNORMAL, 130, 110, 500, 350},
        {"the start that finds the windows",
         [](const std::wstring& cmd, const std::wstring& dir) { AppExecute::ExecuteAndFindWindow(cmd, dir); },
         plain, SW_SHOWNORMAL, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir runDir;
        const std::wstring runReport = runDir / L"report.txt";
        c.start(ProbeCommand(runReport, L""), runDir.Path());
        const test::ProbeRun run = EndedRun(runReport);
        test::ExpectStartupInformation(run, c.flags, c.show, c.x, c.y, c.w, c.h);
        // Handle values that are the caller's, not the program's.
        for (const char* key : {"si_stdin", "si_stdout", "si_stderr"})
            for (INT_PTR handle : StartedWithEverything::OwnHandles)
                EXPECT_NE(run.Int(key), handle) << key;
    }
}

TEST_F(AppExecuteTest, FindWindowOnlyStartRecordsBothWindows)
{
    StayEvent stay;
    // ExecuteAndFindWindow records both windows of the framework program and returns while the
    // probe still runs, as the Ended check shows.
    AppExecute::ExecuteAndFindWindow(ProbeCommand(report, L"/tapp /class:TProbeForm " + stay.Arg()), dir.Path());
    auto run = StartedRun(report);
    EXPECT_EQ(ExecMainWindow, AsWindow(run.Int("owner")));
    EXPECT_EQ(ExecTopWindow, AsWindow(run.Int("window")));
    EXPECT_FALSE(run.Ended());
    stay.Set();
    EndedRun(report);
}

TEST_F(AppExecuteTest, ConsoleProgramHasNoWindowsAndIsStillWaitedFor)
{
    // Mode 3 asks for a placement, but a console program has no window, so both recorded windows
    // stay null.
    const ULONGLONG start = GetTickCount64();
    AppExecute::ExecuteProgram(ProbeCommand(report, L"/stay:300", L"probe_console.exe"), dir.Path(), SW_SHOWNORMAL,
                               NORMAL_PRIORITY_CLASS, 3, 100, 100, 300, 200, true);
    const ULONGLONG elapsed = GetTickCount64() - start;
    EXPECT_EQ(ExecMainWindow, nullptr);
    EXPECT_EQ(ExecTopWindow, nullptr);
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].Ended()) << "returned before the console program ended";
    // The wait must cover the 300 ms stay, with 10 ms allowed for the tick count's steps.
    EXPECT_GE(elapsed, 290u);
}

TEST_F(AppExecuteTest, MissingProgramRaisesWithTheCommandLineAndClearsTheWindows)
{
    // The unary plus turns each captureless lambda into a plain function pointer, so both fit one
    // initializer list.
    for (auto start : {+[](const std::wstring& cmd) {
                           AppExecute::ExecuteProgram(cmd, L"", SW_SHOWNORMAL, NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0,
                                                      true);
                       },
                       +[](const std::wstring& cmd) { AppExecute::ExecuteAndFindWindow(cmd, L""); }}) {
        // The windows start as non-null values, so the test shows that a failed start clears them.
        ExecMainWindow = GetDesktopWindow();
        ExecTopWindow = GetDesktopWindow();
        // The command holds a space inside a folder name, non-ASCII characters and an ampersand.
        // The message must hold the command unchanged, followed by the fixed text.
        const std::wstring cmd = L"C:\\no such folder\\ないプログラム.exe /opt & more";
        try {
            start(cmd);
            ADD_FAILURE() << "no exception for a missing program";
        } catch (const classlib::Exception& e) {
            EXPECT_EQ(e.Message(), cmd + L"を起動できません。");
        }
        EXPECT_EQ(ExecMainWindow, nullptr);
        EXPECT_EQ(ExecTopWindow, nullptr);
    }
}

// ---- a program that asks for administrator rights ----------------------------

// The system refuses to create it (ERROR_ELEVATION_REQUIRED, 740); the shell
// asks the user and starts it, here played by a start of the probe that hands
// its process back. Windows then refuses the fix-up on the window of higher
// rights.
TEST_F(AppExecuteTest, AProgramThatAsksForAdministratorRightsStartsThroughTheShell)
{
    test::FakeWow64 wow64;
    Wow64::InitWow64Redirection();
    test::StartCallsSpy spy(&wow64);
    // Process creation is made to fail with ElevationRequired, and calls on the started window are
    // refused.
    spy.creationError = AppExecute::ElevationRequired;
    spy.windowCallsDenied = true;
    const std::wstring probe = test::BinPath(L"probe.exe");
    const std::wstring params = L"/report:" + test::Quote(report) + L" /window /show:3 /stay:300";
    // The fake's shell start runs the probe and hands its process back.
    wow64.shellStartsProcesses = true;
    // ShellStart carries the program file and its parameters separately. Only with it does the
    // refused creation go on through the shell.
    const AppExecute::ShellStart asShellStart{probe, params};
    // Mode 3 at 200,150 with size 500x400 asks for a restore and a placement. The refused window
    // calls prevent both, so the maximise the probe applies itself with /show:3 stands.
    AppExecute::ExecuteProgram(probe + L" " + params, dir.Path(), SW_SHOWDEFAULT, NORMAL_PRIORITY_CLASS, 3, 200,
                               150, 500, 400, true, &asShellStart);

    // The same waits and fix-up as after a created process, on the process the
    // shell handed back; the refused fix-up is no error.
    test::ExpectShellStartAndItsWaits(wow64, spy, probe, params, dir.Path(), SW_SHOWDEFAULT);
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].Ended()) << "the end wait did not wait for the process the shell handed back";
    EXPECT_EQ(ExecMainWindow, AsWindow(runs[0].Int("window")));
    EXPECT_EQ(runs[0].Int("exit.zoomed"), 1) << "the refused restore left the window as its program put it";

    // Without the program's file and parameters apart there is no shell start:
    // the refusal is reported as any failed start.
    const std::wstring cmd = probe + L" " + params;
    // Without the ShellStart argument, the same refusal ends in the usual start error.
    try {
        AppExecute::ExecuteProgram(cmd, dir.Path(), SW_SHOWDEFAULT, NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, false);
        ADD_FAILURE() << "no exception without the shell start";
    } catch (const classlib::Exception& e) {
        EXPECT_EQ(e.Message(), cmd + L"を起動できません。");
    }
    // The second start made no shell start, so the count still holds only the first one.
    EXPECT_EQ(wow64.shellStarts.size(), 1u);
}

// ---- show and placement fix-up -----------------------------------------------

TEST_F(AppExecuteTest, FixUpMaximisesMinimisesRestoresAndMovesOnlyAsAsked)
{
    // The probe puts its window at 50,60 sized 300x200 whatever the start-up
    // information says, and maximises or minimises it itself when told.
    const std::wstring normal = L"/window /rect:50,60,300,200";
    // With position 50,60 and size 300x200, the window's rectangle is 50,60,350,260, the unmoved
    // value below.
    const std::wstring maximised = normal + L" /show:3";
    const std::wstring minimised = normal + L" /show:6";
    struct Case {
        const char* what;
        std::wstring args;
        int show, mode, x, y, w, h;
        int zoomed, iconic;
        std::string rect;  // the final rectangle, empty: not checked
    };
    const std::string unmoved = RectText(50, 60, 350, 260);
    // A maximise or minimise is applied to a normal window. A default show restores a maximised
    // window and then places it by mode: mode 3 gives 200,150,700,550. Mode 1 keeps the restored
    // 300x200 size, giving 200,150,500,350. Mode 2 keeps the restored 50,60 position, giving
    // 50,60,550,460. A normal window is not placed, SW_SHOWNORMAL changes nothing, and a minimised
    // window is left alone. A 1x1 popup is below the 2-pixel limit, so even a maximise is not
    // applied.
    const std::vector<Case> cases = {
        {"maximise a normal window", normal, SW_SHOWMAXIMIZED, 0, 0, 0, 0, 0, 1, 0, ""},
        {"minimise a normal window", normal, SW_MINIMIZE, 0, 0, 0, 0, 0, 0, 1, ""},
        {"restore and place position and size", maximised, SW_SHOWDEFAULT, 3, 200, 150, 500, 400, 0, 0,
         RectText(200, 150, 700, 550)},
        {"restore and place the position, keeping the restored size", maximised, SW_SHOWDEFAULT, 1, 200, 150, 0, 0, 0,
         0, RectText(200, 150, 500, 350)},
        {"restore and size, keeping the restored position", maximised, SW_SHOWDEFAULT, 2, 0, 0, 500, 400, 0, 0,
         RectText(50, 60, 550, 460)},
        {"restore without placement", maximised, SW_SHOWDEFAULT, 0, 0, 0, 0, 0, 0, 0, unmoved},
        {"a normal window is not placed", normal, SW_SHOWDEFAULT, 3, 200, 150, 500, 400, 0, 0, unmoved},
        {"other show commands change nothing", maximised, SW_SHOWNORMAL, 3, 200, 150, 500, 400, 1, 0, ""},
        {"a minimised window is left alone", minimised, SW_SHOWDEFAULT, 3, 200, 150, 500, 400, 0, 1, ""},
        {"a window below 2 pixels is left alone", L"/window /popup /rect:50,60,1,1", SW_SHOWMAXIMIZED, 0, 0, 0, 0, 0, 0, 0,
         RectText(50, 60, 51, 61)},
    };
    for (const auto& c : cases) {
        test::TempDir runDir;
        const std::wstring runReport = runDir / L"report.txt";
        StayEvent stay;
        AppExecute::ExecuteProgram(ProbeCommand(runReport, c.args + L" " + stay.Arg()), runDir.Path(), c.show,
                                   NORMAL_PRIORITY_CLASS, c.mode, c.x, c.y, c.w, c.h, false);
        // The main window must be recorded, or the window correction had no target.
        ASSERT_NE(ExecMainWindow, nullptr) << c.what;
        // The event is set before the exit state is read, because the probe writes that state only
        // as it ends.
        stay.Set();
        auto run = EndedRun(runReport);
        EXPECT_EQ(run.Int("exit.zoomed"), c.zoomed) << c.what;
        EXPECT_EQ(run.Int("exit.iconic"), c.iconic) << c.what;
        if (!c.rect.empty()) {
            EXPECT_EQ(run.Get("exit.rect"), c.rect) << c.what;
        }
    }
}

TEST_F(AppExecuteTest, FrameworkProgramIsMinimisedThroughItsApplicationWindow)
{
    StayEvent stay;
    AppExecute::ExecuteProgram(ProbeCommand(report, L"/tapp /class:TProbeForm " + stay.Arg()), dir.Path(),
                               SW_MINIMIZE, NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, false);
    auto run = StartedRun(report);
    ASSERT_EQ(ExecMainWindow, AsWindow(run.Int("owner")));
    ASSERT_EQ(ExecTopWindow, AsWindow(run.Int("window")));
    // For the framework program the minimise goes to the main window, the owner, while the form
    // itself is not made iconic.
    EXPECT_TRUE(IsIconic(ExecMainWindow));
    EXPECT_FALSE(IsIconic(ExecTopWindow));
    stay.Set();
    EndedRun(report);
}

// ---- the end wait --------------------------------------------------------------

TEST_F(AppExecuteTest, EndWaitReturnsWhenTheProgramEnds)
{
    const ULONGLONG start = GetTickCount64();
    AppExecute::ExecuteProgram(ProbeCommand(report, L"/window /stay:400"), dir.Path(), SW_SHOWDEFAULT,
                               NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, true);
    // The wait must cover the 400 ms stay, with 10 ms allowed for the tick count's steps.
    EXPECT_GE(GetTickCount64() - start, 390u);
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].Ended());
}

// Ends a probe that the code under test failed to stop waiting for, so a
// broken end wait fails the test instead of hanging it.
class Watchdog {
public:
    // The thread waits on cancel_ for ms. Only on a timeout does it set the stay event, which ends
    // the probe so a stuck wait returns. cancel_ is declared before thread_, so the event exists
    // before the thread waits on it. The stay event is taken by reference, so it must outlive the
    // watchdog, which is why the tests declare it first.
    Watchdog(const StayEvent& stay, DWORD ms)
        : cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread_([this, &stay, ms] {
              if (WaitForSingleObject(cancel_, ms) == WAIT_TIMEOUT)
                  stay.Set();
          })
    {
    }
    // The destructor cancels the thread, joins it, and only then closes the event the thread was
    // waiting on.
    ~Watchdog()
    {
        SetEvent(cancel_);
        thread_.join();
        CloseHandle(cancel_);
    }

private:
    HANDLE cancel_;
    std::thread thread_;
};

int TimerTicks = 0;
// The waiting thread's message handling calls this timer callback, which sets the abort flag on
// the fifth tick.
void CALLBACK AbortOnFifthTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (++TimerTicks == 5)
        ExecAbort = true;
}

TEST_F(AppExecuteTest, EndWaitStopsWhenAHandlerSetsTheAbortFlag)
{
    StayEvent stay;
    Watchdog watchdog(stay, ProbeDeadlineMs);
    TimerTicks = 0;
    // The timer has no window, so its ticks run only while this thread handles messages. At 30 ms
    // per tick, the abort comes about 150 ms into the run.
    UINT_PTR timer = SetTimer(nullptr, 0, 30, AbortOnFifthTick);
    ASSERT_NE(timer, 0u);
    AppExecute::ExecuteProgram(ProbeCommand(report, L"/window " + stay.Arg()), dir.Path(), SW_SHOWDEFAULT,
                               NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, true);
    KillTimer(nullptr, timer);
    EXPECT_GE(TimerTicks, 5) << "the timer's messages did not keep flowing";
    // At most one more tick may come between setting the flag and the wait returning.
    EXPECT_LE(TimerTicks, 6) << "the wait went on after the abort";
    auto run = StartedRun(report);
    // The probe was told to stay, so an ended run would mean the wait returned for the program and
    // not for the abort.
    EXPECT_FALSE(run.Ended()) << "the wait returned only because the probe ended";
    stay.Set();
    EndedRun(report);
}

// Processor time (user and kernel) the calling thread has used, in ms.
double ThreadCpuMs()
{
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    auto ms = [](FILETIME t) {
        // FILETIME counts 100 ns units, so dividing by 1e4 gives milliseconds.
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

// Noted at the first tick inside the wait, so the start's own cost is left out.
struct WaitSample {
    int ticks = 0;
    double cpuMs = 0;
    ULONGLONG at = 0;
} Sample;
void CALLBACK NoteFirstTick(HWND, UINT, UINT_PTR, DWORD)
{
    // Only the first tick records the processor time and the clock.
    if (++Sample.ticks == 1) {
        Sample.cpuMs = ThreadCpuMs();
        Sample.at = GetTickCount64();
    }
}

TEST_F(AppExecuteTest, EndWaitSleepsWhileTheProgramRunsAndStillHandlesMessages)
{
    Sample = {};
    UINT_PTR timer = SetTimer(nullptr, 0, 100, NoteFirstTick);
    ASSERT_NE(timer, 0u);
    AppExecute::ExecuteProgram(ProbeCommand(report, L"/window /stay:1500"), dir.Path(), SW_SHOWDEFAULT,
                               NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, true);
    // Both spans run from the first tick inside the wait to the wait's return.
    const double cpuMs = ThreadCpuMs() - Sample.cpuMs;
    const ULONGLONG wallMs = GetTickCount64() - Sample.at;
    KillTimer(nullptr, timer);
    ASSERT_GE(Sample.ticks, 5) << "the timer's messages did not keep flowing during the wait";
    // The wait must have lasted a large part of the 1500 ms stay.
    ASSERT_GE(wallMs, 800u);
    // A polling wait costs several per cent of a core; a blocking one next to
    // nothing (the clock of thread times ticks in 10 to 16 ms steps).
    EXPECT_LT(cpuMs, 0.03 * static_cast<double>(wallMs))
        << cpuMs << " ms of processor time in " << wallMs << " ms of waiting";
    EXPECT_TRUE(EndedRun(report).Ended());
}

// A window of the waiting thread whose handler sets the abort flag, as the
// runner's close request does.
LRESULT CALLBACK AbortingWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_APP, posted from the other thread, arrives through the waiting thread's message handling.
    if (msg == WM_APP)
        ExecAbort = true;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::atomic<int> WaitTicks{0};
void CALLBACK CountWaitTick(HWND, UINT, UINT_PTR, DWORD) { ++WaitTicks; }

TEST_F(AppExecuteTest, EndWaitWakesForAMessageFromAnotherThread)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = AbortingWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AppExecuteTestAborter";
    RegisterClassW(&wc);
    // A message-only window of the test thread, created with HWND_MESSAGE as its parent, receives
    // the poster's message.
    HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    StayEvent stay;
    Watchdog watchdog(stay, ProbeDeadlineMs);
    // Timer ticks are handled only inside the end wait (the waits for the
    // program's input idle handle none): the poster posts after the second.
    WaitTicks = 0;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, CountWaitTick);
    ASSERT_NE(timer, 0u);
    std::atomic<ULONGLONG> postedAt{0};
    // The poster waits for two ticks, giving up at the deadline, then notes the time and posts the
    // message.
    std::thread poster([&] {
        const ULONGLONG deadline = GetTickCount64() + ProbeDeadlineMs;
        while (WaitTicks < 2 && GetTickCount64() < deadline)
            Sleep(5);
        // If no second tick came, nothing is posted, and the check on postedAt below reports it.
        if (WaitTicks < 2)
            return;
        postedAt = GetTickCount64();
        PostMessageW(window, WM_APP, 0, 0);
    });
    AppExecute::ExecuteProgram(ProbeCommand(report, L"/window " + stay.Arg()), dir.Path(), SW_SHOWDEFAULT,
                               NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, true);
    const ULONGLONG returnedAt = GetTickCount64();
    KillTimer(nullptr, timer);
    poster.join();
    DestroyWindow(window);
    ASSERT_NE(postedAt.load(), 0u) << "no timer tick arrived during the end wait within the deadline";
    EXPECT_TRUE(ExecAbort);
    EXPECT_FALSE(StartedRun(report).Ended()) << "the wait returned only because the probe ended";
    // The wait must return within 250 ms of the post, so it woke for the message and not at some
    // later time.
    EXPECT_LE(returnedAt - postedAt.load(), 250u) << "the wait did not wake for the posted message";
    stay.Set();
    EndedRun(report);
}

TEST_F(AppExecuteTest, EndWaitReturnsAtOnceWhenAbortIsAlreadySet)
{
    StayEvent stay;
    Watchdog watchdog(stay, ProbeDeadlineMs);
    // With the abort flag set before the start, the wait returns at once, yet the main window is
    // still recorded and the flag is left set.
    ExecAbort = true;
    AppExecute::ExecuteProgram(ProbeCommand(report, L"/window " + stay.Arg()), dir.Path(), SW_SHOWDEFAULT,
                               NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, true);
    EXPECT_TRUE(ExecAbort) << "the flag belongs to the caller";
    auto run = StartedRun(report);
    EXPECT_FALSE(run.Ended()) << "the wait did not return at once";
    EXPECT_EQ(ExecMainWindow, AsWindow(run.Int("window")));
    stay.Set();
    EndedRun(report);
}

} // namespace
