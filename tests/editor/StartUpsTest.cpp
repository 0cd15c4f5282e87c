// The editor's Startup, file-type and help commands, without the editor
// window: a temporary Startup folder through the redirected user shell folder
// value, and a fake setup program (the probe under the name Kitorna.exe in a
// folder of the test's) that records its command line, folder and show command.
#include "kovrin/editor/KovrinConfigStartUps.h"

#include "common/QuenbyFolders.h"
#include "support/ScratchRegistry.h"
#include "support/ShortcutFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace KovrinConfig;

// Each test gets fresh temporary folders and a report file. The editor's hooks are saved in SetUp
// and put back in TearDown, so a test may replace VistaOrLater or ShellOpen freely. The probe
// copied as Kitorna.exe into kovrin_ is what the editor's commands start.
class EditorOutside : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFolder_ = KovrinFolder;
        savedVista_ = VistaOrLater;
        savedOpen_ = ShellOpen;
        savedOpenFolder_ = OpenFolder;
        // No folder window may appear: it would outlive the test.
        OpenFolder = [this](HWND, const std::wstring& folder) { openedFolders_.push_back(folder); };
        // The editor resolves its own folder to kovrin_, which is where the probe copy is placed
        // next.
        KovrinFolder = [this] { return kovrin_.Path(); };
        ASSERT_TRUE(CopyFileW(test::BinPath(L"probe.exe").c_str(), (kovrin_ / L"Kitorna.exe").c_str(), FALSE));
        // Child processes inherit the environment, so the probe started by the editor learns from
        // this variable where to append its runs; TearDown clears it.
        SetEnvironmentVariableW(L"PROBE_REPORT", report_.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"PROBE_REPORT", nullptr);
        KovrinFolder = savedFolder_;
        VistaOrLater = savedVista_;
        ShellOpen = savedOpen_;
        OpenFolder = savedOpenFolder_;
    }
    // The setup program's runs so far; waits for `count` of them.
    std::vector<test::ProbeRun> SetupRuns(size_t count)
    {
        // EXPECT rather than ASSERT: on a timeout the runs read so far are still returned, and the
        // caller's size check then fails the test.
        EXPECT_TRUE(test::WaitProbeRuns(report_, count, 15000)) << "the setup program was not started";
        return test::ReadProbeReport(report_);
    }

    test::TempDir kovrin_, docs_, reportDir_;
    // Built from reportDir_, so it must stay declared after it: members are initialised in
    // declaration order.
    std::wstring report_ = reportDir_ / L"setup.txt";
    // The folders the commands would have opened in a window of the shell.
    std::vector<std::wstring> openedFolders_;

private:
    std::function<std::wstring()> savedFolder_;
    std::function<bool()> savedVista_;
    std::function<void(HWND, const std::wstring&, const std::wstring&)> savedOpen_;
    std::function<void(HWND, const std::wstring&)> savedOpenFolder_;
};

TEST_F(EditorOutside, SetupProgramGetsEachCommandLineQuotedAsTheEditorPassesIt)
{
    const std::wstring batch = docs_ / L"Morning batch.kovrin";
    const std::wstring exe = kovrin_ / L"Kitorna.exe";
    struct Case {
        bool vista;
        std::function<void()> command;
        std::wstring arguments;
    };
    const Case cases[] = {
        {true, [] { RegisterFileType(nullptr); }, L"/Reg"},
        {true, [] { OpenAllUsersStartup(nullptr); }, L"/Dir"},
        {true, [&] { MakeAllUsersStartupShortcut(nullptr, batch); }, L"/SC \"" + batch + L"\""},
        {false, [&] { MakeAllUsersStartupShortcut(nullptr, batch); }, L"/SC \"" + batch + L"\""},
        {false, [] { RegisterFileType(nullptr); }, L"/Reg"},
    };
    // The report accumulates across cases, so each case waits for one more run than the last and
    // inspects only the newest; after the third case, for example, three runs must be present.
    size_t runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.arguments) + (c.vista ? " (Vista)" : " (before Vista)"));
        // Each case decides which branch the editor takes for the command that follows.
        VistaOrLater = [&c] { return c.vista; };
        c.command();
        auto all = SetupRuns(++runs);
        ASSERT_EQ(all.size(), runs);
        const test::ProbeRun& run = all.back();
        // The shell quotes a program path holding blanks; the temporary folder has none.
        const std::wstring cmdline = run.WGet("cmdline");
        EXPECT_TRUE(cmdline == exe + L" " + c.arguments || cmdline == L"\"" + exe + L"\" " + c.arguments)
            << test::WideToUtf8(cmdline);
        if (c.vista) {
            EXPECT_EQ(run.Int("cmdshow"), SW_SHOWNORMAL);
        } else {
            EXPECT_EQ(run.Int("cmdshow"), SW_HIDE);
            // The probe reports its folder without a trailing backslash, while TempDir paths end
            // in one, hence the appended separator.
            EXPECT_EQ(run.WGet("cwd") + L"\\", kovrin_.Path()) << "started in Kovrin's folder";
        }
    }
}

