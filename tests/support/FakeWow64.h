// A 32-bit process on 64-bit Windows, played through the Wow64 unit's seams:
// its look-up of the system's entry points, the Windows version and the
// shell's calls. No WOW64 process runs here (the x64 build under Wine is
// none), so this is how tests see which calls meet redirection off.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

// The fakes of the unit's entry points, for tests that hand them over
// themselves; they work on the active FakeWow64.
BOOL WINAPI FakeDisable(PVOID* oldValue);
BOOLEAN WINAPI FakeEnable(BOOLEAN enable);
BOOL WINAPI FakeRevert(PVOID oldValue);

// For its life, the unit is as at program start (InitWow64Redirection not yet
// called) with the fakes in place of the system; it is given back as found at
// the end. InitWow64Redirection then finds a WOW64 process, unless told
// otherwise below.
class FakeWow64 {
public:
    FakeWow64();
    ~FakeWow64();
    FakeWow64(const FakeWow64&) = delete;
    FakeWow64& operator=(const FakeWow64&) = delete;
    static FakeWow64& Active();

    // What the system offers.
    bool hasIsWow64Process = true;
    BOOL isWow64Answer = TRUE;
    bool hasRedirection = true;
    bool versionKnown = true;
    DWORD major = 6, minor = 1;

    // What the unit did, in order: the names it looked up; "disable",
    // "enable", "revert" and each shell call as "<call> on|off <path>"
    // (redirection in force or off when it came); where each disable stored
    // its value and what each revert was given; the folder of each shell start.
    std::vector<std::string> lookedUp;
    std::vector<std::string> calls;
    std::vector<PVOID*> disableTargets;
    std::vector<PVOID> revertedValues;
    std::vector<std::wstring> shellFolders;
    // Each shell start that keeps its process, as handed over.
    struct ShellStartSeen {
        std::wstring file, params, dir;
        int show = 0;
        ULONG mask = 0;
    };
    std::vector<ShellStartSeen> shellStarts;
    // Such a start really starts the file with its parameters and hands its
    // process back (the unit's caller closes it), as the shell does for a
    // program; without, it hands back none. The processes started, in order.
    bool shellStartsProcesses = false;
    std::vector<HANDLE> shellProcesses;

    // The system's state: redirection is on or off per thread, disable hands
    // out a token for the state it found, revert goes back to the state
    // behind the token it is given.
    std::map<DWORD, bool> redirectionOff;   // by thread id; absent = on
    std::map<PVOID, bool> savedState;       // token -> "was off"
    UINT_PTR nextToken = 0x1000;
    bool OffHere() const;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

} // namespace test
