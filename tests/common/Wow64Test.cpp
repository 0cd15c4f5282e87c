/*
 * Tests the WOW64 file-system redirection switch and the calls built on it. The first group
 * replaces the system entry points with fakes held by test::FakeWow64, which records each disable,
 * revert, icon and shell call as a string. These tests check that redirection goes off only at the
 * outermost of nested brackets, that a suspension restores the brackets' state afterwards, and
 * that icon and shell calls run with redirection in force, reaching a program of the system folder
 * through its Sysnative alias. The second group runs on the real system: existence and drive
 * tests, icon extraction and its fallback, and starting the probe program through the shell.
 */
#include "common/Wow64.h"

#include "common/AppExecute.h"
#include "common/QuenbyFolders.h"
#include "support/FakeWow64.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ---- The switch, with the system's entry points replaced by fakes ----------

using test::FakeDisable;
using test::FakeEnable;
using test::FakeRevert;

// Each test starts from the state at program start, with the fakes in place,
// and leaves the unit as it found it.
class Wow64Switch : public ::testing::Test {
protected:
    // Built before each test body and destroyed after it. The tests read its recorded calls and
    // set its answers (isWow64Answer, the version, which functions exist) before calling
    // InitWow64Redirection.
    test::FakeWow64 fake_;
};

TEST_F(Wow64Switch, DoesNothingBeforeInit)
{
    // Even with entry points at hand, the switch stays inactive until the
    // process has been found to run under WOW64.
    Wow64::Wow64DisableFunc = FakeDisable;
    Wow64::Wow64RevertFunc = FakeRevert;
    Wow64::DisableWow64Redirection();
    Wow64::RevertWow64Redirection();
    EXPECT_TRUE(Wow64::Wow64FileExists(test::BinPath(L"probe.exe")));
    EXPECT_TRUE(fake_.calls.empty());
}

// Init must store the three fake entry points. Disable receives the address of Wow64OldValue as
// its out argument, and Revert must be given back the value stored there.
TEST_F(Wow64Switch, InitUnderWow64LooksUpTheThreeFunctionsAndPairsDisableWithRevert)
{
    Wow64::InitWow64Redirection();
    ASSERT_TRUE(Wow64::IsWow64);
    EXPECT_EQ(Wow64::Wow64DisableFunc, &FakeDisable);
    EXPECT_EQ(Wow64::Wow64EnableFunc, &FakeEnable);
    EXPECT_EQ(Wow64::Wow64RevertFunc, &FakeRevert);

    Wow64::DisableWow64Redirection();
    Wow64::RevertWow64Redirection();
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"disable", "revert"}));
    ASSERT_EQ(fake_.disableTargets.size(), 1u);
    EXPECT_EQ(fake_.disableTargets[0], &Wow64::Wow64OldValue);
    ASSERT_EQ(fake_.revertedValues.size(), 1u);
    EXPECT_EQ(fake_.revertedValues[0], Wow64::Wow64OldValue) << "revert must hand back what disable stored";
}

// The brackets share a depth count: the first calls disable, inner ones only count, and the revert
// comes when the count returns to zero. Wow64FileExists opens its own bracket inside, as a third
// level. The plain Disable and Revert calls count the same way.
TEST_F(Wow64Switch, NestedBracketsReachTheSystemOnlyAtTheOutermostLevel)
{
    Wow64::InitWow64Redirection();
    {
        Wow64::RedirectionOff outer;
        EXPECT_TRUE(fake_.OffHere());
        {
            Wow64::RedirectionOff inner;
            EXPECT_TRUE(fake_.OffHere());
            EXPECT_TRUE(Wow64::Wow64FileExists(test::BinPath(L"probe.exe")));   // a third level
        }
        EXPECT_TRUE(fake_.OffHere()) << "an inner bracket switched redirection back on under the outer one";
    }
    EXPECT_FALSE(fake_.OffHere()) << "the outer revert did not bring redirection back";
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"disable", "revert"}));
    EXPECT_EQ(Wow64::RedirectionDepth, 0);

    // A second round starts from the restored state, as the first did.
    fake_.calls.clear();
    Wow64::DisableWow64Redirection();
    Wow64::DisableWow64Redirection();
    Wow64::RevertWow64Redirection();
    EXPECT_TRUE(fake_.OffHere());
    Wow64::RevertWow64Redirection();
    EXPECT_FALSE(fake_.OffHere());
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"disable", "revert"}));
}

