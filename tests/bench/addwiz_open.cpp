// How long the entry dialog takes to open for a stored entry: from the
// creation of the form until it is shown and no message is left to handle
// (the first paint included), then closed with Cancel. The entry names an
// existing program with an icon, a working folder and a placed window, so
// every look-up of the creation runs; a new entry beside it shows what the
// windows alone cost; the same entry with one field of 100,000 characters
// each (Option, Work, Command, Title) shows that no work grows faster than
// the text. Run by hand: bench_addwiz_open.exe ("/short": the stored and the
// new entry with their floor only; "/long [runs]": the huge fields alone);
// "bench_addwiz_open.exe /show 20" instead keeps the filled dialog on the
// screen for 20 seconds, for a screenshot.
//
// Beside the dialog's figures stands their floor: a bare window holding the
// same native controls as the dialog (counted from the dialog itself, class
// by class, with its styles, places and texts), all made in one go by
// CreateWindowExW with one shared font, shown and run until idle and
// painted, without the class library. Each figure is printed with its ratio
// to the floor measured in the same run; then the dialog and the floor are
// run in turns, so that a busy machine's changing load meets both alike.
#include "classlib/Application.h"
#include "common/QuenbyFiles.h"
#include "kovrin/editor/KovrinAddWiz.h"

#include "BenchClock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Figures {
    double created = 0;
    double shown = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One native window of the dialog as the floor makes it again: all of them
// are children of one bare window, at their places in the form's client area.
struct Child {
    std::wstring className;
    DWORD style;
    DWORD exStyle;
    RECT bounds;
    std::wstring text;
};

struct Layout {
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT bounds{};
    LOGFONTW font{};
    std::vector<Child> children;
};

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param)
{
    auto& layout = *reinterpret_cast<Layout*>(param);
    HWND form = GetAncestor(hwnd, GA_ROOT);
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    Child c{name, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)),
            static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)), {}, {}};
    GetWindowRect(hwnd, &c.bounds);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&c.bounds), 2);
    const int length = GetWindowTextLengthW(hwnd);
    c.text.resize(static_cast<size_t>(length) + 1);
    c.text.resize(static_cast<size_t>(GetWindowTextW(hwnd, c.text.data(), length + 1)));
    if (layout.children.empty()) {
        if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)))
            GetObjectW(font, sizeof layout.font, &layout.font);
    }
    layout.children.push_back(std::move(c));
    return TRUE;
}

// The dialog's windows as they stand once it is shown, filled from `entry`.
Layout DialogLayout(const KovrinAddWiz::EntryFields& entry)
{
    using namespace KovrinAddWiz;
    EntryBuffer = entry;
    TKovrinAddWizForm form;
    form.Show();
    while (!Idle())
        classlib::App().HandleMessage();
    Layout layout;
    layout.style = static_cast<DWORD>(GetWindowLongW(form.Handle(), GWL_STYLE)) & ~WS_VISIBLE;
    layout.exStyle = static_cast<DWORD>(GetWindowLongW(form.Handle(), GWL_EXSTYLE));
    GetWindowRect(form.Handle(), &layout.bounds);
    EnumChildWindows(form.Handle(), CollectChild, reinterpret_cast<LPARAM>(&layout));
    form.BTCancel.Click();
    return layout;
}

// The windows of the layer's own class (panels, group frames) stand in the
// floor as windows of a bare class with the default handling.
const wchar_t FloorClass[] = L"BenchAddWizFloor";

void RegisterFloorClass()
{
    WNDCLASSEXW wc{sizeof wc};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = FloorClass;
    RegisterClassExW(&wc);
}

