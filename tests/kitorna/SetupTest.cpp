// The setup program's work in this process: which command lines it takes,
// the registration it writes (into scratch keys), the all users' Startup
// shortcut and folder (a temporary folder in their place).
#include "kitorna/Setup.h"

#include "kovrin/components/MakeShortCut.h"
#include "support/ScratchRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads a key's default value under any root; the markers and the buffer limit work as in the
// process test's version.
std::wstring ReadDefault(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"<no key>";
    wchar_t buffer[1024] = {};
    DWORD bytes = sizeof buffer - sizeof(wchar_t), type = 0;
    LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::wstring(buffer) : L"<no value>";
}

// True when the root has at least one subkey, since only index 0 is asked for.
bool HasSubkeys(HKEY root)
{
    wchar_t name[256];
    DWORD len = 256;
    return RegEnumKeyExW(root, 0, name, &len, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Only "/Reg", "/Dir" and "/SC" with one quoted absolute path of an existing file are taken,
// switches without regard to case; extra words, relative, drive-relative, wildcard or stream paths
// and folders all give Invalid.
TEST(KitornaCommandLine, TakesTheThreeFormsAndNothingElse)
{
    test::TempDir temp;
    const std::wstring file = temp / L"朝 の.kovrin";
    // The file must exist, since "/SC" with a missing file is rejected.
    ASSERT_TRUE(test::WriteBytes(file, "x"));
    // The parser is given the whole command line, program name first, as the process receives it.
    const std::wstring exe = L"\"C:\\Program Files\\Kovrin\\Kitorna.exe\" ";
    struct Case {
        std::wstring args;
        Kitorna::Action action;
    };
    const Case cases[] = {
        {L"/Reg", Kitorna::Action::Reg},
        {L"/reg", Kitorna::Action::Reg},
        {L"/Dir", Kitorna::Action::Dir},
        {L"/SC \"" + file + L"\"", Kitorna::Action::SC},
        {L"", Kitorna::Action::Invalid},
        {L"Reg", Kitorna::Action::Invalid},
        {L"/Unreg", Kitorna::Action::Invalid},
        {L"/Reg /Dir", Kitorna::Action::Invalid},
        {L"/Reg extra", Kitorna::Action::Invalid},
        {L"/SC", Kitorna::Action::Invalid},
        {L"/SC \"" + file + L"\" more", Kitorna::Action::Invalid},
        {L"/SC \"" + temp.Path() + L"missing.kovrin\"", Kitorna::Action::Invalid},   // no such file
        {L"/SC \"" + temp.Path() + L"\"", Kitorna::Action::Invalid},                  // a folder
        {L"/SC relative.kovrin", Kitorna::Action::Invalid},
        {L"/SC \"C:relative.kovrin\"", Kitorna::Action::Invalid},
        {L"/SC \"" + temp.Path() + L"*.kovrin\"", Kitorna::Action::Invalid},
        {L"/SC \"" + file + L":stream\"", Kitorna::Action::Invalid},
    };
    for (const Case& c : cases) {
        Kitorna::Command command = Kitorna::ParseCommandLine(exe + c.args);
        EXPECT_EQ(command.action, c.action) << test::WideToUtf8(c.args);
        // FileName is filled only for the accepted "/SC" form and stays empty otherwise.
        EXPECT_EQ(command.FileName, c.action == Kitorna::Action::SC ? file : L"") << test::WideToUtf8(c.args);
    }
    // Neither an empty line nor a lone program name is an action.
    EXPECT_EQ(Kitorna::ParseCommandLine(L"").action, Kitorna::Action::Invalid);
    EXPECT_EQ(Kitorna::ParseCommandLine(L"Kitorna.exe").action, Kitorna::Action::Invalid);
}

// Two non-volatile scratch roots standing in for the classes roots.
class ClassesRoots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Not below the volatile scratch keys of other tests: a volatile
        // parent takes no lasting key, and these must take them.
        base_ = L"Software\\QuenbySuiteLastingTestKeys\\Classes-" + std::to_wstring(GetCurrentProcessId());
        allUsers_ = Create(base_ + L"\\all", 0);
        user_ = Create(base_ + L"\\user", 0);
        ASSERT_TRUE(allUsers_ && user_);
    }
    void TearDown() override
    {
        for (HKEY k : {allUsers_, user_, refusing_})
            if (k)
                RegCloseKey(k);
        RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, base_.c_str());
        // RegDeleteKeyW refuses a key that still has subkeys, so the shared parent goes only once
        // no other process's keys remain below it.
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuenbySuiteLastingTestKeys");   // when empty
    }
    // Returns null when the key cannot be made; the fixture closes every handle in TearDown.
    HKEY Create(const std::wstring& path, DWORD options)
    {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }
    // A root under which no lasting key can be made, as a classes root that
    // this user may not write to.
    HKEY Refusing()
    {
        // Windows makes no non-volatile subkey below a volatile key, so every lasting key written
        // here fails.
        refusing_ = Create(base_ + L"-volatile", REG_OPTION_VOLATILE);
        return refusing_;
    }
    // The six default values a complete registration writes, with the icon at index 0 and every
    // path quoted.
    void ExpectRegistration(HKEY root, const std::wstring& folder)
    {
        const std::wstring kovrin = L"\"" + folder + L"kovrin.exe\"";
        struct Case {
            std::wstring key, value;
        };
        const Case cases[] = {
            {L".kovrin", L"kovrinfile"},
            {L"kovrinfile\\DefaultIcon", kovrin + L",0"},
            {L"kovrinfile\\shell", L"open"},
            {L"kovrinfile\\shell\\open\\command", kovrin + L" \"%1\""},
            {L"kovrinfile\\shell\\編集\\command", kovrin + L" /e \"%1\""},
            {L"kovrinfile\\shell\\Glintoraで実行\\command", L"\"" + folder + L"glintora.exe\" \"%1\""},
        };
        for (const Case& c : cases)
            EXPECT_EQ(ReadDefault(root, c.key), c.value) << test::WideToUtf8(c.key);
    }
    std::wstring base_;
    HKEY allUsers_ = nullptr, user_ = nullptr, refusing_ = nullptr;
};

