/*
 * Replaces the Wow64 unit's seams (its entry-point look-up, its version query and its shell calls)
 * with fakes that all act on one active FakeWow64. The constructor saves every global of the unit,
 * clears them and installs the fakes; the destructor puts the saved values back. The fakes keep
 * redirection state per thread inside the object and log every call in order, each shell call
 * tagged with whether redirection was off on the calling thread at that moment.
 */
#include "support/FakeWow64.h"

#include "common/Wow64.h"
#include "support/TestSupport.h"

namespace test {

namespace {

// Every fake reads and writes through this pointer, so it must point at a live FakeWow64 whenever
// the unit calls one.
FakeWow64* g_active = nullptr;

BOOL WINAPI FakeIsWow64Process(HANDLE, PBOOL wow64)
{
    *wow64 = g_active->isWow64Answer;
    return TRUE;
}

template <typename F>
FARPROC Proc(F f)
{
    // Turns a fake of any signature into the FARPROC a look-up returns; the unit casts it back to
    // its own type.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f));
}

FARPROC FakeLookUp(HMODULE, const char* name)
{
    const std::string n = name;
    // Every name is recorded first, including the ones answered with nullptr.
    g_active->lookedUp.push_back(n);
    if (n == "IsWow64Process")
        return g_active->hasIsWow64Process ? Proc(FakeIsWow64Process) : nullptr;
    // The three redirection functions come as a group: with hasRedirection false all are missing,
    // whatever hasIsWow64Process says.
    if (!g_active->hasRedirection)
        return nullptr;
    if (n == "Wow64DisableWow64FsRedirection")
        return Proc(FakeDisable);
    if (n == "Wow64EnableWow64FsRedirection")
        return Proc(FakeEnable);
    if (n == "Wow64RevertWow64FsRedirection")
        return Proc(FakeRevert);
    return nullptr;
}

bool FakeVersion(DWORD& major, DWORD& minor)
{
    major = g_active->major;
    minor = g_active->minor;
    return g_active->versionKnown;
}

// The shell's calls are recorded and never reach the system, so a path into
// the system folder starts nothing.
void RecordShellCall(const char* call, const wchar_t* path)
{
    // The tag reads the calling thread's state at the moment of the call.
    g_active->calls.push_back(std::string(call) + (g_active->OffHere() ? " off " : " on ") + WideToUtf8(path));
}

HINSTANCE WINAPI FakeShellExecute(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR dir, INT)
{
    RecordShellCall("execute", file);
    g_active->shellFolders.push_back(dir ? dir : L"");
    // Values above 32 mean success to ShellExecute's callers, so 42 reports a start that never
    // happened.
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

BOOL WINAPI FakeShellExecuteEx(SHELLEXECUTEINFOW* info)
{
    RecordShellCall("execute-ex", info->lpFile);
    auto text = [](LPCWSTR t) { return std::wstring(t ? t : L""); };
    g_active->shellStarts.push_back(
        {text(info->lpFile), text(info->lpParameters), text(info->lpDirectory), info->nShow, info->fMask});
    info->hProcess = nullptr;
    // Without the flag no process exists and callers see a null hProcess; with it a real process
    // starts in lpDirectory with default start-up information.
    if (g_active->shellStartsProcesses) {
        std::wstring commandLine = Quote(text(info->lpFile)) + L" " + text(info->lpParameters);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, info->lpDirectory, &si,
                            &pi))
            return FALSE;
        CloseHandle(pi.hThread);
        info->hProcess = pi.hProcess;
        g_active->shellProcesses.push_back(pi.hProcess);
    }
    info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    return TRUE;
}

DWORD_PTR WINAPI FakeFileInfo(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT, UINT)
{
    RecordShellCall("file-info", path);
    info->hIcon = nullptr;
    // Zero with no icon reports failure to the caller.
    return 0;
}

HICON WINAPI FakeAssociatedIcon(HINSTANCE, LPWSTR path, LPWORD)
{
    RecordShellCall("associated-icon", path);
    return nullptr;
}

HICON WINAPI FakeIcon(HINSTANCE, LPCWSTR path, UINT)
{
    RecordShellCall("icon", path);
    return nullptr;
}

} // namespace

