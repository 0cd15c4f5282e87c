/*
 * Tests FindExe::IsExeRunning and the Quenby helpers that turn a window or process into its
 * program's path. Each test starts probe programs as child processes; each probe writes a report
 * file and keeps running until the test sets a named event. FindExe::FindExeFullPath is a
 * process-wide setting, so FullPathMode sets it for one scope and puts the old value back. The two
 * fixtures replace entries in the Quenby::Processes function table (and Quenby::FileNativeName)
 * with fakes. The fakes reach their fixture's state through a global pointer, and TearDown
 * restores the saved table.
 */
#include "common/FindExe.h"

#include "common/QuenbyExeName.h"
#include "common/QuenbyNativePath.h"
#include "common/Wow64.h"
#include "support/FakeWow64.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ordinal comparison with case ignored (the TRUE argument), and -1 means both strings end at their
// null. So drive letter and name case do not matter, but a short 8.3 path never equals its long
// form.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Sets the comparison mode for one test and restores it afterwards.
class FullPathMode {
public:
    // Instances nest: destructors run in reverse order, so two in one scope still leave the first
    // saved value in place at the end.
    explicit FullPathMode(bool on) : saved_(FindExe::FindExeFullPath) { FindExe::FindExeFullPath = on; }
    ~FullPathMode() { FindExe::FindExeFullPath = saved_; }

private:
    bool saved_;
};

// A probe that runs until the test sets its event, and ends with the test.
class RunningProbe {
public:
    RunningProbe(const std::wstring& program, const std::wstring& extraArgs)
    {
        // The counter keeps event names distinct within this process, and the process id keeps
        // them distinct across test runs that overlap.
        static int counter = 0;
        eventName_ = L"FindExeTestProbe-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        // Manual-reset and initially unset, so the probe waits until End sets it, and it stays set
        // however often it is checked.
        event_ = CreateEventW(nullptr, TRUE, FALSE, eventName_.c_str());
        // A bare name (no backslash) is taken from the build's bin folder; anything with a
        // backslash is used as given.
        const std::wstring path = program.find(L'\\') == std::wstring::npos ? test::BinPath(program) : program;
        child_ = test::Child::Start(test::Quote(path) + L" /report:" + test::Quote(Report()) +
                                    L" /event:" + eventName_ + L" " + extraArgs);
    }
    ~RunningProbe()
    {
        // The probe is told to end before the event handle is closed. If the handle were closed
        // first, the named event could vanish before the probe saw it set.
        End();
        CloseHandle(event_);
    }
    // Whether the probe came up (and showed its window, when asked to).
    bool Up() { return child_.Started() && test::WaitProbeRuns(Report(), 1, 10000); }
    // Only the first report entry is read; at(0) throws std::out_of_range when the probe wrote
    // none.
    test::ProbeRun Run() const { return test::ReadProbeReport(Report()).at(0); }
    // Lets the probe end; false when it did not end in time.
    bool End()
    {
        SetEvent(event_);
        // A child that never started counts as ended. Otherwise a WaitExit result of STILL_ACTIVE
        // means the 10-second wait ran out.
        return !child_.Started() || child_.WaitExit(10000) != STILL_ACTIVE;
    }
    test::Child& Child() { return child_; }

private:
    // The report lies in this probe's own temporary folder, so concurrent probes never share a
    // report.
    std::wstring Report() const { return temp_ / L"report.txt"; }
    test::TempDir temp_;
    std::wstring eventName_;
    HANDLE event_ = nullptr;
    test::Child child_;
};