TEST_F(ClassesRoots, RegistrationGoesForAllUsersWithQuotedPaths)
{
    const std::wstring folder = L"C:\\Program Files\\Quenby Project\\Kovrin 7\\";
    // With a writable all-users root, only that root is written and the user's stays empty.
    EXPECT_EQ(Kitorna::RegisterFileType(folder, allUsers_, user_), Kitorna::Done);
    ExpectRegistration(allUsers_, folder);
    EXPECT_FALSE(HasSubkeys(user_)) << "the user's own classes were written as well";
}

TEST_F(ClassesRoots, WithoutWriteAccessForAllUsersTheUserGetsIt)
{
    const std::wstring folder = L"D:\\Tools\\";
    // A refusing or absent all-users root sends the registration to the user's root, and both
    // count as Done.
    EXPECT_EQ(Kitorna::RegisterFileType(folder, Refusing(), user_), Kitorna::Done);
    ExpectRegistration(user_, folder);
    EXPECT_EQ(Kitorna::RegisterFileType(folder, nullptr, user_), Kitorna::Done);
}

TEST_F(ClassesRoots, NowhereToWriteIsAFailure)
{
    // When neither root can take the keys, the result is Failed.
    EXPECT_EQ(Kitorna::RegisterFileType(L"D:\\Tools\\", Refusing(), Refusing()), Kitorna::Failed);
    EXPECT_EQ(Kitorna::RegisterFileType(L"D:\\Tools\\", nullptr, nullptr), Kitorna::Failed);
}

// "/SC" and "/Dir" against a temporary all users' Startup folder.
class CommonStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hooks are saved and replaced so Run uses the temporary folder and records folder
        // openings instead of opening them.
        savedFolder_ = Kitorna::StartupFolder;
        savedOpen_ = Kitorna::OpenFolder;
        Kitorna::StartupFolder = [this] { return startup_.Path(); };
        Kitorna::OpenFolder = [this](const std::wstring& folder) {
            opened_.push_back(folder);
            // Run treats 42 as a successful opening, while the Dir test shows that 2 gives Failed.
            return 42;
        };
    }
    void TearDown() override
    {
        Kitorna::StartupFolder = savedFolder_;
        Kitorna::OpenFolder = savedOpen_;
    }
    // startup_ stands in for the all users' Startup folder and docs_ holds the batch files.
    test::TempDir startup_, docs_;
    std::vector<std::wstring> opened_;

private:
    std::function<std::wstring()> savedFolder_;
    std::function<int(const std::wstring&)> savedOpen_;
};