// A revert at depth zero must neither reach the system nor push the count below zero, or the next
// disable's revert would be swallowed.
TEST_F(Wow64Switch, ARevertWithoutAnOpenBracketLeavesTheSystemAlone)
{
    Wow64::InitWow64Redirection();
    Wow64::RevertWow64Redirection();
    EXPECT_TRUE(fake_.calls.empty());
    // ... and does not eat the next bracket's revert.
    Wow64::DisableWow64Redirection();
    Wow64::RevertWow64Redirection();
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"disable", "revert"}));
    EXPECT_FALSE(fake_.OffHere());
}

// The bracket is a scoped object, so unwinding from the throw runs its destructor and the revert.
TEST_F(Wow64Switch, ABracketThatRaisesStillRestores)
{
    Wow64::InitWow64Redirection();
    try {
        Wow64::RedirectionOff off;
        throw std::runtime_error("start failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(fake_.OffHere());
    EXPECT_EQ(Wow64::RedirectionDepth, 0);
}

// With no bracket open, the suspension does nothing. With two open, it reverts, so the code inside
// it runs as before the brackets, and a bracket opened there disables and reverts on its own. When
// the suspension ends it disables again and leaves the depth at 2. The six calls are: outer
// disable, suspension revert, own disable, own revert, suspension disable and outer revert.
TEST_F(Wow64Switch, ASuspensionRestoresTheStateBeforeTheBracketsAndTheirStateAfterIt)
{
    Wow64::InitWow64Redirection();
    {
        Wow64::RedirectionSuspended none;   // no bracket open: nothing to suspend
        EXPECT_FALSE(fake_.OffHere());
    }
    EXPECT_TRUE(fake_.calls.empty());
    {
        Wow64::RedirectionOff outer;
        Wow64::RedirectionOff inner;
        {
            Wow64::RedirectionSuspended suspended;
            EXPECT_FALSE(fake_.OffHere()) << "redirection stayed off during the suspension";
            {
                Wow64::RedirectionOff own;   // a file test of a handler
                EXPECT_TRUE(fake_.OffHere());
            }
            EXPECT_FALSE(fake_.OffHere()) << "the handler's bracket left redirection off";
        }
        EXPECT_TRUE(fake_.OffHere()) << "the suspension did not give the brackets their state back";
        EXPECT_EQ(Wow64::RedirectionDepth, 2);
    }
    EXPECT_FALSE(fake_.OffHere());
    EXPECT_EQ(Wow64::RedirectionDepth, 0);
    EXPECT_EQ(fake_.calls,
              (std::vector<std::string>{"disable", "revert", "disable", "revert", "disable", "revert"}));
    // Each revert hands back what the disable before it stored.
    ASSERT_EQ(fake_.revertedValues.size(), 3u);
    // savedState holds each value the fake handed out on disable, and every reverted value must be
    // one of them.
    for (PVOID value : fake_.revertedValues)
        EXPECT_TRUE(fake_.savedState.count(value));
}

// The runner's case: its bracket spans a program's start and end wait, and a
// handler that runs inside the wait starts the next entry, loads libraries
// and tests the next entry's file in a bracket of its own.
int g_ticks = 0;
bool g_offInHandler = true;
bool g_offAfterInnerTest = true;
// Timer callback that counts ticks. On the second tick only, it records whether redirection is
// off, runs a file test with its own bracket, and records the state again. Both flags start true,
// so a handler that never runs cannot pass as one that saw redirection on.
void CALLBACK TestFileDuringTheWait(HWND, UINT, UINT_PTR, DWORD)
{
    if (++g_ticks != 2)
        return;
    g_offInHandler = test::FakeWow64::Active().OffHere();
    Wow64::Wow64FileExists(test::BinPath(L"probe.exe"));
    g_offAfterInnerTest = test::FakeWow64::Active().OffHere();
}

TEST_F(Wow64Switch, TheEndWaitRunsItsHandlersWithRedirectionAsBeforeTheBracket)
{
    Wow64::InitWow64Redirection();
    test::TempDir dir;
    g_ticks = 0;
    g_offInHandler = g_offAfterInnerTest = true;
    // A thread timer with no window fires every 30 ms. Its callback runs only when messages are
    // dispatched, so ticks arrive during ExecuteProgram only if its wait, selected by the last
    // argument true, dispatches them.
    UINT_PTR timer = SetTimer(nullptr, 0, 30, TestFileDuringTheWait);
    ASSERT_NE(timer, 0u);
    {
        Wow64::RedirectionOff off;
        AppExecute::ExecuteProgram(test::Quote(test::BinPath(L"probe.exe")) + L" /window /stay:400", dir.Path(),
                                   SW_SHOWDEFAULT, NORMAL_PRIORITY_CLASS, 0, 0, 0, 0, 0, true);
        // The timer is killed inside the bracket, before the checks, so no tick arrives later.
        KillTimer(nullptr, timer);
        ASSERT_GE(g_ticks, 2) << "no timer tick arrived during the end wait";
        EXPECT_FALSE(g_offInHandler) << "a handler of the end wait ran with redirection off";
        EXPECT_FALSE(g_offAfterInnerTest) << "the handler's file test left redirection off";
        EXPECT_TRUE(fake_.OffHere()) << "the runner's bracket was not off again after the wait";
    }
    EXPECT_FALSE(fake_.OffHere()) << "redirection stayed off after the runner's bracket";
    // The start under the bracket, the wait suspended, the handler's own
    // bracket, the bracket back for the rest, its end.
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"disable", "revert", "disable", "revert", "disable", "revert"}));
}