TEST(FindExe, WindowedProgramIsFoundByFileNameInAnyCaseOrByFullPath)
{
    // A copy in a folder whose name has a distinct short form, wherever the
    // build folder lies.
    test::TempDir copyDir;
    const std::wstring folder = copyDir / L"Program Folder With A Long Name";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring fullPath = folder + L"\\probe.exe";
    ASSERT_TRUE(CopyFileW(test::BinPath(L"probe.exe").c_str(), fullPath.c_str(), FALSE));
    std::wstring shortPath(MAX_PATH, L'\0');
    // GetShortPathNameW returns the length without the null when it succeeds, so resize trims the
    // buffer. A failure returns 0 and leaves the string empty, which the next assertion catches.
    shortPath.resize(GetShortPathNameW(fullPath.c_str(), shortPath.data(), MAX_PATH));
    ASSERT_FALSE(shortPath.empty());
    // Without a distinct short form, the shortPath case below could not show that paths are
    // compared as text rather than as files.
    ASSERT_FALSE(SamePath(shortPath, fullPath)) << "the copy's folder has no distinct short form";
    // An all-lowercase copy of the path checks that full-path mode ignores case.
    std::wstring lowerPath = fullPath;
    for (auto& c : lowerPath)
        c = static_cast<wchar_t>(towlower(c));

    // The probe runs from the copy, not from the bin folder, so only this path names it.
    RunningProbe probe(fullPath, L"/window");
    ASSERT_TRUE(probe.Up()) << "the probe never showed its window";

    struct Case {
        bool fullPathMode;
        std::wstring name;
        bool found;
    };
    const Case cases[] = {
        {false, L"probe.exe", true},
        {false, L"PROBE.EXE", true},
        {false, L"Probe.Exe", true},
        {false, fullPath, false},       // file names only in this mode
        {false, L"probe", false},
        {true, fullPath, true},
        {true, lowerPath, true},
        {true, shortPath, false},       // paths are compared as texts
        {true, L"probe.exe", false},
    };
    for (const auto& c : cases) {
        // Each case sets its own mode and restores it at the end of the iteration, so the order of
        // cases does not matter.
        FullPathMode mode(c.fullPathMode);
        EXPECT_EQ(FindExe::IsExeRunning(c.name), c.found)
            << test::WideToUtf8(c.name) << (c.fullPathMode ? " (full paths)" : " (file names)");
    }

    ASSERT_TRUE(probe.End()) << "the probe did not end when told to";
    // After the probe has ended, neither mode may still report it. This shows the earlier results
    // came from the live process.
    for (bool fullPathMode : {false, true}) {
        FullPathMode mode(fullPathMode);
        EXPECT_FALSE(FindExe::IsExeRunning(fullPathMode ? fullPath : L"probe.exe")) << "found after its end";
    }
}

TEST(FindExe, ProgramWithoutWindowsIsNeverFound)
{
    RunningProbe probe(L"probe_console.exe", L"");
    ASSERT_TRUE(probe.Up()) << "the console probe never reported";
    // Checking that the probe is still running makes sure the false results below come from its
    // lack of windows, not from its having exited.
    ASSERT_TRUE(probe.Child().Running());
    {
        FullPathMode mode(false);
        EXPECT_FALSE(FindExe::IsExeRunning(L"probe_console.exe"));
    }
    FullPathMode mode(true);
    EXPECT_FALSE(FindExe::IsExeRunning(test::BinPath(L"probe_console.exe")));
}

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(FindExe, OwnProgramCountsOnceItOwnsATopLevelWindow)
{
    // The test program shows no form of its own, so it makes one (hidden
    // windows count as well).
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FindExeTestOwnWindow";
    RegisterClassW(&wc);
    // The window is created without WS_VISIBLE, so it stays hidden; it still counts as a top-level
    // window of this process.
    HWND own = CreateWindowExW(0, wc.lpszClassName, L"own", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ASSERT_NE(own, nullptr);

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring selfPath = self;
    {
        FullPathMode mode(false);
        // The text after the last backslash is the program's bare file name, which is what
        // file-name mode matches.
        EXPECT_TRUE(FindExe::IsExeRunning(selfPath.substr(selfPath.find_last_of(L'\\') + 1)));
    }
    {
        FullPathMode mode(true);
        EXPECT_TRUE(FindExe::IsExeRunning(selfPath));
    }
    // The window's owner resolves to this test program's own module path.
    EXPECT_TRUE(SamePath(Quenby::GetWindowExeName(own), selfPath));
    DestroyWindow(own);
}

TEST(WindowExeName, GivesTheOwningProgramsFullPathWithDriveLetter)
{
    RunningProbe probe(L"probe.exe", L"/window");
    ASSERT_TRUE(probe.Up()) << "the probe never showed its window";
    // The probe reports its window handle as an integer under "window". The INT_PTR cast widens it
    // before it becomes a handle.
    HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(probe.Run().Int("window", 0)));
    ASSERT_TRUE(IsWindow(window));

    const std::wstring name = Quenby::GetWindowExeName(window);
    EXPECT_TRUE(SamePath(name, test::BinPath(L"probe.exe"))) << test::WideToUtf8(name);
    ASSERT_GE(name.size(), 3u);
    // The result must start with a letter followed by ":\", a drive-letter path rather than a
    // device path.
    EXPECT_TRUE(iswalpha(name[0]) && name.substr(1, 2) == L":\\") << test::WideToUtf8(name);

    // A null window gives an empty name rather than an error.
    EXPECT_EQ(Quenby::GetWindowExeName(nullptr), L"");
}

