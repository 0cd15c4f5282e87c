// The real Kitorna.exe in the test prefix, and the roads a user takes after
// it: opening a batch file through the shell runs it in Kovrin, the edit verb
// starts Kovrin with "/e", Glintora's verb shows the file and its hand-off
// runs it. Every test puts the file-type keys back as it found them, since
// the other test executables of the build share the prefix.
#include "RegistrySnapshot.h"

#include "runner/RunnerFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace runnertest;

// Kitorna.exe from the folder of the built test binaries.
std::wstring KitornaPath() { return test::BinPath(L"Kitorna.exe"); }

// Reads through HKEY_CLASSES_ROOT, the merged view of the user and machine classes; "<no key>" and
// "<no value>" mark which step failed.
std::wstring ReadClassesDefault(const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"<no key>";
    wchar_t buffer[1024] = {};
    // One wchar_t is kept back, so the zeroed buffer stays terminated even when the value fills
    // it.
    DWORD bytes = sizeof buffer - sizeof(wchar_t), type = 0;
    LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::wstring(buffer) : L"<no value>";
}

// The folder must end with a backslash since "*" is appended; the set includes "." and "..", and
// it is empty when the search fails.
std::set<std::wstring> FolderNames(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.insert(fd.cFileName);
    while (FindNextFileW(find, &fd));
    FindClose(find);
    return names;
}

std::wstring CommonStartup()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    // The zeroed buffer turns a failed look-up into a lone backslash rather than garbage.
    SHGetFolderPathW(nullptr, CSIDL_COMMON_STARTUP, nullptr, SHGFP_TYPE_CURRENT, buffer);
    return std::wstring(buffer) + L"\\";
}

// A shell start as Explorer makes it for a verb (nullptr: the default verb);
// the started process's handle, or null.
HANDLE ShellStart(const wchar_t* verb, const std::wstring& file)
{
    SHELLEXECUTEINFOW info{sizeof info};
    // NOCLOSEPROCESS returns the process handle, FLAG_NO_UI keeps error dialogs away, and NOASYNC
    // makes the launch finish before the call returns.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = verb;
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return nullptr;
    // The handle may be null even on success when no new process was started; the caller closes a
    // non-null one.
    return info.hProcess;
}

std::wstring ImagePath(HANDLE process)
{
    wchar_t buffer[MAX_PATH * 2] = {};
    // The size is in characters and is updated to the length written.
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process, 0, buffer, &size))
        return {};
    return buffer;
}

DWORD WaitExit(HANDLE process, DWORD timeoutMs)
{
    DWORD code = STILL_ACTIVE;
    // Messages keep being pumped while waiting; after a timeout the exit code is still
    // STILL_ACTIVE, which fails every check for 0.
    test::PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, timeoutMs);
    GetExitCodeProcess(process, &code);
    return code;
}

class KitornaProcess : public ::testing::Test {
protected:
    // The snapshot is written back, the shell is told that associations changed so it drops what
    // it has cached, and a fresh snapshot must then match.
    void TearDown() override
    {
        before_.Restore();
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
        EXPECT_EQ(before_.DifferencesFrom(kitornatest::RegistrySnapshot()), L"")
            << "the file-type keys were not put back";
        SetEnvironmentVariableW(L"PROBE_REPORT", nullptr);
    }
    DWORD RunKitorna(const std::wstring& folder, const std::wstring& args)
    {
        // The exe path is quoted because callers pass folders with blanks; the exit code is
        // returned, waiting at most 20 s.
        return test::RunToExit(test::Quote(folder + L"Kitorna.exe") + (args.empty() ? L"" : L" " + args), 20000);
    }

    // Declared first, so the snapshot is taken before any test body registers; temp_ must precede
    // report_, which is built from it.
    kitornatest::RegistrySnapshot before_;
    test::TempDir temp_;
    std::wstring report_ = temp_ / L"report.txt";
};