TEST_F(EditorOutside, FileTypeKeysAreMadeAndANotWritableRootStillStartsTheSetupProgram)
{
    const wchar_t* keys[] = {
        L".kovrin", L"kovrinfile", L"kovrinfile\\DefaultIcon",
        L"kovrinfile\\shell\\Glintoraで実行", L"kovrinfile\\shell\\Glintoraで実行\\command",
        L"kovrinfile\\shell\\open", L"kovrinfile\\shell\\open\\command",
        L"kovrinfile\\shell\\編集", L"kovrinfile\\shell\\編集\\command",
    };
    // Not below the volatile scratch keys of other tests: a volatile parent
    // takes no lasting key.
    const std::wstring base = L"Software\\QuenbySuiteLastingTestKeys\\ClassesRoot-" + std::to_wstring(GetCurrentProcessId());
    struct Case {
        DWORD options;
        bool keysMade;
    };
    // A volatile root takes no lasting key: the registry as a user without rights sees it.
    const Case cases[] = {{0, true}, {REG_OPTION_VOLATILE, false}};
    size_t runs = 0;
    for (const Case& c : cases) {
        HKEY scratch = nullptr;
        // REG_OPTION_VOLATILE is 1, so for process 4242 the two roots are named ClassesRoot-42420
        // and ClassesRoot-42421.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (base + std::to_wstring(c.options)).c_str(), 0, nullptr,
                                  c.options, KEY_ALL_ACCESS, nullptr, &scratch, nullptr),
                  ERROR_SUCCESS);
        // Redirects this process's HKEY_CLASSES_ROOT to the scratch key so RegisterFileType writes
        // there; the redirection is lifted right after the call, before any assertion can end the
        // test.
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, scratch), ERROR_SUCCESS);
        RegisterFileType(nullptr);
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        for (const wchar_t* path : keys) {
            HKEY key = nullptr;
            // Opened and closed just to learn whether the key exists; it is opened again below to
            // count its values.
            const bool there = RegOpenKeyExW(scratch, path, 0, KEY_READ, &key) == ERROR_SUCCESS;
            if (key)
                RegCloseKey(key);
            EXPECT_EQ(there, c.keysMade) << test::WideToUtf8(path);
            DWORD values = 0;
            if (there && RegOpenKeyExW(scratch, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
                RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                 nullptr, nullptr, nullptr);
                RegCloseKey(key);
            }
            // Keys that are absent keep values at 0, so this holds trivially in the volatile case.
            EXPECT_EQ(values, 0u) << "the editor wrote a value into " << test::WideToUtf8(path);
        }
        // RegDeleteTreeW with no subkey name empties the key but leaves it, so the key itself is
        // deleted by name afterwards.
        RegDeleteTreeW(scratch, nullptr);
        RegCloseKey(scratch);
        RegDeleteKeyW(HKEY_CURRENT_USER, (base + std::to_wstring(c.options)).c_str());
        // RegDeleteKeyW fails on a key that still has subkeys, so keys of other running processes
        // keep the parent alive.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuenbySuiteLastingTestKeys");   // when empty
        // Even when no key could be made, the setup program must have been started with /Reg.
        auto all = SetupRuns(++runs);
        ASSERT_EQ(all.size(), runs);
        EXPECT_NE(all.back().WGet("cmdline").find(L" /Reg"), std::wstring::npos);
    }
}

