// Reading and writing batch files: a 100-entry file through the document's
// writers and readers, and a 20 MB file through the in-memory INI object.
// Prints the fastest, median and slowest of several rounds per operation.
#include "classlib/MemIniFile.h"
#include "kovrin/document/ME.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart * 1000.0 / frequency.QuadPart;
}

void Measure(const char* name, int rounds, const std::function<void()>& operation)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double start = NowMs();
        operation();
        times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-34s min %7.2f ms   median %7.2f ms   max %7.2f ms   (%d rounds)\n", name, times.front(),
                times[times.size() / 2], times.back(), rounds);
}

ME::BatchDocument HundredEntries(const std::wstring& fileName)
{
    ME::BatchDocument doc;
    doc.BatchFileName = fileName;
    doc.EntryCount = ME::MaxBatchEntries;
    for (int n = 1; n <= ME::MaxBatchEntries; ++n) {
        ME::BatchEntry& e = doc.Entry(n);
        e.Enabled = n % 4 != 0;
        e.Title = L"エントリ " + std::to_wstring(n);
        e.Command = n % 2 ? L"C:\\windows\\notepad.exe" : L"C:\\Program Files\\ツール\\missing" + std::to_wstring(n) + L".exe";
        e.Option = L"/open \"C:\\Users\\me\\Documents\\文書" + std::to_wstring(n) + L".txt\"";
        e.Work = L"C:\\Users\\me\\Documents";
        e.WindowStyle = n % 4;
        e.Priority = n % 5;
        e.WaitTime = n;
        e.WaitExec = e.WExec = e.Window = true;
        e.IconFile = e.Command;
        e.X = n, e.Y = n * 2, e.W = 640, e.H = 480;
    }
    return doc;
}

std::wstring TempFolder()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring folder = std::wstring(base) + L"bench-batchfile-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void WriteBigFile(const std::wstring& path)
{
    std::wstring text;
    for (int i = 0; text.size() < (10u << 20); ++i)
        text += L"[Program" + std::to_wstring(i) + L"]\r\nCommand=C:\\some\\rather\\long\\path\\program.exe\r\n";
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

} // namespace

int wmain()
{
    const std::wstring folder = TempFolder();
    const std::wstring batch = folder + L"hundred.kovrin";
    const ME::BatchDocument doc = HundredEntries(batch);

    ME::WriteBatchFile(doc);   // the first save creates the file; the rounds rewrite it
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(batch.c_str(), GetFileExInfoStandard, &data);
    std::printf("100-entry batch file: %lu bytes\n", data.nFileSizeLow);

    constexpr int Rounds = 30;
    Measure("WriteBatchFile (save)", Rounds, [&] { ME::WriteBatchFile(doc); });
    Measure("WriteRunnerPosition", Rounds, [&] { ME::WriteRunnerPosition(doc); });
    Measure("LoadBatchFile (editing)", Rounds, [&] {
        ME::BatchDocument read;
        read.BatchFileName = batch;
        ME::LoadBatchFile(read, ME::EditorGeometry{600, 400, 0, 0});
    });
    Measure("LoadBatchForRun", Rounds, [&] {
        ME::BatchDocument read;
        read.BatchFileName = batch;
        ME::LoadBatchForRun(read);
    });

    const std::wstring big = folder + L"big.ini";
    WriteBigFile(big);
    Measure("20 MB file: read", 3, [&] { classlib::MemIniFile ini(big); });
    classlib::MemIniFile ini(big);
    Measure("20 MB file: write", 3, [&] { ini.UpdateFile(); });

    DeleteFileW(batch.c_str());
    DeleteFileW(big.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