// ProcessImageFileName takes the child's process handle directly and still gives the drive-letter
// path of the bin copy.
TEST(WindowExeName, ImageNameRoadMapsTheDeviceBackToTheDriveLetter)
{
    RunningProbe probe(L"probe.exe", L"/window");
    ASSERT_TRUE(probe.Up()) << "the probe never showed its window";
    const std::wstring name = Quenby::ProcessImageFileName(probe.Child().Handle());
    EXPECT_TRUE(SamePath(name, test::BinPath(L"probe.exe"))) << test::WideToUtf8(name);
}

TEST(WindowExeName, DevicePathOfEveryDriveMapsBackToItsLetter)
{
    // Bit 0 is A:, bit 1 is B:, and so on up to bit 25 for Z:.
    const DWORD drives = GetLogicalDrives();
    int mapped = 0;
    for (int bit = 0; bit < 26; ++bit) {
        if (!(drives & (1u << bit)))
            continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + bit);
        const std::wstring device = Quenby::DosDeviceName(letter);
        // Drives whose device name cannot be read are skipped and do not count towards the check
        // at the end.
        if (device.empty())
            continue;
        // The real drive mask is passed, so every mapped letter comes from drives that exist now.
        const std::wstring result = Quenby::DevicePathToDrivePath(device + L"\\Tools\\prog.exe", drives);
        ASSERT_GE(result.size(), 2u);
        // Drives that share one device map onto the first of them.
        EXPECT_EQ(Quenby::DosDeviceName(result[0]), device) << test::WideToUtf8(result);
        EXPECT_EQ(result.substr(1), L":\\Tools\\prog.exe") << test::WideToUtf8(result);
        // The search goes from A upwards, so a drive sharing its device with an earlier letter
        // maps to that earlier letter, never to a later one.
        EXPECT_LE(result[0], letter);
        ++mapped;
    }
    EXPECT_GE(mapped, 1) << "no drive told its device name";
}

// A fake device lookup. A: has no name, and C: and E: share one device. D:'s name begins with C:'s
// name, so matching must not stop at a text prefix.
std::wstring FakeDevice(wchar_t letter)
{
    switch (letter) {
    case L'A': return L"";                          // cannot be read
    case L'C': return L"\\Device\\HarddiskVolume1";
    case L'D': return L"\\Device\\HarddiskVolume10";
    case L'E': return L"\\Device\\HarddiskVolume1"; // same device as C:
    default: return L"\\Device\\Other" + std::wstring(1, letter);
    }
}

