// How the entry dialog's capture wait behaves while it waits for the hot key:
// the processor time it burns per second of waiting, and how soon after the
// timer ends it the wait returns. Beside it, for comparison, a loop that
// processes messages without rest until the same timer ends.
// Run by hand: bench_capturewait.exe.
#include "classlib/Application.h"
#include "kovrin/editor/KovrinAddWiz.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

LONGLONG Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double Seconds(LONGLONG ticks)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

double ThreadCpuSeconds()
{
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    auto toSeconds = [](FILETIME t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return toSeconds(kernel) + toSeconds(user);
}

struct Result {
    double cpuPerSecond = 0;   // seconds of processor time per second of waiting
    double returnMs = 0;       // from the timer's end of the wait to the return
};

// One wait of waitMs: the dialog's own wait, or the loop without rest.
Result Measure(KovrinAddWiz::TKovrinAddWizForm& form, UINT waitMs, bool dialogWait)
{
    LONGLONG endedAt = 0;
    auto original = form.TimerHTK.OnTimer;
    form.TimerHTK.OnTimer = [&] {
        original();
        endedAt = Now();
    };
    form.TimerHTK.SetInterval(waitMs);
    form.TimerHTK.SetEnabled(true);
    const double cpuBefore = ThreadCpuSeconds();
    const LONGLONG before = Now();
    if (dialogWait) {
        form.WaitForCapture();
    } else {
        while (form.TimerHTK.Enabled())
            classlib::App().ProcessMessages();
    }
    const LONGLONG after = Now();
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    form.TimerHTK.OnTimer = original;
    return {cpu / Seconds(after - before), Seconds(after - endedAt) * 1000};
}

void Report(const char* name, KovrinAddWiz::TKovrinAddWizForm& form, bool dialogWait)
{
    constexpr int runs = 5;
    constexpr UINT waitMs = 2000;
    std::vector<double> cpu, back;
    for (int i = 0; i < runs; ++i) {
        Result r = Measure(form, waitMs, dialogWait);
        cpu.push_back(r.cpuPerSecond);
        back.push_back(r.returnMs);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(back.begin(), back.end());
    std::printf("%s: %.1f ms processor time per second of waiting (median of %d waits of %u ms; "
                "range %.1f to %.1f), return after the wait's end: median %.3f ms, at most %.3f ms\n",
                name, cpu[runs / 2] * 1000, runs, waitMs, cpu.front() * 1000, cpu.back() * 1000, back[runs / 2],
                back.back());
}

} // namespace

int wmain()
{
    classlib::App().Initialize();
    KovrinAddWiz::EntryBuffer = KovrinAddWiz::NewEntryValues();
    KovrinAddWiz::TKovrinAddWizForm form;
    Report("capture wait", form, true);
    Report("loop without rest (for comparison)", form, false);
    return 0;
}