// When IsWow64Process answers FALSE, only that function is looked up, the redirection pointers
// stay null, and no call reaches the fake.
TEST_F(Wow64Switch, WithoutWow64NothingIsLookedUpAndTheSwitchStaysInactive)
{
    fake_.isWow64Answer = FALSE;
    Wow64::InitWow64Redirection();
    EXPECT_FALSE(Wow64::IsWow64);
    EXPECT_EQ(fake_.lookedUp, std::vector<std::string>{"IsWow64Process"});
    EXPECT_EQ(Wow64::Wow64DisableFunc, nullptr);
    Wow64::DisableWow64Redirection();
    Wow64::RevertWow64Redirection();
    EXPECT_TRUE(fake_.calls.empty());
}

// Without IsWow64Process, the version decides: 5.2 and later count as WOW64, earlier versions do
// not, and an unknown version never does. IsWow64 is set from each result.
TEST_F(Wow64Switch, WithoutIsWow64ProcessVersion52OrLaterCountsAsWow64)
{
    struct Case {
        bool known;
        DWORD major, minor;
        bool wow64;
    };
    const Case cases[] = {
        {true, 4, 10, false}, {true, 5, 0, false}, {true, 5, 1, false}, {true, 5, 2, true},
        {true, 6, 0, true},   {true, 10, 0, true}, {false, 6, 1, false},
    };
    fake_.hasIsWow64Process = false;
    for (const auto& c : cases) {
        fake_.versionKnown = c.known;
        fake_.major = c.major;
        fake_.minor = c.minor;
        EXPECT_EQ(Wow64::CheckWow64Process(), c.wow64) << c.major << "." << c.minor << " known " << c.known;
        EXPECT_EQ(Wow64::IsWow64, c.wow64);
    }
}

// Version 5.2 without IsWow64Process makes IsWow64 true, but with the redirection functions absent
// the pointers stay null. No call reaches the fake, and the file test still answers from the real
// file system.
TEST_F(Wow64Switch, MissingRedirectionFunctionsLeaveTheSwitchHarmless)
{
    fake_.hasIsWow64Process = false;
    fake_.major = 5;
    fake_.minor = 2;
    fake_.hasRedirection = false;
    Wow64::InitWow64Redirection();
    EXPECT_TRUE(Wow64::IsWow64);
    EXPECT_EQ(Wow64::Wow64DisableFunc, nullptr);
    EXPECT_EQ(Wow64::Wow64RevertFunc, nullptr);
    Wow64::DisableWow64Redirection();
    Wow64::RevertWow64Redirection();
    EXPECT_TRUE(Wow64::Wow64FileExists(test::BinPath(L"probe.exe")));
    EXPECT_TRUE(fake_.calls.empty());
}

