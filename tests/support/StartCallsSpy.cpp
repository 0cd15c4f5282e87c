/*
 * Puts recording wrappers in place of AppExecute's start calls (process creation, waiting for
 * input idle, showing and moving a window), so a test can see which calls a program start made and
 * in what order. The constructor saves the current call table, installs the wrappers and publishes
 * itself through file-scope pointers; the destructor puts the saved table back. Each wrapper first
 * records its name, whether the given fake WOW64 reports redirection off at that moment, and the
 * process for waits. It then passes the call on, or fails it as the spy's two switches ask. The
 * two Expect helpers compare a finished start with what the fake shell and the probe saw.
 */
#include "support/StartCallsSpy.h"

#include "support/FakeWow64.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>

namespace test {

namespace {

// The wrappers get no context argument, so they reach the live spy and its fake through these;
// they hold values only between construction and destruction, the only time the wrappers are in
// the seams.
StartCallsSpy* g_spy = nullptr;
const FakeWow64* g_wow64 = nullptr;

void Record(const char* name, HANDLE process = nullptr)
{
    // Without a fake, redirectionOff is recorded false: every call counts as meeting redirection
    // in force.
    g_spy->calls.push_back({name, g_wow64 && g_wow64->OffHere(), process});
}

BOOL WINAPI SpyCreateProcess(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                             LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                             LPVOID environment, LPCWSTR folder, LPSTARTUPINFOW startup,
                             LPPROCESS_INFORMATION info)
{
    Record("create");
    // A nonzero creationError means CreateProcessW is never reached; the caller sees FALSE with
    // that code as the last error, as from a refused start.
    if (g_spy->creationError) {
        SetLastError(g_spy->creationError);
        return FALSE;
    }
    return CreateProcessW(application, commandLine, processAttributes, threadAttributes, inheritHandles, flags,
                          environment, folder, startup, info);
}

DWORD WINAPI SpyWaitForInputIdle(HANDLE process, DWORD ms)
{
    Record("wait-idle", process);
    return WaitForInputIdle(process, ms);
}

BOOL WINAPI SpyShowWindow(HWND window, int show)
{
    Record("show");
    // The call is recorded before it is refused, so the expected order still shows the attempt
    // even though the window is left as it was.
    if (g_spy->windowCallsDenied) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return ShowWindow(window, show);
}

BOOL WINAPI SpyMoveWindow(HWND window, int x, int y, int w, int h, BOOL repaint)
{
    Record("move");
    if (g_spy->windowCallsDenied) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return MoveWindow(window, x, y, w, h, repaint);
}

} // namespace

// saved_ is copied in the initializer, before the body overwrites the table, so the destructor
// restores whatever seams were in force before this spy.
StartCallsSpy::StartCallsSpy(const FakeWow64* wow64) : saved_(AppExecute::Calls)
{
    g_spy = this;
    g_wow64 = wow64;
    AppExecute::Calls = {SpyCreateProcess, SpyWaitForInputIdle, SpyShowWindow, SpyMoveWindow};
}

StartCallsSpy::~StartCallsSpy()
{
    AppExecute::Calls = saved_;
    g_spy = nullptr;
    g_wow64 = nullptr;
}

std::vector<std::string> StartCallsSpy::Names() const
{
    std::vector<std::string> names;
    for (const Call& c : calls)
        names.push_back(c.name);
    return names;
}

void ExpectShellStartAndItsWaits(const FakeWow64& wow64, const StartCallsSpy& spy, const std::wstring& file,
                                 const std::wstring& params, const std::wstring& dir, int showCmd)
{
    // ASSERT ends the helper when there is not exactly one shell start, so shellStarts[0] below,
    // and shellProcesses[0] after the next ASSERT, are read only when they exist.
    ASSERT_EQ(wow64.shellStarts.size(), 1u) << "the shell was not asked to start the program";
    const auto& shell = wow64.shellStarts[0];
    EXPECT_EQ(shell.file, file);
    EXPECT_EQ(shell.params, params);
    EXPECT_EQ(shell.dir, dir) << "the working folder";
    EXPECT_EQ(shell.show, showCmd) << "the show state";
    EXPECT_EQ(shell.mask, static_cast<ULONG>(SEE_MASK_NOCLOSEPROCESS)) << "the process must come back for the waits";
    const std::string call = "execute-ex on " + WideToUtf8(file);
    EXPECT_NE(std::find(wow64.calls.begin(), wow64.calls.end(), call), wow64.calls.end())
        << "the shell start did not meet redirection in force";
    ASSERT_EQ(wow64.shellProcesses.size(), 1u);
    // Exactly these five calls in this order: one creation, two waits, then the show and the move.
    EXPECT_EQ(spy.Names(), (std::vector<std::string>{"create", "wait-idle", "wait-idle", "show", "move"}));
    for (const auto& c : spy.calls) {
        if (c.name == "wait-idle") {
            // Each wait must be on the handle the shell start handed back, not on some other
            // process.
            EXPECT_EQ(c.process, wow64.shellProcesses[0]);
        }
    }
}

void ExpectStartupInformation(const ProbeRun& run, unsigned flags, int show, int x, int y, int w, int h)
{
    EXPECT_EQ(static_cast<unsigned>(run.Int("si_flags")), flags) << run.Get("si_flags");
    EXPECT_EQ(run.Int("si_show"), show);
    EXPECT_EQ(run.Int("si_x"), x);
    EXPECT_EQ(run.Int("si_y"), y);
    EXPECT_EQ(run.Int("si_w"), w);
    EXPECT_EQ(run.Int("si_h"), h);
    EXPECT_EQ(run.Int("si_xchars"), 0);
    EXPECT_EQ(run.Int("si_ychars"), 0);
    EXPECT_EQ(run.Int("si_fill"), 0);
}

} // namespace test
