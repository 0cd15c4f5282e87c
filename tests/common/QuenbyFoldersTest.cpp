/*
 * Tests the folder and start helpers. The fixture swaps the replaceable function that names the
 * application-data base folder for one returning a temporary folder and logging the indexes asked
 * for; against it, the tests check that the maker and program folders are created one level at a
 * time and that the right global text is set. Further tests cover special-folder paths, user shell
 * folders read from a redirected HKEY_CURRENT_USER, machine shell folders, and version checks.
 * Shell starts launch a probe program, which writes the command line and folder it received into a
 * report file that the tests read back.
 */
#include "common/QuenbyFolders.h"

#include "support/ScratchRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool IsFolder(const std::wstring& path)
{
    // True only for an existing entry that has the directory attribute.
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Points the application-data folders at a temporary folder for one test and
// records which special folders were asked for; restores everything after.
class AppDataInTempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three globals are saved for TearDown. The two folder texts are cleared so a test can
        // see which one a call set.
        savedBase_ = Quenby::AppDataBaseFolder;
        savedUser_ = Quenby::AppDataFolder;
        savedCommon_ = Quenby::CommonAppDataFolder;
        Quenby::AppDataFolder.clear();
        Quenby::CommonAppDataFolder.clear();
        // The temporary path without its final backslash, the same form as GetSpecialFolderPath
        // gives.
        root_ = temp_.Path().substr(0, temp_.Path().size() - 1);
        // Logs each index asked for and answers with root_, which a test may change before
        // calling.
        Quenby::AppDataBaseFolder = [this](int index) {
            asked_.push_back(index);
            return root_;
        };
    }
    // Runs after failed assertions too, so later tests see the real folders and the real base
    // function again.
    void TearDown() override
    {
        Quenby::AppDataBaseFolder = savedBase_;
        Quenby::AppDataFolder = savedUser_;
        Quenby::CommonAppDataFolder = savedCommon_;
    }

    test::TempDir temp_;
    std::wstring root_;     // the temporary folder without trailing "\"
    std::vector<int> asked_;

private:
    std::function<std::wstring(int)> savedBase_;
    std::wstring savedUser_, savedCommon_;
};

TEST_F(AppDataInTempDir, CreatesMakerAndProgramFoldersOneLevelAtATime)
{
    ASSERT_TRUE(Quenby::CreateAppDataFolder(L"Kovrin", false));
    // Index 1 is asked for the user's folder; index 3 for all users, in the next test.
    EXPECT_EQ(asked_, std::vector<int>{1});
    EXPECT_TRUE(IsFolder(root_ + L"\\Quenby Project"));
    EXPECT_EQ(Quenby::AppDataFolder, root_ + L"\\Quenby Project\\Kovrin\\");
    EXPECT_TRUE(IsFolder(Quenby::AppDataFolder));
    EXPECT_TRUE(Quenby::CommonAppDataFolder.empty());
}

TEST_F(AppDataInTempDir, CommonFolderBuildsOnAllUsersDataAndSetsOnlyItsOwnText)
{
    ASSERT_TRUE(Quenby::CreateAppDataFolder(L"Kovrin", true));
    EXPECT_EQ(asked_, std::vector<int>{3});
    EXPECT_EQ(Quenby::CommonAppDataFolder, root_ + L"\\Quenby Project\\Kovrin\\");
    EXPECT_TRUE(Quenby::AppDataFolder.empty());
}