// Every malformed line exits with 2 and changes neither the file-type keys nor the all users'
// Startup folder.
TEST_F(KitornaProcess, UnknownOrMalformedCommandLinesExitWithTwoAndChangeNothing)
{
    const std::wstring batch = temp_ / L"a.kovrin";
    WriteBatch(batch, {}, {ProbeEntry(report_, L"a")});
    // The Startup folder's names before any run, to prove that no shortcut appeared.
    const std::set<std::wstring> startupBefore = FolderNames(CommonStartup());
    const std::wstring cases[] = {
        L"",
        L"/Unreg",
        L"/Reg /Dir",
        L"Reg",
        L"/SC",
        L"/SC a.kovrin",
        L"/SC " + test::Quote(temp_ / L"missing.kovrin"),
        L"/SC " + test::Quote(batch) + L" /Reg",
        L"/Dir " + test::Quote(batch),
    };
    for (const auto& args : cases) {
        EXPECT_EQ(RunKitorna(test::BinDir(), args), 2u) << test::WideToUtf8(args);
        EXPECT_EQ(before_.DifferencesFrom(kitornatest::RegistrySnapshot()), L"") << test::WideToUtf8(args);
    }
    EXPECT_EQ(FolderNames(CommonStartup()), startupBefore);
}

TEST_F(KitornaProcess, EachVerbStartsItsProgramWithTheFileQuotedFromAFolderWithBlanks)
{
    // Kitorna beside stand-ins for Kovrin and Glintora: the probe, which
    // reports the command line the shell gave it.
    const std::wstring folder = temp_ / L"Kovrin テスト フォルダ\\";
    // The folder name holds blanks and non-ASCII text, so each registered command must quote the
    // program and the file.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (const wchar_t* name : {L"kovrin.exe", L"glintora.exe"})
        ASSERT_TRUE(CopyFileW(ProbePath().c_str(), (folder + name).c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(KitornaPath().c_str(), (folder + L"Kitorna.exe").c_str(), FALSE));
    // Registering from the copy makes every verb point at the probe copies in this folder.
    ASSERT_EQ(RunKitorna(folder, L"/Reg"), 0u);

    EXPECT_EQ(ReadClassesDefault(L".kovrin"), L"kovrinfile");
    EXPECT_EQ(ReadClassesDefault(L"kovrinfile\\DefaultIcon"), L"\"" + folder + L"kovrin.exe\",0");
    EXPECT_EQ(ReadClassesDefault(L"kovrinfile\\shell"), L"open");

    const std::wstring batch = temp_ / L"朝の 準備.kovrin";
    WriteBatch(batch, {}, {ProbeEntry(report_, L"unused")});
    // The probe copies started by the shell inherit this environment and so write to report_.
    SetEnvironmentVariableW(L"PROBE_REPORT", report_.c_str());
    struct Case {
        const wchar_t* verb;
        std::wstring commandLine;
    };
    // The default verb and "open" both start kovrin.exe with the quoted file, the edit verb adds
    // "/e", and Glintora's verb starts glintora.exe.
    const Case cases[] = {
        {nullptr, L"\"" + folder + L"kovrin.exe\" \"" + batch + L"\""},
        {L"open", L"\"" + folder + L"kovrin.exe\" \"" + batch + L"\""},
        {L"編集", L"\"" + folder + L"kovrin.exe\" /e \"" + batch + L"\""},
        {L"Glintoraで実行", L"\"" + folder + L"glintora.exe\" \"" + batch + L"\""},
    };
    size_t runs = 0;
    for (const Case& c : cases) {
        const std::string verb = c.verb ? test::WideToUtf8(c.verb) : "(default)";
        HANDLE process = ShellStart(c.verb, batch);
        ASSERT_NE(process, nullptr) << "the shell started nothing for " << verb;
        EXPECT_EQ(WaitExit(process, 20000), 0u) << verb;
        CloseHandle(process);
        // Reports accumulate in one file, so each case waits for one more run than the one before.
        ASSERT_TRUE(test::WaitProbeRuns(report_, ++runs, 10000)) << "no report for " << verb;
        // The newest report holds the command line of the program just started.
        EXPECT_EQ(test::ReadProbeReport(report_).back().WGet("cmdline"), c.commandLine) << verb;
    }
}

TEST_F(KitornaProcess, AfterRegistrationOpeningABatchFileRunsItInKovrin)
{
    ASSERT_EQ(RunKitorna(test::BinDir(), L"/Reg"), 0u);
    // The open command quotes both the program and the "%1" placeholder.
    EXPECT_EQ(ReadClassesDefault(L"kovrinfile\\shell\\open\\command"),
              L"\"" + test::BinDir() + L"kovrin.exe\" \"%1\"");
    const std::wstring batch = temp_ / L"double click.kovrin";
    WriteBatch(batch, {}, {ProbeEntry(report_, L"opened")});

    HANDLE process = ShellStart(nullptr, batch);
    ASSERT_NE(process, nullptr) << "the shell started nothing for the batch file";
    // The image path shows that the shell started Kovrin itself.
    EXPECT_EQ(ImagePath(process), test::BinDir() + L"kovrin.exe");
    ASSERT_TRUE(test::WaitProbeRuns(report_, 1, 20000)) << "Kovrin did not run the entry";
    EXPECT_EQ(test::ReadProbeReport(report_)[0].Get("tag"), "opened");
    // A zero exit code means the runner ended after its last entry.
    EXPECT_EQ(WaitExit(process, 20000), 0u) << "the runner did not end after its last entry";
    CloseHandle(process);

    // The edit verb opens Kovrin's editor, which runs nothing and closes when asked.
    process = ShellStart(L"編集", batch);
    ASSERT_NE(process, nullptr) << "the shell started nothing for the edit verb";
    EXPECT_EQ(ImagePath(process), test::BinDir() + L"kovrin.exe");
    // Any window of the started process counts; without one the process is killed before the
    // assertion ends the test, so it does not linger.
    HWND editor = test::WaitForWindow(L"", L"", GetProcessId(process), 20000);
    if (!editor)
        TerminateProcess(process, 1);
    ASSERT_NE(editor, nullptr) << "no editor window for the edit verb";
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitExit(process, 20000), 0u);
    CloseHandle(process);
    // The edit verb must not add a report, so still only the first run's.
    EXPECT_EQ(test::ReadProbeReport(report_).size(), 1u) << "the edit verb ran the batch file";
}