TEST(WindowExeName, DeviceMappingSkipsUnreadableDrivesAndMatchesWholeDeviceNames)
{
    // Masks use the same bit layout as GetLogicalDrives: bit 0 is A:.
    constexpr DWORD A = 1u << 0, C = 1u << 2, D = 1u << 3, E = 1u << 4;
    struct Case {
        std::wstring path;
        DWORD drives;
        std::wstring expected;
    };
    // Traced case 2: A: is skipped, and C:'s "…Volume1" is a text prefix of "…Volume10" but is
    // followed by '0' rather than '\', so D: matches and gives D:\x.exe. A device name with
    // nothing after it, an unknown device and an empty path all come back unchanged.
    const Case cases[] = {
        {L"\\Device\\HarddiskVolume1\\dir\\x.exe", A | C, L"C:\\dir\\x.exe"},
        {L"\\Device\\HarddiskVolume10\\x.exe", A | C | D, L"D:\\x.exe"},
        {L"\\Device\\HarddiskVolume1\\x.exe", C | E, L"C:\\x.exe"},       // the first letter wins
        {L"\\Device\\HarddiskVolume1\\x.exe", D | E, L"E:\\x.exe"},
        {L"\\Device\\HarddiskVolume1\\x.exe", A | D, L"\\Device\\HarddiskVolume1\\x.exe"}, // C: absent
        {L"\\device\\harddiskvolume1\\x.exe", C, L"\\device\\harddiskvolume1\\x.exe"},     // case counts
        {L"\\Device\\Mup\\server\\share\\x.exe", A | C | D, L"\\Device\\Mup\\server\\share\\x.exe"},
        {L"\\Device\\HarddiskVolume1", C, L"\\Device\\HarddiskVolume1"},
        {L"", A | C, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quenby::DevicePathToDrivePath(c.path, c.drives, FakeDevice), c.expected)
            << test::WideToUtf8(c.path) << " drives " << c.drives;
}

// The system's process queries as an elevated process meets a caller that is
// not (the open for module reading is refused) or a 64-bit process meets a
// 32-bit caller (the open works, the module name does not come).
struct QueryRefusal {
    bool refuseModuleOpen = false;
    bool failModuleName = false;
    bool refuseLimitedOpen = false;
    // Access masks passed to the open call, in call order, so a test can check which queries were
    // tried and in what sequence.
    std::vector<DWORD> accessAsked;
};
// The fakes must have the plain WINAPI signatures of the calls they replace, so they can carry no
// state of their own and read it from here.
QueryRefusal* g_refusal = nullptr;

HANDLE WINAPI RefusingOpen(DWORD access, BOOL inherit, DWORD processId)
{
    g_refusal->accessAsked.push_back(access);
    // A request for exactly the limited-query right is governed by refuseLimitedOpen; any other
    // mask is governed by refuseModuleOpen.
    const bool refused = access == PROCESS_QUERY_LIMITED_INFORMATION ? g_refusal->refuseLimitedOpen
                                                                     : g_refusal->refuseModuleOpen;
    if (refused) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // When nothing is refused, the real call does the work.
    return OpenProcess(access, inherit, processId);
}

DWORD WINAPI FailingModuleName(HANDLE process, HMODULE module, LPWSTR name, DWORD size)
{
    if (g_refusal->failModuleName) {
        // Failing here lets the open succeed while the module name still does not come.
        SetLastError(ERROR_PARTIAL_COPY);
        return 0;
    }
    return GetModuleFileNameExW(process, module, name, size);
}

class RefusedQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole table is saved before two of its entries are replaced, so TearDown restores
        // every entry exactly.
        saved_ = Quenby::Processes;
        Quenby::Processes.Open = RefusingOpen;
        Quenby::Processes.ModuleFileName = FailingModuleName;
        // The global is set here and cleared in TearDown, so the fakes only run while a fixture's
        // state exists.
        g_refusal = &refusal_;
    }
    void TearDown() override
    {
        Quenby::Processes = saved_;
        g_refusal = nullptr;
    }
    QueryRefusal refusal_;

private:
    Quenby::ProcessQueries saved_{};
};

TEST_F(RefusedQueries, ARunningProgramIsFoundWhenOnlyTheLimitedQueryIsAllowed)
{
    RunningProbe probe(L"probe.exe", L"/window");
    ASSERT_TRUE(probe.Up()) << "the probe never showed its window";
    HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(probe.Run().Int("window", 0)));
    ASSERT_TRUE(IsWindow(window));
    const std::wstring path = test::BinPath(L"probe.exe");

    constexpr DWORD ModuleRead = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;
    constexpr DWORD Limited = PROCESS_QUERY_LIMITED_INFORMATION;
    struct Case {
        const char* what;
        bool refuseModuleOpen, failModuleName, refuseLimitedOpen;
        std::vector<DWORD> accessAsked;
        bool found;
    };
    // The limited right is asked for only after the module route fails. With everything allowed,
    // only one open happens.
    const Case cases[] = {
        {"everything allowed", false, false, false, {ModuleRead}, true},
        {"an elevated process: the module read refused", true, false, false, {ModuleRead, Limited}, true},
        {"a 64-bit process: no module name", false, true, false, {ModuleRead, Limited}, true},
        {"nothing allowed", true, false, true, {ModuleRead, Limited}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the flags and clears accessAsked, so the recorded sequence belongs to
        // this case alone.
        refusal_ = {c.refuseModuleOpen, c.failModuleName, c.refuseLimitedOpen, {}};
        const std::wstring name = Quenby::GetWindowExeName(window);
        EXPECT_EQ(refusal_.accessAsked, c.accessAsked);
        if (c.found) {
            // The same form as the module name: the drive-letter path.
            EXPECT_TRUE(SamePath(name, path)) << test::WideToUtf8(name);
            ASSERT_GE(name.size(), 3u);
            EXPECT_TRUE(iswalpha(name[0]) && name.substr(1, 2) == L":\\") << test::WideToUtf8(name);
        } else {
            EXPECT_EQ(name, L"");
        }
        // Both modes are declared in one scope. fileNames is destroyed first and restores
        // full-path mode, then fullPaths restores the value from before the case.
        FullPathMode fullPaths(true);
        EXPECT_EQ(FindExe::IsExeRunning(path), c.found) << "二重起動禁止 by full path";
        FullPathMode fileNames(false);
        EXPECT_EQ(FindExe::IsExeRunning(L"PROBE.EXE"), c.found) << "by file name";
    }
}


