// How long the editor takes to open a 100-entry batch file until the list is
// shown: from the open (load, layout, list rebuild, history) until no message
// is left to handle and the window has painted. Every entry names an existing
// program with its icon, so each row reads an icon. A second figure times one
// list rebuild alone, and a third one with every program missing (no icon
// read), which shows what the icon look-ups cost. Beside them their floor in
// the same run: a bare report list view (the same seven columns, check boxes,
// an image list) filled with the same 100 rows by plain Win32 calls with
// redraw off and the one icon read once; the open's floor is that plus the
// file's load; a second floor for the open adds the bare list's paint, since
// the open includes one. The settings file lies in a temporary folder. Run by hand:
// bench_editor_open.exe
#include "classlib/Application.h"
#include "common/QuenbyFiles.h"
#include "kovrin/document/ME.h"
#include "kovrin/editor/KovrinConfig.h"

#include "BenchClock.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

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

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-40s median %.1f ms, max %.1f ms (%zu runs)\n", what, times[times.size() / 2], times.back(),
                times.size());
}

void ReportBeside(const char* what, const std::vector<double>& times, const std::vector<double>& floor)
{
    const double figure = Median(times);
    const double bare = Median(floor);
    std::printf("  %-40s median %.1f ms, floor %.1f ms, ratio %.2f\n", what, figure, bare, figure / bare);
}

// The bare floor: a plain window holding a report list view like the
// editor's, filled by plain Win32 calls.
class BareList {
public:
    BareList()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"BenchBareListFrame";
        RegisterClassW(&wc);
        frame_ = CreateWindowExW(0, wc.lpszClassName, L"bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHAREIMAGELISTS |
                                    LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                                0, 0, 620, 440, frame_, nullptr, wc.hInstance, nullptr);
        images_ = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 4, 4);
        ListView_SetImageList(list_, images_, LVSIL_SMALL);
        ListView_SetExtendedListViewStyle(list_, LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        const wchar_t* captions[] = {L"タイトル", L"プログラム", L"オプション", L"ウィンドウサイズ",
                                     L"起動確認", L"終了待ち", L"優先度"};
        for (int i = 0; i < 7; ++i) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.pszText = const_cast<wchar_t*>(captions[i]);
            column.cx = 100;
            column.iSubItem = i;
            SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        }
        UpdateWindow(frame_);
    }
    ~BareList()
    {
        DestroyWindow(frame_);
        ImageList_Destroy(images_);
    }

    // The editor's rebuild by bare calls: every row its title, six further
    // texts and its check box; the program's icon read once.
    void Fill(const ME::BatchDocument& doc)
    {
        SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
        ListView_DeleteAllItems(list_);
        ImageList_RemoveAll(images_);
        std::wstring iconFile = doc.Entry(1).IconFile;
        WORD index = 0;
        HICON icon = ExtractAssociatedIconW(GetModuleHandleW(nullptr), iconFile.data(), &index);
        const int image = ImageList_AddIcon(images_, icon);
        DestroyIcon(icon);
        for (int n = 1; n <= doc.EntryCount; ++n) {
            const ME::BatchEntry& e = doc.Entry(n);
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE;
            item.iItem = n - 1;
            item.pszText = const_cast<wchar_t*>(e.Title.c_str());
            item.iImage = image;
            const int row = static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
            const std::wstring texts[] = {e.Command, e.Option, L"通常", L"しない", L"する", L"通常"};
            for (int c = 0; c < 6; ++c) {
                LVITEMW sub{};
                sub.iSubItem = c + 1;
                sub.pszText = const_cast<wchar_t*>(texts[c].c_str());
                SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
            }
            ListView_SetCheckState(list_, static_cast<UINT>(row), e.Enabled ? TRUE : FALSE);
        }
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, TRUE);
    }

    // What the fill left to draw, drawn now.
    void Paint() { RedrawWindow(frame_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

private:
    HWND frame_ = nullptr;
    HWND list_ = nullptr;
    HIMAGELIST images_ = nullptr;
};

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
    std::vector<double> opened, refreshed, bareFill, barePainted, loads;
    {
        // The floor, in the same run: the same rows into a bare list, and
        // the file's load alone.
        BareList bare;
        ME::BatchDocument loaded;
        for (int i = 0; i < 11; ++i) {
            LARGE_INTEGER a, b, c, d, e;
            QueryPerformanceCounter(&a);
            loaded = ME::BatchDocument();
            loaded.BatchFileName = batch;
            ME::LoadBatchFile(loaded, {.Width = 640, .Height = 480, .Top = 0, .Left = 0});
            QueryPerformanceCounter(&b);
            QueryPerformanceCounter(&c);
            bare.Fill(loaded);
            QueryPerformanceCounter(&d);
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            bare.Paint();
            QueryPerformanceCounter(&e);
            if (i == 0)
                continue;   // the first run fills the icon and font caches
            loads.push_back(Ms(a, b, f));
            bareFill.push_back(Ms(c, d, f));
            barePainted.push_back(Ms(c, e, f));
        }
    }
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
    Report("floor: bare list, 100 rows:", bareFill);
    Report("floor: the file's load:", loads);
    ReportBeside("RefreshList beside the bare list:", refreshed, bareFill);
    std::vector<double> openFloor;
    for (size_t i = 0; i < std::min(refreshed.size(), loads.size()); ++i)
        openFloor.push_back(refreshed[i] + loads[i]);
    ReportBeside("open to painted list beside RefreshList + load:", opened, openFloor);
    // The rebuild above is timed without its paint; the open includes one.
    // Beside the bare list filled and painted, plus the load, both sides
    // include the same kinds of work.
    std::vector<double> paintedFloor;
    for (size_t i = 0; i < std::min(barePainted.size(), loads.size()); ++i)
        paintedFloor.push_back(barePainted[i] + loads[i]);
    Report("floor: bare list filled and painted:", barePainted);
    ReportBeside("open beside bare list painted + load:", opened, paintedFloor);
    DeleteFileW(batch.c_str());
    DeleteFileW(ME::SettingsIniPath.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
