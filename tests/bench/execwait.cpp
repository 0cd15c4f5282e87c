// How the end wait of ExecuteProgram behaves while a started program runs:
// the processor time it burns per second of waiting, and how long after the
// program's end it returns. Run by hand: bench_execwait.exe (beside probe.exe).
#include "common/AppExecute.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring BesideThisProgram(const std::wstring& name)
{
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/") + 1) + name;
}

double Seconds(LONGLONG ticks)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

LONGLONG Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

// Processor time (user and kernel) of the calling thread, in seconds.
double ThreadCpuSeconds()
{
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    auto toSeconds = [](FILETIME t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return toSeconds(kernel) + toSeconds(user);
}

void Start(const std::wstring& args)
{
    AppExecute::ExecuteProgram(L"\"" + BesideThisProgram(L"probe.exe") + L"\" " + args, L"", SW_SHOWDEFAULT,
                               NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, true);
}

struct Cost {
    double cpu = 0;   // seconds of processor time of this thread
    double wall = 0;  // seconds
};

// Start, window search and end wait of one probe that stays stayMs.
Cost StartAndWait(int stayMs)
{
    const double cpuBefore = ThreadCpuSeconds();
    const LONGLONG before = Now();
    Start(L"/window /stay:" + std::to_wstring(stayMs));
    return {ThreadCpuSeconds() - cpuBefore, Seconds(Now() - before)};
}

void MeasureCpu()
{
    constexpr int runs = 3;
    constexpr int stayMs = 3000;
    // A probe that ends at once gives the cost of the start itself, which is
    // taken away from the long waits.
    Cost start, waits;
    for (int i = 0; i < runs; ++i) {
        Cost s = StartAndWait(0), w = StartAndWait(stayMs);
        start.cpu += s.cpu;
        start.wall += s.wall;
        waits.cpu += w.cpu;
        waits.wall += w.wall;
    }
    const double cpu = waits.cpu - start.cpu, wall = waits.wall - start.wall;
    std::printf("end wait: %.1f ms processor time per second of waiting (%.2f s of waiting in %d waits; "
                "a start alone: %.0f ms, %.1f ms processor time)\n",
                cpu * 1000 / wall, wall, runs, start.wall * 1000 / runs, start.cpu * 1000 / runs);
}

// Waits, on its own thread, for the probe with the given window class to end
// and notes the moment; the program's end wakes it at once.
class EndWatcher {
public:
    explicit EndWatcher(std::wstring className)
        : className_(std::move(className)), thread_([this] { Run(); })
    {
    }
    ~EndWatcher() { Join(); }
    void Join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    // After Join: when the program ended, 0 when it was not seen.
    LONGLONG EndedAt() const { return endedAt_; }

private:
    void Run()
    {
        HWND window = nullptr;
        const ULONGLONG deadline = GetTickCount64() + 20000;
        while (!(window = FindWindowW(className_.c_str(), nullptr)) && GetTickCount64() < deadline)
            Sleep(1);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        HANDLE process = window ? OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr;
        if (!process)
            return;
        WaitForSingleObject(process, 20000);
        endedAt_ = Now();
        CloseHandle(process);
    }
    std::wstring className_;
    std::atomic<LONGLONG> endedAt_{0};
    std::thread thread_;
};

void MeasureReturnDelay()
{
    constexpr int runs = 20;
    std::vector<double> delays;
    for (int i = 0; i < runs; ++i) {
        const std::wstring className = L"BenchProbe" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                       std::to_wstring(i);
        EndWatcher watcher(className);
        Start(L"/window /class:" + className + L" /stay:200");
        const LONGLONG returnedAt = Now();
        watcher.Join();
        if (watcher.EndedAt() != 0)
            delays.push_back(Seconds(returnedAt - watcher.EndedAt()) * 1000);
    }
    if (delays.empty()) {
        std::printf("return delay: no probe end was observed\n");
        return;
    }
    std::sort(delays.begin(), delays.end());
    double sum = 0;
    for (double d : delays)
        sum += d;
    std::printf("return delay after the program's end: mean %.2f ms, median %.2f ms, max %.2f ms (%zu runs)\n",
                sum / static_cast<double>(delays.size()), delays[delays.size() / 2], delays.back(), delays.size());
}

} // namespace

int wmain()
{
    MeasureCpu();
    MeasureReturnDelay();
    return 0;
}