void PumpUntilIdle()
{
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void PrintClassCounts(const Layout& layout)
{
    std::map<std::wstring, int> counts;
    for (const Child& c : layout.children)
        ++counts[c.className];
    std::printf("the dialog's native windows: %zu (", layout.children.size());
    const char* separator = "";
    for (const auto& [name, count] : counts) {
        std::printf("%s%d %ls", separator, count, name.c_str());
        separator = ", ";
    }
    std::printf(")\n");
}

// The floor, once: the same windows by bare Win32 calls, from creation to
// shown, idle and painted.
Figures FloorRun(const Layout& layout)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    LARGE_INTEGER a, b, c;
    QueryPerformanceCounter(&a);
    HFONT font = CreateFontIndirectW(&layout.font);
    const RECT& r = layout.bounds;
    HWND top = CreateWindowExW(layout.exStyle, FloorClass, L"プログラム追加／編集", layout.style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    UINT_PTR id = 100;
    for (const Child& child : layout.children) {
        const bool layers = child.className == L"ClasslibWindow";
        const RECT& cr = child.bounds;
        HWND hwnd = CreateWindowExW(child.exStyle, layers ? FloorClass : child.className.c_str(), child.text.c_str(),
                                    child.style, cr.left, cr.top, cr.right - cr.left, cr.bottom - cr.top, top,
                                    reinterpret_cast<HMENU>(id++), instance, nullptr);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    QueryPerformanceCounter(&b);
    ShowWindow(top, SW_SHOW);
    PumpUntilIdle();
    UpdateWindow(top);
    QueryPerformanceCounter(&c);
    DestroyWindow(top);
    DeleteObject(font);
    PumpUntilIdle();
    return {Ms(a, b, f), Ms(a, c, f)};
}

Figures Floor(const Layout& layout, int runs = 20)
{
    RegisterFloorClass();
    std::vector<double> created, shown;
    for (int i = 0; i <= runs; ++i) {
        const Figures run = FloorRun(layout);
        if (i == 0)
            continue;
        created.push_back(run.created);
        shown.push_back(run.shown);
    }
    Figures floor{Median(created), Median(shown)};
    std::printf("floor: bare window with the same native windows, %d runs\n", runs);
    std::printf("  created:                      median %.1f ms\n", floor.created);
    std::printf("  shown and idle (first paint): median %.1f ms\n", floor.shown);
    return floor;
}

void PrintRatios(const wchar_t* name, const Figures& figures, const Figures& floor)
{
    std::printf("%ls beside the floor:\n", name);
    std::printf("  created:        %.1f ms / floor %.1f ms = %.2f x\n", figures.created, floor.created,
                figures.created / floor.created);
    std::printf("  shown and idle: %.1f ms / floor %.1f ms = %.2f x\n", figures.shown, floor.shown,
                figures.shown / floor.shown);
}

// The dialog, once: from its creation to shown and idle, then closed.
Figures DialogRun(const KovrinAddWiz::EntryFields& entry)
{
    using namespace KovrinAddWiz;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    EntryBuffer = entry;
    LARGE_INTEGER a, b, c;
    QueryPerformanceCounter(&a);
    {
        TKovrinAddWizForm form;
        QueryPerformanceCounter(&b);
        form.Show();
        while (!Idle())
            classlib::App().HandleMessage();
        UpdateWindow(form.Handle());
        QueryPerformanceCounter(&c);
        form.BTCancel.Click();
    }
    return {Ms(a, b, f), Ms(a, c, f)};
}

Figures Measure(const wchar_t* name, const KovrinAddWiz::EntryFields& entry, int runs = 20)
{
    std::vector<double> created, shown;
    for (int i = 0; i <= runs; ++i) {
        const Figures run = DialogRun(entry);
        if (i == 0)
            continue;   // the first run loads fonts and icons into the caches
        created.push_back(run.created);
        shown.push_back(run.shown);
    }
    std::sort(created.begin(), created.end());
    std::sort(shown.begin(), shown.end());
    std::printf("entry dialog, %ls, %zu runs\n", name, shown.size());
    std::printf("  created (FormCreate done):    median %.1f ms, max %.1f ms\n", created[created.size() / 2],
                created.back());
    std::printf("  shown and idle (first paint): median %.1f ms, max %.1f ms\n", shown[shown.size() / 2],
                shown.back());
    return {created[created.size() / 2], shown[shown.size() / 2]};
}

// The dialog and its floor in turns, so that both meet the same load of a
// busy machine: the ratio of their medians.
void Paired(const wchar_t* name, const KovrinAddWiz::EntryFields& entry, const Layout& layout, int runs = 20)
{
    RegisterFloorClass();
    std::vector<double> created, shown, floorCreated, floorShown;
    for (int i = 0; i <= runs; ++i) {
        const Figures dialog = DialogRun(entry);
        const Figures floor = FloorRun(layout);
        if (i == 0)
            continue;
        created.push_back(dialog.created);
        shown.push_back(dialog.shown);
        floorCreated.push_back(floor.created);
        floorShown.push_back(floor.shown);
    }
    std::printf("%ls and the floor in turns, %d runs each:\n", name, runs);
    PrintRatios(name, {Median(created), Median(shown)}, {Median(floorCreated), Median(floorShown)});
}

// A batch file may hold a field of any length. The stored entry and the
// same entry with one field of 100,000 characters (digits without any
// separator; the program as its path, a blank and the digits) are opened in
// turns, so that a busy machine's changing load meets them alike; each huge
// field is printed beside the short entry with the ratio of the medians.
void HugeFields(const KovrinAddWiz::EntryFields& stored, int runs)
{
    using namespace KovrinAddWiz;
    const std::wstring digits = [] {
        std::wstring text;
        text.reserve(100000);
        for (size_t i = 0; i < 100000; ++i)
            text += static_cast<wchar_t>(L'0' + i % 10);
        return text;
    }();
    struct Case {
        const wchar_t* name;
        EntryFields entry;
        std::vector<double> shown;
    };
    std::vector<Case> cases{{L"short entry", stored, {}},
                            {L"Option of 100,000 characters", stored, {}},
                            {L"Work of 100,000 characters", stored, {}},
                            {L"Command of 100,000 characters", stored, {}},
                            {L"Title of 100,000 characters", stored, {}}};
    cases[1].entry.Option = digits;
    cases[2].entry.Work = digits;
    cases[3].entry.Command = stored.Command + L" " + digits.substr(0, digits.size() - stored.Command.size() - 1);
    cases[4].entry.Title = digits;
    DialogRun(stored);   // loads fonts and icons into the caches
    for (int i = 0; i < runs; ++i)
        for (Case& c : cases)
            c.shown.push_back(DialogRun(c.entry).shown);
    std::printf("huge fields, opened in turns, %d runs each (shown and idle, first paint; median):\n", runs);
    const double shortTime = Median(cases[0].shown);
    for (const Case& c : cases) {
        std::printf("  %-32ls %8.1f ms (max %8.1f ms) = %5.2f x the short entry\n", c.name, Median(c.shown),
                    *std::max_element(c.shown.begin(), c.shown.end()), Median(c.shown) / shortTime);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    classlib::App().Initialize();
    using namespace KovrinAddWiz;
    EntryFields stored = NewEntryValues();
    stored.Title = L"プローブ";
    stored.Command = Quenby::OwnFolder() + L"probe.exe";
    stored.Option = L"/stay 1";
    stored.Work = Quenby::OwnFolder().substr(0, Quenby::OwnFolder().size() - 1);
    stored.IconFile = stored.Command;
    stored.WindowStyle = 3;
    stored.Window = true;
    stored.X = 10, stored.Y = 20, stored.W = 640, stored.H = 480;

    if (argc >= 3 && std::wstring(argv[1]) == L"/show") {
        EntryBuffer = stored;
        EntryBuffer.StartWait = EntryBuffer.StartWaitSW = true;
        EntryBuffer.WaitTime = 15;
        EntryBuffer.EndWait = true;
        EntryBuffer.Priority = 3;
        TKovrinAddWizForm form;
        form.BTAbort.SetVisible(true);
        form.Show();
        const ULONGLONG end = GetTickCount64() + 1000ull * static_cast<ULONGLONG>(_wtoi(argv[2]));
        while (GetTickCount64() < end) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            while (!Idle())
                classlib::App().HandleMessage();
        }
        return 0;
    }

    if (argc < 2 || std::wstring(argv[1]) != L"/long") {
        const Layout layout = DialogLayout(stored);
        PrintClassCounts(layout);
        const Figures storedFigures = Measure(L"stored entry", stored);
        // The same dialog without any file look-up: what the windows alone cost.
        const Figures newFigures = Measure(L"new entry", NewEntryValues());
        const Figures floor = Floor(layout);
        PrintRatios(L"stored entry", storedFigures, floor);
        PrintRatios(L"new entry", newFigures, floor);
        Paired(L"stored entry", stored, layout);
        Paired(L"new entry", NewEntryValues(), layout);
        if (argc >= 2 && std::wstring(argv[1]) == L"/short")
            return 0;
    }

    HugeFields(stored, argc >= 3 ? _wtoi(argv[2]) : 5);
    return 0;
}
