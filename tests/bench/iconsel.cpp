// How long the icon picker takes to open on the system's shell32.dll (many
// icons): from the creation of the form until every icon is listed, the form
// is shown and no message is left to handle (the first paint included). The
// picker is shown as the entry dialog shows it, without its modal loop, which
// adds nothing to what the user waits for.
// Beside it, in the same run, the floor: the same icons read at once by one
// ExtractIconExW call (where that gives them all) into an image list of the
// same kind (each icon handle let go after its copy went in), no window at
// all. Printed: both medians and the ratio picker / floor, also as the median
// of the ratios within each run. Each timed part is preceded by a marker
// request (see Mark) for counting the server requests of each part in a
// trace. Run by hand: bench_iconsel.exe [runs]
#include "classlib/Application.h"
#include "kovrin/editor/IconSel.h"

#include "BenchClock.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Median {
    std::vector<double> times;
    double Value() const
    {
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double Max() const { return *std::max_element(times.begin(), times.end()); }
};

// A request that names the part that follows in a trace of the wine server's
// requests (WINEDEBUG=+server): "add_atom( ... name=L\"bench: floor\" )".
void Mark(const wchar_t* part)
{
    GlobalDeleteAtom(GlobalAddAtomW((std::wstring(L"bench: ") + part).c_str()));
}

// Whether ExtractIconExW hands out every icon asked for at once; this Wine's
// fills only the first handle of several.
bool ExtractsAllAtOnce(const std::wstring& file, UINT count)
{
    std::vector<HICON> icons(count);
    ExtractIconExW(file.c_str(), 0, icons.data(), nullptr, count);
    UINT filled = 0;
    for (HICON icon : icons) {
        if (icon) {
            ++filled;
            DestroyIcon(icon);
        }
    }
    return filled == count;
}

// The bare floor: all icons read at once, copied into a 32 x 32 image list.
// By ExtractIconExW where it gives them all; elsewhere by PrivateExtractIconsW,
// the reader that ExtractIconExW itself calls, at the large icon size.
int FloorLoad(const std::wstring& file, bool extractIconEx)
{
    const UINT count = ExtractIconExW(file.c_str(), -1, nullptr, nullptr, 0);
    std::vector<HICON> icons(count);
    UINT got = 0;
    if (extractIconEx) {
        got = count ? ExtractIconExW(file.c_str(), 0, icons.data(), nullptr, count) : 0;
    } else {
        std::vector<UINT> ids(count);
        got = count ? PrivateExtractIconsW(file.c_str(), 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                           icons.data(), ids.data(), count, 0)
                    : 0;
    }
    HIMAGELIST list = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, static_cast<int>(count), 4);
    for (UINT i = 0; i < got && i < count; ++i) {
        if (icons[i]) {
            ImageList_ReplaceIcon(list, -1, icons[i]);
            DestroyIcon(icons[i]);
        }
    }
    const int listed = ImageList_GetImageCount(list);
    ImageList_Destroy(list);
    return listed;
}

// The picker opened on the file with its last icon chosen; `shown` is read
// once it is shown and idle, before it closes.
int PickerOpen(const std::wstring& file, int lastIndex, LARGE_INTEGER& shown)
{
    IconSel::IconSelFile = file;
    IconSel::IconSelIndex = lastIndex;
    IconSel::TIconSelForm picker;
    picker.Show();
    while (!Idle())
        classlib::App().HandleMessage();
    UpdateWindow(picker.Handle());
    QueryPerformanceCounter(&shown);
    Mark(L"close");
    return picker.ListView.Count();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    classlib::App().Initialize();
    const int runs = argc >= 2 ? std::max(1, _wtoi(argv[1])) : 7;
    wchar_t system[MAX_PATH]{};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring shell = std::wstring(system) + L"\\shell32.dll";
    const int count = static_cast<int>(ExtractIconExW(shell.c_str(), -1, nullptr, nullptr, 0));
    std::printf("icon picker on %ls, %d icons\n", shell.c_str(), count);
    const bool extractIconEx = ExtractsAllAtOnce(shell, static_cast<UINT>(count));
    if (!extractIconEx)
        std::printf("  (ExtractIconExW fills only some of several handles here: the floor reads through "
                    "PrivateExtractIconsW)\n");

    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    Median floor, picker, ratio;
    int floorListed = 0, pickerListed = 0;
    // Run 0 loads the libraries, fonts and caches for both and is not counted;
    // the two alternate, so both see the same load of a busy machine.
    for (int i = 0; i <= runs; ++i) {
        LARGE_INTEGER a, b, c, d;
        Mark(L"floor");
        QueryPerformanceCounter(&a);
        floorListed = FloorLoad(shell, extractIconEx);
        QueryPerformanceCounter(&b);
        Mark(L"picker");
        QueryPerformanceCounter(&c);
        pickerListed = PickerOpen(shell, count - 1, d);
        if (i == 0)
            continue;
        floor.times.push_back(Ms(a, b, f));
        picker.times.push_back(Ms(c, d, f));
        ratio.times.push_back(Ms(c, d, f) / Ms(a, b, f));
    }
    std::printf("  floor: all icons at once + image list:     median %8.1f ms, max %8.1f ms (%d pictures)\n",
                floor.Value(), floor.Max(), floorListed);
    std::printf("  picker opened, listed, shown and idle:     median %8.1f ms, max %8.1f ms (%d items)\n",
                picker.Value(), picker.Max(), pickerListed);
    std::printf("  ratio picker / floor: %.2f (%d runs)\n", picker.Value() / floor.Value(), runs);
    // The load of a busy machine changes from one run to the next; the ratio
    // within each run (the two side by side) wanders less.
    std::printf("  ratio picker / floor within a run: median %.2f\n", ratio.Value());
    return pickerListed == count && floorListed == count ? 0 : 1;
}
