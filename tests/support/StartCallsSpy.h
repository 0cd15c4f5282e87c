// The system calls of a program start (AppExecute's seams) watched in order:
// each call with the state of file-system redirection it met (as a played
// WOW64 process has it) and the process it was given. It can also play what
// Windows does and this machine cannot: a program whose manifest asks for
// administrator rights, and a window of higher rights that refuses to be
// shown or moved.
#pragma once

#include "common/AppExecute.h"

#include <windows.h>

#include <string>
#include <vector>

namespace test {

class FakeWow64;
struct ProbeRun;

class StartCallsSpy {
public:
    // Redirection is read from `wow64`; without one every call meets it in
    // force.
    explicit StartCallsSpy(const FakeWow64* wow64 = nullptr);
    ~StartCallsSpy();
    StartCallsSpy(const StartCallsSpy&) = delete;
    StartCallsSpy& operator=(const StartCallsSpy&) = delete;

    // Process creation fails with this error and starts nothing (0: the real
    // creation).
    DWORD creationError = 0;
    // ShowWindow and MoveWindow change nothing and fail with access denied.
    bool windowCallsDenied = false;

    struct Call {
        std::string name;        // "create", "wait-idle", "show", "move"
        bool redirectionOff = false;
        HANDLE process = nullptr;  // the process waited for ("wait-idle")
    };
    std::vector<Call> calls;
    // The names of the calls, in order.
    std::vector<std::string> Names() const;

private:
    AppExecute::StartCalls saved_;
};

// Expects the one shell start of a program that asks for administrator
// rights: File with Params in Dir and ShowCmd, its process kept, redirection
// in force as on the shell road; then the waits on the process it handed
// back, and the fix-up Windows refuses.
void ExpectShellStartAndItsWaits(const FakeWow64& wow64, const StartCallsSpy& spy, const std::wstring& file,
                                 const std::wstring& params, const std::wstring& dir, int showCmd);

// Expects what the probe found in its start-up information: these flags, show
// command, position and size, and no console size or colours.
void ExpectStartupInformation(const ProbeRun& run, unsigned flags, int show, int x, int y, int w, int h);

} // namespace test
