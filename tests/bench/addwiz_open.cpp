// How long the entry dialog takes to open for a stored entry: from the
// creation of the form until it is shown and no message is left to handle
// (the first paint included), then closed with Cancel. The entry names an
// existing program with an icon, a working folder and a placed window, so
// every look-up of the creation runs; a new entry beside it shows what the
// windows alone cost; the same entry with one very long field each shows
// that no work grows faster than the text ("/long": those alone). Run by
// hand: bench_addwiz_open.exe;
// "bench_addwiz_open.exe /show 20" instead keeps the filled dialog on the
// screen for 20 seconds, for a screenshot.
#include "classlib/Application.h"
#include "common/QuenbyFiles.h"
#include "kovrin/editor/KovrinAddWiz.h"

#include "BenchClock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Measure(const wchar_t* name, const KovrinAddWiz::EntryFields& entry, int runs = 20)
{
    using namespace KovrinAddWiz;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    std::vector<double> created, shown;
    for (int i = 0; i <= runs; ++i) {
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
        if (i == 0)
            continue;   // the first run loads fonts and icons into the caches
        created.push_back(Ms(a, b, f));
        shown.push_back(Ms(a, c, f));
    }
    std::sort(created.begin(), created.end());
    std::sort(shown.begin(), shown.end());
    std::printf("entry dialog, %ls, %zu runs\n", name, shown.size());
    std::printf("  created (FormCreate done):    median %.1f ms, max %.1f ms\n", created[created.size() / 2],
                created.back());
    std::printf("  shown and idle (first paint): median %.1f ms, max %.1f ms\n", shown[shown.size() / 2],
                shown.back());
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
        Measure(L"stored entry", stored);
        // The same dialog without any file look-up: what the windows alone cost.
        Measure(L"new entry", NewEntryValues());
    }

    // A batch file may hold a field of any length; one of 100,000 characters
    // (paths with blanks, as a list of documents gives) should open about as
    // fast as a short one.
    for (size_t length : {size_t(32000), size_t(100000)}) {
        std::wstring longText;
        while (longText.size() < length)
            longText += L"C:\\windows\\win.ini ";
        longText.resize(length);
        EntryFields longOption = stored, longWork = stored, longCommand = stored, untitled = stored;
        longOption.Option = longText;
        longWork.Work = longText;
        longCommand.Command = longText;
        // Without a title the dialog makes one from the program's long path.
        untitled.Title.clear();
        untitled.Command = longText;
        const std::wstring size = std::to_wstring(length) + L"-character ";
        Measure((L"stored entry, " + size + L"Option").c_str(), longOption, 3);
        Measure((L"stored entry, " + size + L"Work").c_str(), longWork, 3);
        Measure((L"stored entry, " + size + L"Command").c_str(), longCommand, 3);
        Measure((L"stored entry without title, " + size + L"Command").c_str(), untitled, 3);
    }
    return 0;
}