TEST_F(CommonStartup, ShortcutPointsAtTheBatchFileWithItsFolderAndReplacesAnOldOne)
{
    const std::wstring batch = docs_ / L"Morning & Co.kovrin";
    ASSERT_TRUE(test::WriteBytes(batch, "x"));
    const std::wstring lnk = startup_ / L"Morning & Co.lnk";
    // An older shortcut with another target, description and arguments, which the run must
    // replace.
    MakeShortCut::TMakeShortCut old;
    old.SCFileName = lnk;
    old.SCExecFile = docs_ / L"old.kovrin";
    old.SCDescription = L"old";
    old.SCArguments = L"/old";
    old.SCSave();
    ASSERT_TRUE(test::FileExists(lnk));

    // The shortcut takes the batch file's name with ".lnk", ampersand included.
    EXPECT_EQ(Kitorna::Run(L"Kitorna.exe /SC \"" + batch + L"\""), Kitorna::Done);
    MakeShortCut::TMakeShortCut read;
    read.SCFileName = lnk;
    read.SCLoad();
    // Target, working folder and description follow the batch file, and the old arguments are
    // cleared.
    EXPECT_EQ(read.SCExecFile, batch);
    EXPECT_EQ(read.SCWorkDir, docs_.Path());
    EXPECT_EQ(read.SCDescription, batch);
    EXPECT_EQ(read.SCArguments, L"");
    const std::string bytes = test::ReadBytes(lnk);
    ASSERT_GT(bytes.size(), 0x3Cu);
    EXPECT_EQ(bytes[0x3C], 1) << "normal show command";
    // Making the shortcut opens no folder.
    EXPECT_TRUE(opened_.empty());
}

TEST_F(CommonStartup, DirOpensTheFolderAndNoStartupFolderIsAFailure)
{
    EXPECT_EQ(Kitorna::Run(L"Kitorna.exe /Dir"), Kitorna::Done);
    // "/Dir" opens exactly the Startup folder, once.
    EXPECT_EQ(opened_, std::vector<std::wstring>{startup_.Path()});

    Kitorna::OpenFolder = [](const std::wstring&) { return 2; };
    EXPECT_EQ(Kitorna::Run(L"Kitorna.exe /Dir"), Kitorna::Failed) << "the shell could not open it";

    const std::wstring batch = docs_ / L"a.kovrin";
    ASSERT_TRUE(test::WriteBytes(batch, "x"));
    // An empty Startup folder makes both "/Dir" and "/SC" fail.
    Kitorna::StartupFolder = [] { return std::wstring(); };
    EXPECT_EQ(Kitorna::Run(L"Kitorna.exe /Dir"), Kitorna::Failed);
    EXPECT_EQ(Kitorna::Run(L"Kitorna.exe /SC \"" + batch + L"\""), Kitorna::Failed);
}

TEST_F(CommonStartup, ShortcutThatCannotBeWrittenIsAFailure)
{
    const std::wstring batch = docs_ / L"a.kovrin";
    ASSERT_TRUE(test::WriteBytes(batch, "x"));
    // A Startup folder that does not exist makes saving the shortcut fail.
    Kitorna::StartupFolder = [this] { return startup_.Path() + L"no such folder\\"; };
    EXPECT_EQ(Kitorna::Run(L"Kitorna.exe /SC \"" + batch + L"\""), Kitorna::Failed);
}

TEST(KitornaStartupFolder, CommonStartupValueIsTakenWhenItNamesAFolder)
{
    test::TempDir folder;
    HKEY scratch = nullptr;
    // A per-process volatile key to stand in for HKEY_LOCAL_MACHINE, removed again at the end of
    // the test.
    const std::wstring path = L"Software\\QuenbySuiteTests\\Machine-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &scratch, nullptr),
              ERROR_SUCCESS);
    HKEY folders = nullptr;
    RegCreateKeyExW(scratch, test::ShellFoldersKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                    &folders, nullptr);
    // The trailing backslash is dropped from the stored value, so the expected result shows that
    // CommonStartupFolder adds it back.
    const std::wstring value = folder.Path().substr(0, folder.Path().size() - 1);
    // The size is in bytes and includes the terminating zero.
    RegSetValueExW(folders, L"Common Startup", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(folders);
    // Only this look-up runs while the machine's keys are redirected.
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, scratch), ERROR_SUCCESS);
    const std::wstring found = Kitorna::CommonStartupFolder();
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    // RegDeleteTreeW with a null subkey empties the scratch key, and RegDeleteKeyW then removes
    // it.
    RegDeleteTreeW(scratch, nullptr);
    RegCloseKey(scratch);
    RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    EXPECT_EQ(found, folder.Path());

    // The prefix's own value names an existing folder.
    const std::wstring real = Kitorna::CommonStartupFolder();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), L'\\');
}

} // namespace
