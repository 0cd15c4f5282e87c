// How long a batch-file write takes to be refused when it cannot succeed, and
// to go through when another program lets go of the file:
//   bench_file_refusal.exe [FOLDER-ON-A-FULL-DRIVE]
// Each case is written through the update-mode INI object (every batch-file
// writer's) and through the editor's save (WriteBatchFile), and prints the
// time until the write was refused or went through:
// - a new file in a folder that does not exist;
// - a new file on a full drive (only when a folder on one is given: make a
//   small file system, fill it and map it to a drive letter of the prefix);
// - a file that another program holds without sharing and lets go after
//   1 s: the write goes through, and its content is checked.
#include "classlib/Exception.h"
#include "classlib/MemIniFile.h"
#include "kovrin/document/ME.h"

#include "BenchClock.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

void WriteThroughIniObject(const std::wstring& path)
{
    classlib::MemIniFile ini(path, classlib::MemIniFile::ForUpdate{});
    ini.WriteString(L"RUN", L"Speed", L"500");
    ini.SetEncoding(classlib::IniEncoding::Utf16LE);
    ini.UpdateFile();
}

void WriteThroughEditorSave(const std::wstring& path)
{
    ME::BatchDocument doc;
    doc.BatchFileName = path;
    doc.EntryCount = 1;
    doc.Entry(1).Title = L"bench";
    doc.Entry(1).Command = L"C:\\tools\\bench.exe";
    ME::WriteBatchFile(doc);
}

// Runs the write and prints how it ended and when.
void Time(const char* name, const std::function<void()>& write, const std::function<bool()>& check = {})
{
    const double start = NowMs();
    const char* outcome = "written";
    try {
        write();
        if (check && !check())
            outcome = "written, but the content is wrong";
    } catch (const classlib::Exception&) {
        outcome = "refused";
    }
    std::printf("%-44s %-8s after %8.1f ms\n", name, outcome, NowMs() - start);
}

std::wstring TempFolder()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"bench_file_refusal." + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

bool Holds(const std::wstring& path, const char* text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD got = 0;
    ReadFile(h, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(h);
    const std::wstring content(reinterpret_cast<const wchar_t*>(buffer), got / sizeof(wchar_t));
    std::wstring wanted;
    for (const char* p = text; *p; ++p)
        wanted += static_cast<wchar_t>(*p);
    return content.find(wanted) != std::wstring::npos;
}

// Another program's hold without sharing, let go after 1 s.
void HeldForOneSecond(const char* name, const std::wstring& path, const std::function<void()>& write,
                      const char* written)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        std::printf("%-44s could not hold the file\n", name);
        return;
    }
    std::thread other([f] {
        Sleep(1000);   // the other program's own pace
        CloseHandle(f);
    });
    Time(name, write, [&] { return Holds(path, written); });
    other.join();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring folder = TempFolder();
    Time("missing folder, INI object for update", [&] { WriteThroughIniObject(folder + L"missing\\a.kovrin"); });
    Time("missing folder, editor's save", [&] { WriteThroughEditorSave(folder + L"missing\\b.kovrin"); });
    if (argc > 1) {
        std::wstring full = argv[1];
        if (full.back() != L'\\')
            full += L'\\';
        Time("full drive, INI object for update", [&] { WriteThroughIniObject(full + L"a.kovrin"); });
        Time("full drive, editor's save", [&] { WriteThroughEditorSave(full + L"b.kovrin"); });
    }
    HeldForOneSecond("held 1 s, INI object for update", folder + L"c.kovrin",
                     [&] { WriteThroughIniObject(folder + L"c.kovrin"); }, "Speed=500");
    HeldForOneSecond("held 1 s, editor's save", folder + L"d.kovrin",
                     [&] { WriteThroughEditorSave(folder + L"d.kovrin"); }, "Title=bench");
    for (const wchar_t* name : {L"c.kovrin", L"d.kovrin"})
        DeleteFileW((folder + name).c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