TEST_F(EditorOutside, UserShortcutGoesIntoTheStartupFolderAndReplacesAnOldOne)
{
    // Redirects HKEY_CURRENT_USER for this test, so the Startup value set below is what the
    // editor's look-up sees.
    test::ScratchCurrentUser user(L"EditorStartup");
    ASSERT_TRUE(user.Ready()) << "HKEY_CURRENT_USER could not be redirected";
    test::TempDir startup;
    // The value is stored without the trailing backslash, so the shortcut only lands at lnk if the
    // editor adds the separator itself.
    ASSERT_TRUE(user.SetString(test::ShellFoldersKey, L"Startup", startup.Path().substr(0, startup.Path().size() - 1)));
    const std::wstring batch = docs_ / L"Morning.kovrin";
    ASSERT_TRUE(test::WriteBytes(batch, "x"));
    const std::wstring lnk = startup / L"Morning.lnk";

    MakeShortCut::TMakeShortCut maker;
    maker.SCFileName = lnk;
    maker.SCExecFile = docs_ / L"old.kovrin";
    maker.SCShowCmd = MakeShortCut::tsMax;
    maker.SCArguments = L"/old";
    // Seeds an old shortcut at the same place with a different target, arguments and a maximised
    // show command; 3 is SW_SHOWMAXIMIZED.
    maker.SCSave();
    ASSERT_EQ(test::StoredShowCommand(lnk), 3);

    // Values left by an earlier use of the maker do not leak into this one.
    maker.SCFileName = L"elsewhere.lnk";
    MakeUserStartupShortcut(maker, batch);
    MakeShortCut::TMakeShortCut read;
    read.SCFileName = lnk;
    read.SCLoad();
    EXPECT_EQ(read.SCExecFile, batch);
    EXPECT_EQ(read.SCWorkDir, docs_.Path()) << "the working folder keeps its backslash";
    EXPECT_EQ(read.SCDescription, batch);
    EXPECT_EQ(read.SCArguments, L"");
    // 1 is SW_SHOWNORMAL: the maximised setting of the old shortcut was replaced, as were its
    // arguments.
    EXPECT_EQ(test::StoredShowCommand(lnk), 1);
}

TEST_F(EditorOutside, NoStartupFolderMeansNoShortcutAndNoFolderOpened)
{
    test::ScratchCurrentUser user(L"EditorNoStartup");
    ASSERT_TRUE(user.Ready()) << "HKEY_CURRENT_USER could not be redirected";
    const std::wstring missing = docs_ / L"no such folder";
    ASSERT_TRUE(user.SetString(test::ShellFoldersKey, L"Startup", missing));
    const std::wstring batch = docs_ / L"Morning.kovrin";
    ASSERT_TRUE(test::WriteBytes(batch, "x"));
    MakeShortCut::TMakeShortCut maker;
    MakeUserStartupShortcut(maker, batch);
    EXPECT_FALSE(test::FileExists(missing + L"\\Morning.lnk"));
    // The maker starts empty, so an untouched SCExecFile shows the command returned before filling
    // it in.
    EXPECT_TRUE(maker.SCExecFile.empty()) << "the maker was touched";
    OpenUserStartup(nullptr);
    // The fixture's OpenFolder fake records every folder the editor asks to open.
    EXPECT_TRUE(openedFolders_.empty()) << "a missing folder was opened";
}