// A 64-bit program seen from the 32-bit runner: the main module's name is
// refused and only the kernel's image name comes, in the form the kernel
// gives it. The probe's process plays that program; every other process
// answers as the system does.
struct NativeImage {
    DWORD processId = 0;
    std::wstring image;                  // the probe's kernel image name
    std::wstring entry;                  // the program path asked for
    std::wstring entryNative;            // the kernel's name of that path
    std::vector<std::wstring> converted; // paths the test asked the kernel's name of
    const test::FakeWow64* wow64 = nullptr; // a 32-bit process, where set
    std::vector<bool> redirectionOff;    // for each: 64-bit redirection was off
};
NativeImage* g_native = nullptr;

DWORD WINAPI ModuleNameRefusedForProbe(HANDLE process, HMODULE module, LPWSTR name, DWORD size)
{
    // Only the probe is refused its module name; every other process answers normally, so other
    // running programs are still seen as usual.
    if (GetProcessId(process) == g_native->processId) {
        SetLastError(ERROR_PARTIAL_COPY);
        return 0;
    }
    return GetModuleFileNameExW(process, module, name, size);
}

BOOL WINAPI ProbeImageName(HANDLE process, DWORD flags, LPWSTR name, PDWORD size)
{
    if (GetProcessId(process) != g_native->processId)
        return QueryFullProcessImageNameW(process, flags, name, size);
    const std::wstring& image = g_native->image;
    // Only the native form is offered for the probe. The buffer must be larger than the name so
    // that the terminating null fits.
    if (flags != PROCESS_NAME_NATIVE || *size <= image.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(image.begin(), image.end(), name);
    name[image.size()] = L'\0';
    *size = static_cast<DWORD>(image.size());
    return TRUE;
}

std::wstring FakeNativeFileName(const std::wstring& path)
{
    // Every path the code under test asks about is recorded, so a test can count the lookups or
    // confirm there were none.
    g_native->converted.push_back(path);
    if (g_native->wow64)
        g_native->redirectionOff.push_back(g_native->wow64->OffHere());
    // Only the case's entry path (case ignored) has a kernel name; any other path gives empty,
    // meaning its file cannot be named.
    return SamePath(path, g_native->entry) ? g_native->entryNative : L"";
}

class NativeImageNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedQueries_ = Quenby::Processes;
        savedLookup_ = Quenby::FileNativeName;
        // The open call stays real here; only the module name and image name answers are faked for
        // the probe.
        Quenby::Processes.ModuleFileName = ModuleNameRefusedForProbe;
        Quenby::Processes.ImageName = ProbeImageName;
        Quenby::FileNativeName = FakeNativeFileName;
        g_native = &native_;
    }
    void TearDown() override
    {
        Quenby::Processes = savedQueries_;
        Quenby::FileNativeName = savedLookup_;
        g_native = nullptr;
    }
    NativeImage native_;

private:
    Quenby::ProcessQueries savedQueries_{};
    Quenby::NativeFileNameLookup savedLookup_ = nullptr;
};

