// How long the editor takes to open a 100-entry batch file until the list is
// shown: from the open (load, layout, list rebuild, history) until no message
// is left to handle and the window has painted. Every entry names an existing
// program with its icon, so each row reads an icon. A second figure times one
// list rebuild alone, and a third one with every program missing (no icon
// read), which shows what the icon look-ups cost. The settings file lies in a temporary folder. Run by
// hand: bench_editor_open.exe
#include "classlib/Application.h"
#include "common/QuenbyFiles.h"
#include "kovrin/document/ME.h"
#include "kovrin/editor/KovrinConfig.h"

#include "BenchClock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Settle(HWND window)
{
    while (!Idle())
        classlib::App().HandleMessage();
    UpdateWindow(window);
}

void Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-40s median %.1f ms, max %.1f ms (%zu runs)\n", what, times[times.size() / 2], times.back(),
                times.size());
}

} // namespace

int wmain()
{
    classlib::App().Initialize();
    wchar_t tempPath[MAX_PATH];
    GetTempPathW(MAX_PATH, tempPath);
    const std::wstring folder = std::wstring(tempPath) + L"bench-editor-open-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    ME::SettingsIniPath = folder + L"\\Kovrin.ini";
    const std::wstring batch = folder + L"\\hundred.kovrin";

    ME::BatchDocument doc;
    doc.BatchFileName = batch;
    for (int n = 1; n <= ME::MaxBatchEntries; ++n) {
        ME::BatchEntry& e = doc.Entry(++doc.EntryCount);
        e.Enabled = true;
        e.Title = L"エントリ " + std::to_wstring(n);
        e.Command = Quenby::OwnFolder() + L"probe.exe";
        e.Option = L"/tag:" + std::to_wstring(n);
        e.IconFile = e.Command;
        e.WaitTime = 1;
        e.WaitExec = e.WExec = e.Window = true;
    }
    ME::WriteBatchFile(doc);

    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    std::vector<double> opened, refreshed;
    {
        KovrinConfig::TKovrinConfigForm form;
        form.RunAddWizard = [](bool) { return 2; };
        form.Show();
        Settle(form.Handle());
        for (int i = 0; i < 11; ++i) {
            LARGE_INTEGER a, b, c, d;
            QueryPerformanceCounter(&a);
            form.OpenBatchFile(batch);
            form.UpdateCommands();
            Settle(form.Handle());
            QueryPerformanceCounter(&b);
            QueryPerformanceCounter(&c);
            form.RefreshList();
            QueryPerformanceCounter(&d);
            Settle(form.Handle());
            if (i == 0)
                continue;   // the first run fills the icon and font caches
            opened.push_back(Ms(a, b, f));
            refreshed.push_back(Ms(c, d, f));
        }
        std::printf("editor, 100-entry batch file, %d rows\n", form.ExeList.Count());

        // The same rows without a single icon read: every program missing.
        std::vector<double> noIcons;
        for (int n = 1; n <= ME::Document.EntryCount; ++n)
            ME::Document.Entry(n).Command = L"C:\\nowhere\\missing.exe";
        for (int i = 0; i < 11; ++i) {
            LARGE_INTEGER c, d;
            QueryPerformanceCounter(&c);
            form.RefreshList();
            QueryPerformanceCounter(&d);
            Settle(form.Handle());
            if (i > 0)
                noIcons.push_back(Ms(c, d, f));
        }
        Report("one list rebuild, no program found:", noIcons);
    }
    Report("open to shown list (painted, idle):", opened);
    Report("one list rebuild (RefreshList):", refreshed);
    DeleteFileW(batch.c_str());
    DeleteFileW(ME::SettingsIniPath.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