// Each icon call first tests the file in its own disable and revert bracket, then calls the shell
// with redirection back in force. For GetFileIcon, a Shell32.dll icon call follows the file-info
// call. The existence tests consist of the bracket alone, the start calls have no bracket, and
// redirection must be in force after every operation.
TEST_F(Wow64Switch, OnlyTheFileTestsRunWithRedirectionOffAndTheShellCallsRunWithItInForce)
{
    Wow64::InitWow64Redirection();
    test::TempDir temp;
    const std::string probe = test::WideToUtf8(test::BinPath(L"probe.exe"));
    const std::string missing = test::WideToUtf8(temp / L"missing.exe");
    const std::string shell32 = test::WideToUtf8(Quenby::GetSystemDir() + L"Shell32.dll");
    using Calls = std::vector<std::string>;
    const Calls fileTest = {"disable", "revert"};
    const std::vector<std::tuple<const char*, std::function<void()>, Calls>> operations = {
        {"ExtractIcon", [&] { Wow64::Wow64ExtractIcon(test::BinPath(L"probe.exe"), 0); },
         {"disable", "revert", "icon on " + probe}},
        {"ExtractAssociatedIcon", [&] { Wow64::Wow64ExtractAssociatedIcon(test::BinPath(L"probe.exe"), 0); },
         {"disable", "revert", "associated-icon on " + probe}},
        {"GetFileIcon", [&] { Wow64::Wow64GetFileIcon(test::BinPath(L"probe.exe")); },
         {"disable", "revert", "file-info on " + probe, "icon on " + shell32}},
        {"DirectoryExists", [&] { Wow64::Wow64DirectoryExists(temp.Path()); }, fileTest},
        {"FileExists", [&] { Wow64::Wow64FileExists(test::BinPath(L"probe.exe")); }, fileTest},
        {"ExecuteFile", [&] { Wow64::Wow64ExecuteFile(nullptr, temp / L"missing.exe", L"", L"", SW_SHOWNORMAL); },
         {"execute on " + missing}},
        {"ExecuteFileMain", [&] { Wow64::Wow64ExecuteFileMain(temp / L"missing.exe", L"", L"", SW_SHOWNORMAL); },
         {"execute on " + missing}},
    };
    for (const auto& [name, run, expected] : operations) {
        fake_.calls.clear();
        run();
        EXPECT_EQ(fake_.calls, expected) << name;
        EXPECT_FALSE(fake_.OffHere()) << name;
    }
}