TEST_F(NativeImageNames, ProgramKnownOnlyByItsKernelNameIsFoundByThePathItWasStartedFrom)
{
    RunningProbe probe(L"probe.exe", L"/window");
    ASSERT_TRUE(probe.Up()) << "the probe never showed its window";
    native_.processId = GetProcessId(probe.Child().Handle());
    ASSERT_NE(native_.processId, 0u);
    // C:'s real device name lets one case build an image name that drive-letter mapping alone can
    // resolve.
    const std::wstring volumeC = Quenby::DosDeviceName(L'C');
    ASSERT_FALSE(volumeC.empty()) << "C: told no device name";

    const std::wstring share = L"\\Device\\Mup\\server\\share\\tools\\";
    const std::wstring lanmanDrive = L"\\Device\\LanmanRedirector\\;Z:00000000000a1b2c\\server\\share\\tools\\";
    const std::wstring mupDrive = L"\\Device\\Mup\\;LanmanRedirector\\;Z:00000000000a1b2c\\server\\share\\tools\\";
    struct Case {
        const char* what;
        std::wstring image, entry, entryNative;
        bool found;
    };
    const Case cases[] = {
        {"mapped network drive", share + L"app.exe", L"Z:\\tools\\app.exe", share + L"app.exe", true},
        {"mapped network drive, the file named through the drive's device", share + L"app.exe",
         L"Z:\\tools\\app.exe", mupDrive + L"app.exe", true},
        {"mapped network drive, the image named by the redirector", lanmanDrive + L"app.exe",
         L"Z:\\tools\\app.exe", share + L"app.exe", true},
        {"mapped network drive, older redirector name", L"\\Device\\LanmanRedirector\\server\\share\\tools\\app.exe",
         L"Z:\\tools\\app.exe", share + L"app.exe", true},
        {"mapped network drive, letter case differs", L"\\Device\\Mup\\SERVER\\Share\\Tools\\APP.EXE",
         L"z:\\tools\\app.exe", share + L"app.exe", true},
        {"SUBST drive", L"\\Device\\HarddiskVolume2\\real\\folder\\app.exe", L"S:\\app.exe",
         L"\\Device\\HarddiskVolume2\\real\\folder\\app.exe", true},
        {"folder mount point", L"\\Device\\HarddiskVolume5\\app.exe", L"C:\\mnt\\data\\app.exe",
         L"\\Device\\HarddiskVolume5\\app.exe", true},
        {"plain volume, found by its drive letter as before", volumeC + L"\\tools\\app.exe", L"C:\\tools\\app.exe",
         L"", true},
        {"another program on the same share", share + L"app.exe", L"Z:\\tools\\other.exe",
         share + L"other.exe", false},
        {"the same name on another share", share + L"app.exe", L"Y:\\tools\\app.exe",
         L"\\Device\\Mup\\server\\other\\tools\\app.exe", false},
        {"a path whose file cannot be named", share + L"app.exe", L"Z:\\tools\\app.exe", L"", false},
    };
    // Full-path mode holds for every case, because kernel names only matter when paths are
    // compared.
    FullPathMode fullPaths(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        native_.image = c.image;
        native_.entry = c.entry;
        native_.entryNative = c.entryNative;
        // Clearing per case makes the at-most-one check apply to each single IsExeRunning call.
        native_.converted.clear();
        EXPECT_EQ(FindExe::IsExeRunning(c.entry), c.found) << test::WideToUtf8(c.entry);
        // The entry's path is turned into the kernel's form once per test.
        EXPECT_LE(native_.converted.size(), 1u);
    }
}