TEST_F(KitornaProcess, GlintorasHandOffRunsTheFileInKovrin)
{
    ASSERT_EQ(RunKitorna(test::BinDir(), L"/Reg"), 0u);
    const std::wstring batch = temp_ / L"glintora.kovrin";
    WriteBatch(batch, {}, {ProbeEntry(report_, L"handed")});

    HANDLE glintora = ShellStart(L"Glintoraで実行", batch);
    ASSERT_NE(glintora, nullptr) << "the shell started nothing for Glintora's verb";
    EXPECT_EQ(ImagePath(glintora), test::BinDir() + L"glintora.exe");
    const DWORD pid = GetProcessId(glintora);
    // The window is found by its caption, "Glintora - " and the full path.
    HWND window = test::WaitForWindow(L"", L"Glintora - " + batch, pid, 20000);
    ASSERT_NE(window, nullptr) << "Glintora's window for the batch file did not appear";

    // The user brings Glintora to the front and presses Alt+B ("Kovrinで実行(&B)").
    SetForegroundWindow(window);
    // SendInput goes to the foreground window, so Glintora must be in front before the keys are
    // sent.
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == window; }, 5000))
        << "Glintora did not come to the front";
    INPUT keys[4] = {};
    // Alt down, B down, B up, Alt up: the same key presses a user makes for Alt+B.
    const WORD sequence[4][2] = {{VK_MENU, 0}, {'B', 0}, {'B', KEYEVENTF_KEYUP}, {VK_MENU, KEYEVENTF_KEYUP}};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i][0];
        keys[i].ki.dwFlags = sequence[i][1];
    }
    // SendInput returns how many events it inserted; fewer than 4 means the input was blocked.
    ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
    EXPECT_TRUE(test::WaitProbeRuns(report_, 1, 20000)) << "no runner ran the handed-over file";

    // The hand-off may already have closed Glintora, so WM_CLOSE is posted only to a window that
    // still exists.
    if (IsWindow(window))
        PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitExit(glintora, 20000), 0u) << "Glintora did not end";
    CloseHandle(glintora);
}

} // namespace