BOOL WINAPI FakeDisable(PVOID* oldValue)
{
    g_active->calls.push_back("disable");
    g_active->disableTargets.push_back(oldValue);
    *oldValue = reinterpret_cast<PVOID>(g_active->nextToken += 0x10);
    g_active->savedState[*oldValue] = g_active->OffHere();
    g_active->redirectionOff[GetCurrentThreadId()] = true;
    return TRUE;
}

BOOLEAN WINAPI FakeEnable(BOOLEAN)
{
    g_active->calls.push_back("enable");
    return TRUE;
}

BOOL WINAPI FakeRevert(PVOID oldValue)
{
    g_active->calls.push_back("revert");
    g_active->revertedValues.push_back(oldValue);
    auto saved = g_active->savedState.find(oldValue);
    if (saved == g_active->savedState.end())
        return FALSE;   // a value no disable handed out
    // Restores the state saved with the token, not simply on: the token of a nested disable, taken
    // while off, leaves redirection off.
    g_active->redirectionOff[GetCurrentThreadId()] = saved->second;
    return TRUE;
}

// Copies of every unit global the constructor overwrites, for the destructor to restore.
struct FakeWow64::Saved {
    bool isWow64;
    PVOID oldValue;
    int depth;
    Wow64::DisableRedirectionFunc disable;
    Wow64::EnableRedirectionFunc enable;
    Wow64::RevertRedirectionFunc revert;
    Wow64::ProcLookup lookUp;
    Wow64::VersionQuery version;
    Wow64::ShellCalls shell;
};

FakeWow64::FakeWow64()
    : saved_(new Saved{Wow64::IsWow64, Wow64::Wow64OldValue, Wow64::RedirectionDepth, Wow64::Wow64DisableFunc,
                       Wow64::Wow64EnableFunc, Wow64::Wow64RevertFunc, Wow64::LookUpProc,
                       Wow64::QueryWindowsVersion, Wow64::Shell})
{
    // Cleared so that InitWow64Redirection, once the test calls it, looks everything up again
    // through FakeLookUp.
    Wow64::IsWow64 = false;
    Wow64::Wow64OldValue = nullptr;
    Wow64::RedirectionDepth = 0;
    Wow64::Wow64DisableFunc = nullptr;
    Wow64::Wow64EnableFunc = nullptr;
    Wow64::Wow64RevertFunc = nullptr;
    Wow64::LookUpProc = FakeLookUp;
    Wow64::QueryWindowsVersion = FakeVersion;
    Wow64::Shell = {FakeShellExecute, FakeShellExecuteEx, FakeFileInfo, FakeAssociatedIcon, FakeIcon};
    g_active = this;
}

FakeWow64::~FakeWow64()
{
    Wow64::IsWow64 = saved_->isWow64;
    Wow64::Wow64OldValue = saved_->oldValue;
    Wow64::RedirectionDepth = saved_->depth;
    Wow64::Wow64DisableFunc = saved_->disable;
    Wow64::Wow64EnableFunc = saved_->enable;
    Wow64::Wow64RevertFunc = saved_->revert;
    Wow64::LookUpProc = saved_->lookUp;
    Wow64::QueryWindowsVersion = saved_->version;
    Wow64::Shell = saved_->shell;
    g_active = nullptr;
}

// Dereferences the active pointer, so it is callable only while a FakeWow64 exists.
FakeWow64& FakeWow64::Active() { return *g_active; }

bool FakeWow64::OffHere() const
{
    // A thread not in the map counts as redirection on.
    auto it = redirectionOff.find(GetCurrentThreadId());
    return it != redirectionOff.end() && it->second;
}

} // namespace test