// Under WOW64 the shell, with redirection in force, reaches a program of the
// system folder through its alias; a document or a folder goes to the
// program that opens it by its own name, the folder a program starts in
// stays as given, and nothing else changes.
TEST_F(Wow64Switch, AProgramOfTheSystemFolderReachesTheShellThroughItsAlias)
{
    // GetSystemDir ends in a backslash, as the concatenations elsewhere show. It is removed so the
    // folder can be compared whole and its parent found at the last backslash; the alias is that
    // parent plus Sysnative.
    std::wstring system = Quenby::GetSystemDir();
    system.pop_back();
    const std::wstring windows = system.substr(0, system.rfind(L'\\'));
    const std::wstring alias = windows + L"\\Sysnative";
    std::wstring upper = system;
    CharUpperW(upper.data());
    struct Case {
        const char* what;
        bool wow64;
        DWORD major;
        std::wstring path, expected;
    };
    // Only programs (.exe, .cmd) in the system folder or below it are aliased, in any letter case
    // and after either kind of slash. Documents, the folder itself, a sibling whose name begins
    // alike, the Windows folder, a bare file name, a process not under WOW64 and a major version
    // of 5 all pass unchanged.
    const Case cases[] = {
        {"a program of the system folder", true, 6, system + L"\\cmd.exe", alias + L"\\cmd.exe"},
        {"in other letter case", true, 10, upper + L"\\CMD.EXE", alias + L"\\CMD.EXE"},
        {"below a folder of it", true, 6, system + L"\\wbem\\wmic.exe", alias + L"\\wbem\\wmic.exe"},
        {"after a forward slash", true, 6, system + L"/cmd.exe", alias + L"/cmd.exe"},
        {"a command script", true, 6, system + L"\\tool.cmd", alias + L"\\tool.cmd"},
        {"a document of it", true, 6, system + L"\\drivers\\etc\\hosts", system + L"\\drivers\\etc\\hosts"},
        {"a text file of it", true, 6, system + L"\\notes.txt", system + L"\\notes.txt"},
        {"the system folder itself", true, 6, system, system},
        {"a sibling whose name begins alike", true, 6, system + L"x\\tool.exe", system + L"x\\tool.exe"},
        {"the Windows folder", true, 6, windows + L"\\notepad.exe", windows + L"\\notepad.exe"},
        {"a file name alone", true, 6, L"cmd.exe", L"cmd.exe"},
        {"not WOW64", false, 6, system + L"\\cmd.exe", system + L"\\cmd.exe"},
        {"WOW64 before Vista, without the alias", true, 5, system + L"\\cmd.exe", system + L"\\cmd.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake_.isWow64Answer = c.wow64;
        fake_.major = c.major;
        Wow64::InitWow64Redirection();
        fake_.calls.clear();
        fake_.shellFolders.clear();
        // The fake execute returns 42. The parameters go through as given, and the start folder,
        // the system folder itself, is recorded unaliased.
        EXPECT_EQ(Wow64::Wow64ExecuteFile(nullptr, c.path, L"/a", system, SW_SHOWNORMAL), 42);
        EXPECT_EQ(fake_.calls, std::vector<std::string>{"execute on " + test::WideToUtf8(c.expected)});
        EXPECT_EQ(fake_.shellFolders, std::vector<std::wstring>{system});
    }
}

TEST_F(Wow64Switch, TheIconCallsReadAProgramOfTheSystemFolderThroughItsAlias)
{
    // A program that lies in the system folder of every system.
    const std::wstring program = Quenby::GetSystemDir() + L"notepad.exe";
    // Checked before InitWow64Redirection, while the switch is inactive, so the fakes are not yet
    // in play.
    ASSERT_TRUE(Wow64::Wow64FileExists(program));
    Wow64::InitWow64Redirection();
    ASSERT_TRUE(Wow64::IsWow64);
    const std::string aliased = test::WideToUtf8(Wow64::ShellPath(program));
    ASSERT_NE(aliased.find("\\Sysnative\\notepad.exe"), std::string::npos) << aliased;

    fake_.calls.clear();
    // ExamineIconCallTarget tests the real path in one bracket and returns the aliased path with a
    // Usable verdict; each later icon call then hands the shell that aliased path.
    const Wow64::IconCallTarget target = Wow64::ExamineIconCallTarget(program);
    EXPECT_EQ(target.Source, Quenby::IconSource::Usable);
    EXPECT_EQ(test::WideToUtf8(target.Path), aliased);
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"disable", "revert"}));

    fake_.calls.clear();
    Wow64::Wow64ExtractIcon(program, 0);
    Wow64::Wow64ExtractAssociatedIcon(program, 0);
    Wow64::Wow64GetFileIcon(program);
    const std::string shell32 = test::WideToUtf8(Quenby::GetSystemDir() + L"Shell32.dll");
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"disable", "revert", "icon on " + aliased,
                                                     "disable", "revert", "associated-icon on " + aliased,
                                                     "disable", "revert", "file-info on " + aliased,
                                                     "icon on " + shell32}));
}

// A missing file of the system folder whose name just fits a path grows by
// one character through the alias: what the shell would be given no longer
// fits, so it is not given anything, while a name one shorter still goes.
TEST_F(Wow64Switch, AMissingFileIsGivenToTheShellOnlyWhenItsAliasedPathFits)
{
    // Names of 259 and 258 characters, with MAX_PATH at 260. The alias adds one character, so 259
    // becomes 260, which is not below MAX_PATH: only the file tests and the Shell32 fallback are
    // recorded. 258 becomes 259 and reaches the shell.
    Wow64::InitWow64Redirection();
    const std::wstring folder = Quenby::GetSystemDir();
    for (size_t length : {size_t{MAX_PATH - 1}, size_t{MAX_PATH - 2}}) {
        // Padded with 'm' so that the folder, the padding and ".exe" add up to exactly length.
        const std::wstring missing = folder + std::wstring(length - folder.size() - 4, L'm') + L".exe";
        ASSERT_EQ(missing.size(), length);
        const std::string aliased = test::WideToUtf8(Wow64::ShellPath(missing));
        const bool fits = length + 1 < MAX_PATH;
        SCOPED_TRACE(length);
        fake_.calls.clear();
        Wow64::Wow64ExtractAssociatedIcon(missing, 0);
        Wow64::Wow64GetFileIcon(missing);
        const std::string shell32 = test::WideToUtf8(folder + L"Shell32.dll");
        const std::vector<std::string> expected =
            fits ? std::vector<std::string>{"disable", "revert", "associated-icon on " + aliased,
                                            "disable", "revert", "file-info on " + aliased, "icon on " + shell32}
                 : std::vector<std::string>{"disable", "revert", "disable", "revert", "icon on " + shell32};
        EXPECT_EQ(fake_.calls, expected);
    }
}

// ---- The real system -------------------------------------------------------