// The key is there but names no Startup folder: the look-up gives "\", which
// the folder test takes for the root of the current drive. Neither command
// may act there.
TEST_F(EditorOutside, AStartupFolderTheRegistryDoesNotNameGetsNoShortcutAndNoWindow)
{
    test::ScratchCurrentUser user(L"EditorUnnamedStartup");
    ASSERT_TRUE(user.Ready()) << "HKEY_CURRENT_USER could not be redirected";
    // Only Desktop is set, so the key exists yet has no Startup value.
    ASSERT_TRUE(user.SetString(test::ShellFoldersKey, L"Desktop", docs_.Path()));
    ASSERT_EQ(Quenby::GetUserShellFolder(9), L"\\") << "the look-up of an unnamed folder";
    // The process id keeps the shortcut name unique, so a file found at the drive root can only
    // come from this run.
    const std::wstring title = L"Unnamed startup " + std::to_wstring(GetCurrentProcessId());
    const std::wstring batch = docs_ / (title + L".kovrin");
    ASSERT_TRUE(test::WriteBytes(batch, "x"));

    wchar_t saved[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(docs_.Path().c_str()));
    const std::wstring rootLink = docs_.Path().substr(0, 3) + title + L".lnk";
    MakeShortCut::TMakeShortCut maker;
    MakeUserStartupShortcut(maker, batch);
    OpenUserStartup(nullptr);
    // The current folder is restored before any assertion so a failure does not leave it changed.
    SetCurrentDirectoryW(saved);

    const bool written = test::FileExists(rootLink);
    // Deleted before the check so a failing run leaves no file at the drive root.
    DeleteFileW(rootLink.c_str());
    EXPECT_FALSE(written) << "a shortcut was written at the drive's root";
    EXPECT_TRUE(maker.SCExecFile.empty()) << "the maker was touched";
    EXPECT_TRUE(openedFolders_.empty()) << "the drive's root was opened";

    // A named folder that exists is opened, as before.
    test::TempDir startup;
    ASSERT_TRUE(user.SetString(test::ShellFoldersKey, L"Startup", startup.Path().substr(0, startup.Path().size() - 1)));
    OpenUserStartup(nullptr);
    // The registry value lacks the trailing backslash, yet the opened folder is expected with it.
    EXPECT_EQ(openedFolders_, std::vector<std::wstring>{startup.Path()});
}

TEST(EditorStartupMenu, OnlyAFullPathOfAnExistingFolderIsAStartupFolder)
{
    test::TempDir existing;
    struct Case {
        std::wstring folder;
        bool startup;
    };
    // substr(2) drops the drive letter and colon, leaving a path rooted only at the current drive;
    // substr(0, 3) keeps a root such as C:\.
    const Case cases[] = {
        {L"", false},
        {L"\\", false},                                        // the registry names no folder
        {L"Startup\\", false},                                 // relative: wherever the current folder is
        {existing.Path().substr(2), false},                     // without its drive
        {existing.Path() + L"gone\\", false},
        {existing.Path(), true},
        {existing.Path().substr(0, 3), true},                   // a drive's root, named as such
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStartupFolder(c.folder), c.startup) << test::WideToUtf8(c.folder);
}

TEST(EditorStartupMenu, ShortcutItemsNeedANamedDocumentWithRows)
{
    struct Case {
        std::wstring file;
        int rows;
        bool enabled;
    };
    // An empty file name disables the items even with 3 rows; a named file needs rows, shown by 0
    // failing and 1 passing.
    const Case cases[] = {
        {L"", 0, false}, {L"", 3, false}, {L"C:\\Docs\\a.kovrin", 0, false}, {L"C:\\Docs\\a.kovrin", 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupShortcutsEnabled(c.file, c.rows), c.enabled) << test::WideToUtf8(c.file) << " " << c.rows;
}

TEST_F(EditorOutside, HelpOpensTheFileBesideKovrinWhateverTheCurrentFolder)
{
    std::vector<std::wstring> calls;
    // Records each shell request as verb|file instead of opening the help viewer.
    ShellOpen = [&](HWND, const std::wstring& verb, const std::wstring& file) { calls.push_back(verb + L"|" + file); };
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    // The current folder moves to docs_, so a help path resolved relative to it would point there
    // instead of to kovrin_.
    SetCurrentDirectoryW(docs_.Path().c_str());
    ShowHelp(nullptr, L"Kovrin.chm");
    SetCurrentDirectoryW(saved);
    // kovrin_.Path() ends with a backslash, so plain concatenation gives the full file path.
    EXPECT_EQ(calls, std::vector<std::wstring>{L"open|" + kovrin_.Path() + L"Kovrin.chm"});
}

TEST(EditorHelpFile, TheHelpFileIsBuiltBesideKovrin)
{
    const std::string chm = test::ReadBytes(test::BinPath(L"Kovrin.chm"));
    // ASSERT stops before the signature check when the file is absent or too small.
    ASSERT_GT(chm.size(), 1000u) << "Kovrin.chm is missing beside kovrin.exe";
    // ITSF is the signature at the start of a compiled HTML Help file.
    EXPECT_EQ(chm.substr(0, 4), "ITSF") << "not a compiled help file";
}

} // namespace