TEST_F(NativeImageNames, EntryIsConvertedOnlyWhenAProgramIsKnownByItsKernelNameAndPathsAreCompared)
{
    RunningProbe probe(L"probe.exe", L"/window");
    ASSERT_TRUE(probe.Up()) << "the probe never showed its window";
    native_.processId = GetProcessId(probe.Child().Handle());
    native_.image = L"\\Device\\Mup\\server\\share\\tools\\app.exe";
    native_.entry = L"Z:\\tools\\app.exe";
    native_.entryNative = native_.image;
    // The 32-bit release build: the file is named as a start of it reaches it.
    test::FakeWow64 wow64;
    // With the fake in place, the redirection setup sees a 32-bit process on a 64-bit system.
    Wow64::InitWow64Redirection();
    ASSERT_TRUE(Wow64::IsWow64);
    native_.wow64 = &wow64;
    {
        FullPathMode fullPaths(true);
        EXPECT_TRUE(FindExe::IsExeRunning(native_.entry));
        EXPECT_EQ(native_.converted, std::vector<std::wstring>{native_.entry});
        // Redirection was off during the lookup, and the next check shows it was switched back on
        // afterwards.
        EXPECT_EQ(native_.redirectionOff, std::vector<bool>{true});
        EXPECT_FALSE(wow64.OffHere()) << "redirection stayed off";
    }
    {
        // File names only: the kernel's name has the same file name.
        native_.converted.clear();
        FullPathMode fileNames(false);
        EXPECT_TRUE(FindExe::IsExeRunning(L"APP.EXE"));
        // File-name mode compares only the last part of the kernel name, so no path lookup is
        // needed.
        EXPECT_FALSE(FindExe::IsExeRunning(L"other.exe"));
        EXPECT_TRUE(native_.converted.empty());
    }
    {
        // Every program told by its main module's name: a path that is not
        // among them is not looked at in the file system.
        native_.processId = 0;
        native_.converted.clear();
        FullPathMode fullPaths(true);
        EXPECT_TRUE(FindExe::IsExeRunning(test::BinPath(L"probe.exe")));
        EXPECT_FALSE(FindExe::IsExeRunning(native_.entry));
        EXPECT_TRUE(native_.converted.empty());
    }
}

TEST(NativeFileName, GivesTheKernelsNameOfAProgramAsItsRunningProcessHasIt)
{
    RunningProbe probe(L"probe.exe", L"/window");
    ASSERT_TRUE(probe.Up()) << "the probe never showed its window";
    std::wstring image(MAX_PATH, L'\0');
    DWORD size = MAX_PATH;
    // The real native image name of the running probe is the value NativeFileName must reproduce
    // for the probe's file.
    ASSERT_TRUE(QueryFullProcessImageNameW(probe.Child().Handle(), PROCESS_NAME_NATIVE, image.data(), &size));
    image.resize(size);

    const std::wstring path = test::BinPath(L"probe.exe");
    const std::wstring native = Quenby::NativeFileName(path);
    EXPECT_TRUE(SamePath(native, image)) << test::WideToUtf8(native) << " / " << test::WideToUtf8(image);

    test::TempDir temp;
    // A missing file, a folder, a relative name and an empty string all give empty.
    EXPECT_EQ(Quenby::NativeFileName(temp / L"missing.exe"), L"");
    EXPECT_EQ(Quenby::NativeFileName(temp.Path()), L"") << "a folder is no program";
    EXPECT_EQ(Quenby::NativeFileName(L"probe.exe"), L"") << "a relative name";
    EXPECT_EQ(Quenby::NativeFileName(L""), L"");
}

TEST(NativeFileName, NetworkNamesTakeOneForm)
{
    const std::wstring mup = L"\\Device\\Mup\\server\\share\\tools\\app.exe";
    struct Case {
        std::wstring path, expected;
    };
    // Each redirector form and the lowercase device prefix collapse to \Device\Mup\server\share\….
    // A local volume path whose folder begins with ";", a drive-letter path and an empty string
    // come back unchanged.
    const Case cases[] = {
        {mup, mup},
        {L"\\Device\\Mup\\;LanmanRedirector\\;Z:00000000000a1b2c\\server\\share\\tools\\app.exe", mup},
        {L"\\Device\\LanmanRedirector\\;Z:00000000000a1b2c\\server\\share\\tools\\app.exe", mup},
        {L"\\Device\\LanmanRedirector\\server\\share\\tools\\app.exe", mup},
        {L"\\device\\mup\\server\\share\\tools\\app.exe", mup},
        // A folder of a local volume may begin with ";".
        {L"\\Device\\HarddiskVolume2\\;tools\\app.exe", L"\\Device\\HarddiskVolume2\\;tools\\app.exe"},
        {L"C:\\tools\\app.exe", L"C:\\tools\\app.exe"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quenby::CanonicalNativePath(c.path), c.expected) << test::WideToUtf8(c.path);
}

} // namespace