TEST(Wow64System, ThisBuildIsNotAWow64ProcessAndFindsNoSwitch)
{
#ifdef _WIN64
    // A 64-bit build never runs under WOW64, and a 32-bit build must agree with IsWow64Process.
    EXPECT_FALSE(Wow64::CheckWow64Process());
#else
    BOOL answer = FALSE;
    IsWow64Process(GetCurrentProcess(), &answer);
    EXPECT_EQ(Wow64::CheckWow64Process(), answer != FALSE);
#endif
    Wow64::InitWow64Redirection();
    // The pointers are checked only when the process is not under WOW64.
    if (!Wow64::IsWow64) {
        EXPECT_EQ(Wow64::Wow64DisableFunc, nullptr);
        EXPECT_EQ(Wow64::Wow64RevertFunc, nullptr);
    }
}

// A letter with no drive behind it, or 0 when every letter is taken.
wchar_t AbsentDriveLetter()
{
    // GetLogicalDrives sets bit 0 for A, bit 1 for B and so on. Only D to Z are scanned, from Z
    // down, so the highest free letter is returned.
    DWORD drives = GetLogicalDrives();
    for (wchar_t c = L'Z'; c >= L'D'; --c)
        if (!(drives & (1u << (c - L'A'))))
            return c;
    return 0;
}

// Sets the current directory for one scope and restores it on destruction. Neither call's result
// is checked, and the saved path must fit in MAX_PATH.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder)
    {
        GetCurrentDirectoryW(MAX_PATH, saved_);
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryW(saved_); }

private:
    wchar_t saved_[MAX_PATH];
};

