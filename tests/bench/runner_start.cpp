// How long the runner takes from its launch to the start of a program: with
// one entry; with 100 entries, the program first and 99 missing programs after
// it (what listing 100 entries costs); with the program last (99 entries passed
// over one step each); against the shell's own "cmd /c start" of the same
// program, which is the floor each figure is printed beside with its ratio.
// A second floor does the runner's own work with bare Win32 calls: this
// benchmark started again as a bare runner shows a window and starts the
// program 50 ms after the window is shown (the 1-entry file's Speed delay).
// Run by hand: bench_runner_start.exe [ROUNDS] [first]
// ROUNDS (default 5) sets the number of rounds; "first" measures only the
// 1-entry file beside its two floors, for many rounds on a loaded machine.
#include "common/QuenbyFiles.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <string>

namespace {

std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

void WriteUtf16(const std::wstring& path, const std::wstring& text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, "\xFF\xFE", 2, &written, nullptr);
    WriteFile(h, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(h);
}

// Whether the probe has written its start block into the report.
bool ProbeStarted(const std::wstring& report)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(report.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0;
}

std::wstring Entry(int n, const std::wstring& command, const std::wstring& option)
{
    return L"[Program" + std::to_wstring(n) + L"]\r\nEnabled=1\r\nTitle=entry " + std::to_wstring(n) +
           L"\r\nCommand=" + command + L"\r\nOption=" + option + L"\r\nWindow=1\r\nWExec=0\r\n\r\n";
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from the launch of `commandLine` until the probe reports its start.
double TimeToProbeStart(const std::wstring& commandLine, const std::wstring& report)
{
    DeleteFileW(report.c_str());
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = commandLine;
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (!ProbeStarted(report)) {
        if (GetTickCount64() > deadline) {
            std::fwprintf(stderr, L"the probe did not start: %ls\n", commandLine.c_str());
            return -1;
        }
        Sleep(1);  // polling a file written by another process; the 1 ms is the measuring grain
    }
    QueryPerformanceCounter(&b);
    // What comes after the probe's start is not measured.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

// The bare runner's window: the program starts on the first tick of a timer
// set as the window is shown, as the runner's step timer is.
struct BareRunner {
    std::wstring commandLine;
    bool started = false;
};

LRESULT CALLBACK BareRunnerProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* runner = reinterpret_cast<BareRunner*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    switch (msg) {
    case WM_TIMER:
        KillTimer(wnd, 1);
        if (runner && !runner->started) {
            runner->started = true;
            STARTUPINFOW si{};
            si.cb = sizeof si;
            PROCESS_INFORMATION pi{};
            std::wstring cmd = runner->commandLine;
            if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
                CloseHandle(pi.hThread);
                CloseHandle(pi.hProcess);
            }
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(wnd, msg, wp, lp);
    }
}

// The bare runner: a window of the runner's size with the entry's title on
// it, shown, then the program started 50 ms later. It stays until the
// measuring side ends it.
int RunBareRunner(const std::wstring& commandLine)
{
    BareRunner runner{commandLine};
    WNDCLASSW wc{};
    wc.lpfnWndProc = BareRunnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"BareRunner";
    RegisterClassW(&wc);
    RECT r{0, 0, 547, 317};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&r, style, FALSE);
    HWND wnd = CreateWindowExW(0, L"BareRunner", L"Kovrin", style, 311, 229, r.right - r.left, r.bottom - r.top,
                               nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&runner));
    CreateWindowExW(0, L"STATIC", L"entry 1", WS_CHILD | WS_VISIBLE | SS_CENTER, 50, 14, 325, 25, wnd, nullptr,
                    wc.hInstance, nullptr);
    ShowWindow(wnd, SW_SHOWNORMAL);
    SetTimer(wnd, 1, 50, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

const wchar_t* const BareRunnerSwitch = L"--bare-runner";

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Started again as the bare runner: the rest of the command line is the
    // program's command line.
    if (argc >= 2 && std::wstring(argv[1]) == BareRunnerSwitch) {
        std::wstring own = GetCommandLineW();
        size_t at = own.find(BareRunnerSwitch);
        return RunBareRunner(own.substr(at + std::wstring(BareRunnerSwitch).size() + 1));
    }

    wchar_t tempBase[MAX_PATH];
    GetTempPathW(MAX_PATH, tempBase);
    std::wstring dir = std::wstring(tempBase) + L"kovrin-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring report = dir + L"report.txt";
    std::wstring probe = Quenby::OwnFolder() + L"probe.exe";
    std::wstring option = L"/report:\"" + report + L"\"";

    std::wstring one = dir + L"one.kovrin";
    WriteUtf16(one, (L"[RUN]\r\nSpeed=50\r\n\r\n[Index]\r\nIndex=1\r\n\r\n" + Entry(1, probe, option)));
    const std::wstring head = L"[RUN]\r\nSpeed=50\r\n\r\n[Index]\r\nIndex=100\r\n\r\n";
    std::wstring first = dir + L"first.kovrin";
    std::wstring text = head + Entry(1, probe, option);
    for (int n = 2; n <= 100; ++n)
        text += Entry(n, dir + L"missing" + std::to_wstring(n) + L".exe", L"");
    WriteUtf16(first, text);
    std::wstring last = dir + L"last.kovrin";
    text = head;
    for (int n = 1; n <= 99; ++n)
        text += Entry(n, dir + L"missing" + std::to_wstring(n) + L".exe", L"");
    text += Entry(100, probe, option);
    WriteUtf16(last, text);

    std::wstring kovrin = Quote(Quenby::OwnFolder() + L"kovrin.exe") + L" ";
    const int rounds = argc >= 2 ? std::max(1, _wtoi(argv[1])) : 5;
    const bool firstOnly = argc >= 3 && std::wstring(argv[2]) == L"first";
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring bare = Quote(self) + L" " + BareRunnerSwitch + L" " + Quote(probe) + L" " + option;
    std::vector<double> a, b, c, d, e;
    for (int i = 0; i < rounds; ++i) {
        e.push_back(TimeToProbeStart(bare, report));
        a.push_back(TimeToProbeStart(kovrin + Quote(one), report));
        if (!firstOnly) {
            b.push_back(TimeToProbeStart(kovrin + Quote(first), report));
            c.push_back(TimeToProbeStart(kovrin + Quote(last), report));
        }
        d.push_back(TimeToProbeStart(L"cmd /c start \"\" " + Quote(probe) + L" " + option, report));
    }
    // The shell's own start of the same program is the floor: every figure
    // is printed beside it with its ratio, since the machine's load moves the
    // absolute times but both sides the same way within one run.
    const double floor = Median(d);
    auto row = [floor](const wchar_t* name, double ms) {
        std::wprintf(L"%-48ls %8.1f  floor %8.1f  x%5.2f\n", name, ms, floor, floor > 0 ? ms / floor : 0.0);
    };
    std::wprintf(L"median of %d runs (ms)\n", rounds);
    row(L"kovrin, 1 entry, Speed 50:", Median(a));
    if (!firstOnly) {
        row(L"kovrin, 100 entries, program first, 99 missing:", Median(b));
        row(L"kovrin, 100 entries, 99 missing, program last:", Median(c));
    }
    std::wprintf(L"%-48ls %8.1f  (the floor)\n", L"cmd /c start \"\" probe.exe:", floor);
    // Beside the bare runner: what the runner itself adds to the same work.
    const double bareFloor = Median(e);
    std::wprintf(L"%-48ls %8.1f  floor %8.1f  x%5.2f\n", L"bare Win32 window, start 50 ms after show:", bareFloor,
                 floor, floor > 0 ? bareFloor / floor : 0.0);
    std::wprintf(L"%-48ls %8.1f  bare  %8.1f  x%5.2f\n", L"kovrin, 1 entry, beside the bare runner:",
                 Median(a), bareFloor, bareFloor > 0 ? Median(a) / bareFloor : 0.0);
    for (const auto& file : {one, first, last, report})
        DeleteFileW(file.c_str());
    RemoveDirectoryW(dir.c_str());
    return 0;
}
