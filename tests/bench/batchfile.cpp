// Reading and writing batch files: a 100-entry file through the document's
// writers and readers, and a 20 MB file through the in-memory INI object.
// Prints the fastest, median and slowest of several rounds per operation,
// and each document operation's median beside its floor: the same bytes
// written or read by bare Win32 calls (a temporary file in the same folder
// and ReplaceFileW, no lock; CreateFileW, ReadFile, CloseHandle) in the same
// run, with the ratio.
//
// "bench_batchfile.exe once" runs each operation and its floor once, each
// between two debug-string markers, for counting server requests per
// operation (WINEDEBUG=+server,+debugstr, or a wineserver run with -d1).
#include "classlib/MemIniFile.h"
#include "kovrin/document/ME.h"

#include "BenchClock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

double Measure(const char* name, int rounds, const std::function<void()>& operation)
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
    return times[times.size() / 2];
}

struct Timed {
    const char* name;
    std::function<void()> operation;
};

// Each round runs every operation once in turn, so that an operation and its
// floor meet the same load of a busy machine. Returns the medians.
std::vector<double> MeasureTogether(int rounds, const std::vector<Timed>& operations)
{
    std::vector<std::vector<double>> times(operations.size());
    for (int i = 0; i < rounds; ++i) {
        for (std::size_t k = 0; k < operations.size(); ++k) {
            const double start = NowMs();
            operations[k].operation();
            times[k].push_back(NowMs() - start);
        }
    }
    std::vector<double> medians;
    for (std::size_t k = 0; k < operations.size(); ++k) {
        std::vector<double>& t = times[k];
        std::sort(t.begin(), t.end());
        std::printf("%-34s min %7.2f ms   median %7.2f ms   max %7.2f ms   (%d rounds)\n", operations[k].name,
                    t.front(), t[t.size() / 2], t.back(), rounds);
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

void BesideFloor(const char* name, double figure, double floor)
{
    std::printf("%-34s median %7.2f ms   floor %7.2f ms   ratio %5.2f\n", name, figure, floor,
                floor > 0 ? figure / floor : 0.0);
}

// The floor of a write: the bytes go to a new temporary file in the target's
// folder, which then replaces the target. Flushed, the bytes are on the disk
// before the replace, as the document's writer has them, so that a power cut
// right after a save cannot leave the file's new name on unwritten content.
void BareReplace(const std::wstring& folder, const std::wstring& target, const std::string& bytes, bool flush)
{
    const std::wstring temp = folder + L"floor.tmp";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::printf("floor: cannot create the temporary file (%lu)\n", GetLastError());
        std::exit(1);
    }
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (flush)
        FlushFileBuffers(h);
    CloseHandle(h);
    if (!ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        std::printf("floor: ReplaceFileW failed (%lu)\n", GetLastError());
        std::exit(1);
    }
}

// The floor of a read: the whole file into memory.
std::string BareRead(const std::wstring& path)
{
    std::string bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    static char buffer[1 << 20];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

// A marker that shows in the client's trace (a debug string) and in the
// server's (the creation of an event by that name).
void Marker(const std::string& text)
{
    OutputDebugStringA(text.c_str());
    const std::wstring name(text.begin(), text.end());
    HANDLE h = CreateEventW(nullptr, FALSE, FALSE, (L"bench " + name).c_str());
    if (h)
        CloseHandle(h);
}

void Once(const char* name, const std::function<void()>& operation)
{
    Marker(std::string("begin ") + name);
    operation();
    Marker(std::string("end ") + name);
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

int wmain(int argc, wchar_t** argv)
{
    const std::wstring folder = TempFolder();
    const std::wstring batch = folder + L"hundred.kovrin";
    const std::wstring floorFile = folder + L"floor.kovrin";
    const ME::BatchDocument doc = HundredEntries(batch);

    ME::WriteBatchFile(doc);   // the first save creates the file; the rounds rewrite it
    // The position write adds its keys; from then on both writers write
    // these same bytes, and the floors write them too.
    ME::WriteRunnerPosition(doc);
    const std::string bytes = BareRead(batch);
    std::printf("100-entry batch file: %zu bytes\n", bytes.size());
    CopyFileW(batch.c_str(), floorFile.c_str(), FALSE);   // the floor's target exists, as the batch file does
    DeleteFileW((folder + L"floor.tmp").c_str());           // a leftover of an earlier run

    auto loadForEditing = [&] {
        ME::BatchDocument read;
        read.BatchFileName = batch;
        ME::LoadBatchFile(read, ME::EditorGeometry{600, 400, 0, 0});
    };
    auto loadForRun = [&] {
        ME::BatchDocument read;
        read.BatchFileName = batch;
        ME::LoadBatchForRun(read);
    };
    auto floorWrite = [&] { BareReplace(folder, floorFile, bytes, false); };
    auto floorFlushedWrite = [&] { BareReplace(folder, floorFile, bytes, true); };
    auto floorRead = [&] {
        if (BareRead(batch).size() != bytes.size())
            std::exit(1);
    };
    // The load's floor: the bare read and the parse of its bytes as the
    // document parses them, without the file's lock.
    auto floorReadAndParse = [&] {
        const std::string read = BareRead(batch);
        classlib::MemIniFile parsed(classlib::MemIniFile::FileContent{read});
        if (!parsed.SectionExists(L"Program100"))
            std::exit(1);
    };

    if (argc > 1 && std::wstring(argv[1]) == L"once") {
        Once("WriteBatchFile", [&] { ME::WriteBatchFile(doc); });
        Once("WriteRunnerPosition", [&] { ME::WriteRunnerPosition(doc); });
        Once("floor write", floorWrite);
        Once("LoadBatchFile", loadForEditing);
        Once("LoadBatchForRun", loadForRun);
        Once("floor read", floorRead);
        Once("floor read and parse", floorReadAndParse);
        DeleteFileW(batch.c_str());
        DeleteFileW(floorFile.c_str());
        RemoveDirectoryW(folder.c_str());
        return 0;
    }
    {
        constexpr int Rounds = 30;
        const std::vector<double> writes =
            MeasureTogether(Rounds, {{"WriteBatchFile (save)", [&] { ME::WriteBatchFile(doc); }},
                                     {"WriteRunnerPosition", [&] { ME::WriteRunnerPosition(doc); }},
                                     {"floor: temp file + ReplaceFileW", floorWrite},
                                     {"floor: temp file flushed + ReplaceFileW", floorFlushedWrite}});
        const std::vector<double> loads = MeasureTogether(Rounds, {{"LoadBatchFile (editing)", loadForEditing},
                                                                   {"LoadBatchForRun", loadForRun},
                                                                   {"floor: bare read", floorRead},
                                                                   {"floor: bare read + parse", floorReadAndParse}});
        const double write = writes[0], position = writes[1], writeFloor = writes[2], flushedFloor = writes[3];
        const double load = loads[0], run = loads[1], readFloor = loads[2], parseFloor = loads[3];
        if (BareRead(batch) != bytes)
            std::printf("the batch file's bytes changed between the writes\n");
        std::printf("\n");
        BesideFloor("WriteBatchFile", write, writeFloor);
        BesideFloor("WriteRunnerPosition", position, writeFloor);
        BesideFloor("WriteBatchFile (floor: flushed)", write, flushedFloor);
        BesideFloor("WriteRunnerPosition (floor: flushed)", position, flushedFloor);
        BesideFloor("LoadBatchFile (floor: read)", load, readFloor);
        BesideFloor("LoadBatchForRun (floor: read)", run, readFloor);
        BesideFloor("LoadBatchFile (floor: read+parse)", load, parseFloor);
        BesideFloor("LoadBatchForRun (floor: read+parse)", run, parseFloor);
        std::printf("\n");
    }

    const std::wstring big = folder + L"big.ini";
    WriteBigFile(big);
    Measure("20 MB file: read", 3, [&] { classlib::MemIniFile ini(big); });
    classlib::MemIniFile ini(big);
    Measure("20 MB file: write", 3, [&] { ini.UpdateFile(); });

    DeleteFileW(batch.c_str());
    DeleteFileW(floorFile.c_str());
    DeleteFileW(big.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