TEST(Wow64System, ExistenceTestsCheckTheDriveThenTheKindOfEntry)
{
    test::TempDir temp;
    const wchar_t absent = AbsentDriveLetter();
    ASSERT_NE(absent, 0) << "every drive letter is in use";
    // The absent letter in lower case followed by file.txt, for example qfile.txt for Q. It is
    // created in the temp folder, and with that folder current, GetFileAttributesW finds it.
    const std::wstring relative = std::wstring(1, static_cast<wchar_t>(absent + (L'a' - L'A'))) + L"file.txt";
    ASSERT_TRUE(test::WriteBytes(temp / L"file.txt", "x"));
    ASSERT_TRUE(test::WriteBytes(temp / relative, "x"));
    CurrentFolder inTemp(temp.Path());
    ASSERT_NE(GetFileAttributesW(relative.c_str()), INVALID_FILE_ATTRIBUTES);

    std::wstring lowerDrive = temp / L"file.txt";
    // A lower-case drive letter on a real path must still be found.
    lowerDrive[0] = static_cast<wchar_t>(towlower(lowerDrive[0]));
    struct Case {
        std::wstring path;
        bool file, folder;
    };
    const Case cases[] = {
        {temp / L"file.txt", true, false},
        {lowerDrive, true, false},
        {temp.Path(), false, true},
        {temp / L"missing.txt", false, false},
        {temp / L"missing\\", false, false},
        {std::wstring(1, absent) + L":\\file.txt", false, false},
        // Only the first character counts as the drive: this relative name is
        // tested as the absent drive and so does not exist.
        {relative, false, false},
        {L"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wow64::Wow64FileExists(c.path), c.file) << test::WideToUtf8(c.path);
        EXPECT_EQ(Wow64::Wow64DirectoryExists(c.path), c.folder) << test::WideToUtf8(c.path);
    }
}

TEST(Wow64System, DriveReadyAcceptsEitherCaseAndOnlyBackslashAmongNonLetters)
{
    // BinDir's first character is the drive the test binaries are on, so it must be ready in
    // either case. A backslash, as at the start of a path with no drive letter, also counts as
    // ready; a digit, a colon and an absent letter do not, and an empty path never does.
    wchar_t ownDrive = test::BinDir()[0];
    EXPECT_TRUE(Wow64::Wow64IsDriveReady(static_cast<wchar_t>(towupper(ownDrive))));
    EXPECT_TRUE(Wow64::Wow64IsDriveReady(static_cast<wchar_t>(towlower(ownDrive))));
    EXPECT_TRUE(Wow64::Wow64IsDriveReady(L'\\'));
    EXPECT_FALSE(Wow64::Wow64IsDriveReady(L'1'));
    EXPECT_FALSE(Wow64::Wow64IsDriveReady(L':'));
    EXPECT_FALSE(Wow64::Wow64IsDriveReady(AbsentDriveLetter()));
    EXPECT_FALSE(Wow64::Wow64IsPathDriveReady(L""));
}

// An owned icon handle.
class Icon {
public:
    // Takes ownership of the handle; null is allowed, and nothing is destroyed for it.
    explicit Icon(HICON icon) : icon_(icon) {}
    ~Icon()
    {
        if (icon_)
            DestroyIcon(icon_);
    }
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;
    HICON Get() const { return icon_; }
    // A colour icon takes its size from the colour bitmap. A monochrome icon has only a mask, with
    // its AND and XOR halves stacked, so its height is halved. GetIconInfo creates both bitmaps,
    // which are deleted here, and a null or unreadable icon gives 0 x 0.
    SIZE Size() const
    {
        ICONINFO info{};
        if (!icon_ || !GetIconInfo(icon_, &info))
            return {0, 0};
        BITMAP bm{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        SIZE size{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return size;
    }
    // The colour pixels as 32-bit values, to tell two icons apart.
    std::vector<DWORD> Pixels() const
    {
        ICONINFO info{};
        if (!icon_ || !GetIconInfo(icon_, &info))
            return {};
        SIZE size = Size();
        std::vector<DWORD> pixels(static_cast<size_t>(size.cx) * size.cy);
        BITMAPINFO bi{};
        // A negative height asks for top-down rows, and 32 bits per pixel with BI_RGB gives one
        // DWORD per pixel, matching the vector's size.
        bi.bmiHeader = {sizeof bi.bmiHeader, size.cx, -size.cy, 1, 32, BI_RGB};
        HDC dc = GetDC(nullptr);
        GetDIBits(dc, info.hbmColor ? info.hbmColor : info.hbmMask, 0, size.cy, pixels.data(), &bi,
                  DIB_RGB_COLORS);
        ReleaseDC(nullptr, dc);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return pixels;
    }

private:
    HICON icon_;
};

// Index -1 makes the call return the number of icons as the handle value.
UINT_PTR IconCount(const std::wstring& file)
{
    return reinterpret_cast<UINT_PTR>(Wow64::Wow64ExtractIcon(file, -1));
}

TEST(Wow64System, ExtractIconCountsWithMinusOneAndGivesRealIcons)
{
    EXPECT_GE(IconCount(test::BinPath(L"probe.exe")), 1u);
    EXPECT_EQ(IconCount(test::BinPath(L"probe_console.exe")), 0u) << "the console probe has no icon";
    EXPECT_EQ(IconCount(test::BinPath(L"no-such-file.exe")), 0u);

    Icon first(Wow64::Wow64ExtractIcon(test::BinPath(L"probe.exe"), 0));
    ASSERT_NE(first.Get(), nullptr);
    // The first icon comes at the system's large-icon size, and index 50, past the last icon,
    // gives no handle.
    EXPECT_EQ(first.Size().cx, GetSystemMetrics(SM_CXICON));
    Icon beyond(Wow64::Wow64ExtractIcon(test::BinPath(L"probe.exe"), 50));
    EXPECT_EQ(beyond.Get(), nullptr);
}

TEST(Wow64System, AssociatedIconOfAProgramIsItsOwnIcon)
{
    Icon icon(Wow64::Wow64ExtractAssociatedIcon(test::BinPath(L"probe.exe"), 0));
    ASSERT_NE(icon.Get(), nullptr);
    Icon own(Wow64::Wow64ExtractIcon(test::BinPath(L"probe.exe"), 0));
    // The associated icon must match the program's first own icon pixel for pixel.
    EXPECT_EQ(icon.Pixels(), own.Pixels());
}

TEST(Wow64System, FileIconIsTheShellIconOrShell32IconThirty)
{
    // Shell32 icon 30 is the reference fallback: a missing file's type icon must equal it, and a
    // real program's must not.
    Icon fallback(ExtractIconW(GetModuleHandleW(nullptr), (Quenby::GetSystemDir() + L"shell32.dll").c_str(), 30));
    ASSERT_NE(fallback.Get(), nullptr);

    Icon probe(Wow64::Wow64GetFileIcon(test::BinPath(L"probe.exe")));
    ASSERT_NE(probe.Get(), nullptr);
    EXPECT_EQ(probe.Size().cx, GetSystemMetrics(SM_CXICON));
    EXPECT_NE(probe.Pixels(), fallback.Pixels());

    test::TempDir temp;
    Icon missing(Wow64::Wow64GetFileIcon(temp / L"missing.exe"));
    ASSERT_NE(missing.Get(), nullptr);
    EXPECT_EQ(missing.Pixels(), fallback.Pixels());
}

// A name longer than a path is never handed to the shell's icon look-ups,
// which copy it into a buffer of MAX_PATH characters: it has no icons. (An
// existing program padded with blanks would otherwise be found, since the
// file system drops trailing blanks.)
TEST(Wow64System, ANameLongerThanAPathHasNoIcons)
{
    const std::wstring probe = test::BinPath(L"probe.exe");
    ASSERT_NE(IconCount(probe), 0u);
    std::wstring longOption;
    for (int i = 0; i < 110; ++i)
        longOption += probe + L" ";
    Icon fallback(ExtractIconW(GetModuleHandleW(nullptr), (Quenby::GetSystemDir() + L"shell32.dll").c_str(), 30));
    ASSERT_NE(fallback.Get(), nullptr);
    // The probe path padded with blanks to exactly MAX_PATH characters, and 110 copies of that
    // path joined by spaces. Each must count 0 icons, give no extracted or associated icon, and
    // get only the Shell32 fallback from GetFileIcon.
    const std::wstring names[] = {probe + std::wstring(MAX_PATH - probe.size(), L' '), longOption};
    for (const std::wstring& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " characters");
        EXPECT_EQ(IconCount(name), 0u);
        Icon first(Wow64::Wow64ExtractIcon(name, 0));
        EXPECT_EQ(first.Get(), nullptr);
        Icon associated(Wow64::Wow64ExtractAssociatedIcon(name, 0));
        EXPECT_EQ(associated.Get(), nullptr);
        Icon shell(Wow64::Wow64GetFileIcon(name));
        ASSERT_NE(shell.Get(), nullptr);
        EXPECT_EQ(shell.Pixels(), fallback.Pixels());
    }
}

class Wow64ShellStart : public ::testing::Test {
protected:
    test::TempDir temp_;
    // The probe writes its report to this file in the fixture's temp folder.
    std::wstring Report() const { return temp_ / L"report.txt"; }
};

TEST_F(Wow64ShellStart, ExecuteFileStartsTheProgramWithParametersAndFolder)
{
    test::TempDir work;
    // A shell start returns a value above 32 on success and 32 or less on failure. The probe
    // reports its tag and its current folder, and the folder is compared ignoring case after a
    // trailing backslash is added to match work.Path().
    EXPECT_GT(Wow64::Wow64ExecuteFile(nullptr, test::BinPath(L"probe.exe"),
                                      L"/report:" + test::Quote(Report()) + L" /tag:redirected", work.Path(),
                                      SW_SHOWNORMAL),
              32);
    ASSERT_TRUE(test::WaitProbeRuns(Report(), 1, 10000)) << "the probe never reported";
    auto run = test::ReadProbeReport(Report())[0];
    EXPECT_EQ(run.Get("tag"), "redirected");
    std::wstring cwd = run.WGet("cwd");
    if (!cwd.empty() && cwd.back() != L'\\')
        cwd += L'\\';
    EXPECT_EQ(CompareStringOrdinal(cwd.c_str(), -1, work.Path().c_str(), -1, TRUE), CSTR_EQUAL)
        << test::WideToUtf8(cwd);
    EXPECT_LE(Wow64::Wow64ExecuteFile(nullptr, temp_ / L"missing.exe", L"", L"", SW_SHOWNORMAL), 32);
}

TEST_F(Wow64ShellStart, ExecuteFileMainPassesLongParametersWhole)
{
    // A 300-character tag makes the parameter string long, and the probe must report the tag
    // whole.
    const std::wstring tag(300, L'x');
    EXPECT_GT(Wow64::Wow64ExecuteFileMain(test::BinPath(L"probe.exe"),
                                          L"/report:" + test::Quote(Report()) + L" /tag:" + tag, L"",
                                          SW_SHOWNORMAL),
              32);
    ASSERT_TRUE(test::WaitProbeRuns(Report(), 1, 10000)) << "the probe never reported";
    EXPECT_EQ(test::ReadProbeReport(Report())[0].WGet("tag"), tag);
    EXPECT_LE(Wow64::Wow64ExecuteFileMain(temp_ / L"missing.exe", L"", L"", SW_SHOWNORMAL), 32);
}

} // namespace