TEST_F(AppDataInTempDir, BothFoldersPresentGivesTrueAndCreatesNothing)
{
    // Both levels exist beforehand with a file inside. Afterwards the maker folder must list only
    // ".", ".." and the program folder, and the file must keep its contents.
    ASSERT_TRUE(CreateDirectoryW((root_ + L"\\Quenby Project").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((root_ + L"\\Quenby Project\\Kovrin").c_str(), nullptr));
    ASSERT_TRUE(test::WriteBytes(root_ + L"\\Quenby Project\\Kovrin\\Kovrin.ini", "kept"));

    EXPECT_TRUE(Quenby::CreateAppDataFolder(L"Kovrin", false));

    WIN32_FIND_DATAW fd;
    std::vector<std::wstring> names;
    HANDLE find = FindFirstFileW((root_ + L"\\Quenby Project\\*").c_str(), &fd);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        names.push_back(fd.cFileName);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    EXPECT_EQ(names.size(), 3u) << "only '.', '..' and Kovrin are expected";
    EXPECT_EQ(test::ReadBytes(root_ + L"\\Quenby Project\\Kovrin\\Kovrin.ini"), "kept");
}

TEST_F(AppDataInTempDir, MakerFolderThatIsAFileGivesFalse)
{
    // A file already holds the maker folder's name; the call fails and leaves the file as it was.
    ASSERT_TRUE(test::WriteBytes(root_ + L"\\Quenby Project", "not a folder"));
    EXPECT_FALSE(Quenby::CreateAppDataFolder(L"Kovrin", false));
    EXPECT_EQ(test::ReadBytes(root_ + L"\\Quenby Project"), "not a folder");
}

TEST_F(AppDataInTempDir, UnknownApplicationDataFolderGivesFalseAndCreatesNothingAtTheDriveRoot)
{
    // An empty base would turn the path into a root-relative one; the test checks that nothing is
    // made at the root of the current drive.
    root_.clear(); // the system could not name the folder
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    const std::wstring driveRoot = std::wstring(cwd).substr(0, 3);
    ASSERT_FALSE(IsFolder(driveRoot + L"Quenby Project"));

    EXPECT_FALSE(Quenby::CreateAppDataFolder(L"Kovrin", false));
    EXPECT_FALSE(IsFolder(driveRoot + L"Quenby Project"));
    EXPECT_TRUE(Quenby::AppDataFolder.empty());
}

TEST(QuenbyFolders, SpecialFoldersAreAbsoluteWithoutTrailingBackslash)
{
    // Indexes 0 to 5 each give an absolute path such as "C:\…" without a trailing backslash; -1
    // and 6 give "".
    for (int index = 0; index <= 5; ++index) {
        std::wstring path = Quenby::GetSpecialFolderPath(index);
        SCOPED_TRACE(index);
        ASSERT_GE(path.size(), 3u);
        EXPECT_EQ(path.substr(1, 2), L":\\");
        EXPECT_NE(path.back(), L'\\');
    }
    EXPECT_NE(Quenby::GetSpecialFolderPath(1), Quenby::GetSpecialFolderPath(3))
        << "the user's and all users' application data must differ";
    EXPECT_EQ(Quenby::GetSpecialFolderPath(-1), L"");
    EXPECT_EQ(Quenby::GetSpecialFolderPath(6), L"");
}

TEST(QuenbyFolders, SystemDirEndsWithBackslashAndHoldsKernel32)
{
    std::wstring dir = Quenby::GetSystemDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), L'\\');
    EXPECT_NE(GetFileAttributesW((dir + L"kernel32.dll").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(QuenbyFolders, VersionTestsAgreeWithTheSystem)
{
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExW(&v));
    EXPECT_EQ(Quenby::IsVistaOrLater(), v.dwMajorVersion >= 6);
    // Both builds need Windows 7 or later, so the Windows 2000 test always holds.
    EXPECT_TRUE(Quenby::IsWin2000OrLater());
}

TEST(QuenbyFolders, UserShellFolderReadsTheNamedValueWithBackslash)
{
    // HKEY_CURRENT_USER is redirected to a scratch key; before the Shell Folders key exists, every
    // index gives "".
    test::ScratchCurrentUser user(L"ShellFolders");
    ASSERT_TRUE(user.Ready()) << "HKEY_CURRENT_USER could not be redirected";

    EXPECT_EQ(Quenby::GetUserShellFolder(9), L"") << "no key: empty";

    HKEY folders = nullptr;
    ASSERT_EQ(RegCreateKeyExW(user.Key(), L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                              nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &folders, nullptr),
              ERROR_SUCCESS);
    const std::wstring startup = L"C:\\Users\\テスト\\Startup";
    // The size passed includes the terminating NUL.
    RegSetValueExW(folders, L"StartUp", 0, REG_SZ, reinterpret_cast<const BYTE*>(startup.c_str()),
                   static_cast<DWORD>((startup.size() + 1) * sizeof(wchar_t)));
    const std::wstring programs = L"C:\\Programs";
    RegSetValueExW(folders, L"Programs", 0, REG_SZ, reinterpret_cast<const BYTE*>(programs.c_str()),
                   static_cast<DWORD>((programs.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(folders);

    struct Case {
        int index;
        std::wstring expected;
    };
    const Case cases[] = {
        {9, startup + L"\\"},   // value names are looked up without regard to case
        {5, programs + L"\\"},
        {0, L"\\"},             // key present, value missing
        {11, L""},              // outside the table
        {-1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quenby::GetUserShellFolder(c.index), c.expected) << "index " << c.index;
}

TEST(QuenbyFolders, CommonShellFolderReadsTheMachineValues)
{
    // This prefix's user may write to HKEY_LOCAL_MACHINE, so the key opens.
    std::wstring startup = Quenby::GetCommonShellFolder(4);
    ASSERT_GT(startup.size(), 3u);
    EXPECT_EQ(startup.substr(1, 2), L":\\");
    EXPECT_EQ(startup.back(), L'\\');
    EXPECT_EQ(Quenby::GetCommonShellFolder(5), L"");
}

// Shell starts: the probe reports the command line and folder it received.
class ShellStart : public ::testing::Test {
protected:
    test::TempDir temp_;
    std::wstring Report() const { return temp_ / L"report.txt"; }
};

TEST_F(ShellStart, ExecuteFileStartsTheProgramWithParametersAndFolder)
{
    test::TempDir work;
    int result = Quenby::ExecuteFile(nullptr, test::BinPath(L"probe.exe"),
                                     L"/report:" + test::Quote(Report()) + L" /tag:shell", work.Path(),
                                     SW_SHOWNORMAL);
    // As with ShellExecute, a value above 32 means the start succeeded.
    EXPECT_GT(result, 32);
    ASSERT_TRUE(test::WaitProbeRuns(Report(), 1, 10000)) << "the probe started through the shell never reported";
    auto runs = test::ReadProbeReport(Report());
    EXPECT_EQ(runs[0].Get("tag"), "shell");
    std::wstring cwd = runs[0].WGet("cwd");
    // The reported folder is given a trailing backslash and compared ignoring case, since the
    // temporary path ends with one.
    if (!cwd.empty() && cwd.back() != L'\\')
        cwd += L'\\';
    EXPECT_EQ(CompareStringOrdinal(cwd.c_str(), -1, work.Path().c_str(), -1, TRUE), CSTR_EQUAL)
        << test::WideToUtf8(cwd);
}

TEST_F(ShellStart, ExecuteFileOfAMissingFileReportsFailure)
{
    EXPECT_LE(Quenby::ExecuteFile(nullptr, temp_ / L"missing.exe", L"", L"", SW_SHOWNORMAL), 32);
}

TEST_F(ShellStart, RunAsAdminHandsTheStartOver)
{
    // Wine runs "runas" without a prompt; Windows would ask for consent here.
    EXPECT_TRUE(Quenby::RunAsAdmin(nullptr, test::BinPath(L"probe.exe"),
                                   L"/report:" + test::Quote(Report()) + L" /tag:elevated"));
    ASSERT_TRUE(test::WaitProbeRuns(Report(), 1, 10000)) << "the elevated probe never reported";
    EXPECT_EQ(test::ReadProbeReport(Report())[0].Get("tag"), "elevated");
    EXPECT_FALSE(Quenby::RunAsAdmin(nullptr, temp_ / L"missing.exe", L""));
}

} // namespace
