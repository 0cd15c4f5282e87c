#include "support/StartCallsSpy.h"

#include "support/FakeWow64.h"

namespace test {

namespace {

StartCallsSpy* g_spy = nullptr;
const FakeWow64* g_wow64 = nullptr;

void Record(const char* name, HANDLE process = nullptr)
{
    g_spy->calls.push_back({name, g_wow64 && g_wow64->OffHere(), process});
}

BOOL WINAPI SpyCreateProcess(LPCWSTR application, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                             LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                             LPVOID environment, LPCWSTR folder, LPSTARTUPINFOW startup,
                             LPPROCESS_INFORMATION info)
{
    Record("create");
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

} // namespace test
