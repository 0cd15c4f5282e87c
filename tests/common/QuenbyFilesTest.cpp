// Path, file-test, version-text and display-text helpers: text rules on tables
// of cases, existence and long/short forms on real files in a temporary
// folder, version texts on fixture programs with known version blocks.
#include "common/Quenby.h"
#include "common/Wow64.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <future>
#include <thread>
#include <utility>

namespace {

using namespace Quenby;

// Changes only the letters A to Z, so expected texts are built the same way on every machine
// whatever the user's locale; accented, full-width and other characters pass through unchanged.
std::wstring AsciiLower(std::wstring s)
{
    for (auto& c : s)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}

// Counterpart of AsciiLower for a to z, used to spell existing paths differently while still
// naming the same file.
std::wstring AsciiUpper(std::wstring s)
{
    for (auto& c : s)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return s;
}

// A drive letter with no drive behind it on this machine.
wchar_t MissingDriveLetter()
{
    // Bit n of the mask stands for the drive letter 'A' + n. The search runs from Z down to D, so
    // A to C are never offered. A result of 0 means every letter from D to Z is in use, which the
    // callers turn into a failed assertion.
    const DWORD present = GetLogicalDrives();
    for (wchar_t c = L'Z'; c >= L'D'; --c)
        if ((present & (1u << (c - L'A'))) == 0)
            return c;
    return 0;
}

bool DrivePresent(wchar_t letter)
{
    // The letter is upper-cased first, so 'c' and 'C' test the same bit: 'c' becomes 'C', which is
    // bit 2.
    return (GetLogicalDrives() & (1u << (AsciiUpper(std::wstring(1, letter))[0] - L'A'))) != 0;
}

// Makes a folder the current one for the test's duration.
class CurrentFolder {
public:
    // Saves the current folder before switching, so that the destructor can put it back. A failed
    // switch is only recorded as a test failure; the object still restores the saved folder when
    // it goes out of scope.
    explicit CurrentFolder(const std::wstring& folder)
    {
        wchar_t buffer[MAX_PATH * 2] = {};
        GetCurrentDirectoryW(static_cast<DWORD>(std::size(buffer)), buffer);
        previous_ = buffer;
        EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str())) << test::WideToUtf8(folder);
    }
    // Runs at scope end even after a failed EXPECT, so relative names in later tests resolve
    // against the folder they expect.
    ~CurrentFolder() { SetCurrentDirectoryW(previous_.c_str()); }
private:
    std::wstring previous_;
};

// Runs `call` on another thread and fails loudly when it has not returned in
// time: a system box asking for a disk would block it for good.
template <typename F>
auto WithDeadline(F call, const char* what)
{
    // The packaged task carries the call's result across threads, so the test can wait for it with
    // a timeout instead of calling it directly.
    std::packaged_task<decltype(call())()> task(std::move(call));
    auto result = task.get_future();
    std::thread worker(std::move(task));
    // On a timeout the worker is detached rather than joined, because joining would block the
    // whole run for as long as the call does. A value-initialised result is returned instead, e.g.
    // false, or a pair of false and 0.
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        worker.detach();
        ADD_FAILURE() << what << " did not return within 10 s (a system box waiting for an answer?)";
        return decltype(call())();
    }
    // Joined before get() so that the worker has fully finished when the result is read.
    worker.join();
    return result.get();
}

// ---------------------------------------------------------------- texts

struct LastPosCase {
    const wchar_t* sub;
    const wchar_t* s;
    // One-based index of the last occurrence of sub in s, or 0 when there is none.
    int expected;
};

TEST(QuenbyFilesText, LastPosGivesOneBasedLastPosition)
{
    // "." in "a.b.c" last sits at index 3, giving 4. The test also expects 0 for an empty sub, for
    // an empty s, for "B" in "abc" (case counts) and for ".." in "a..b", although that text does
    // contain "..".
    const LastPosCase cases[] = {
        {L".", L"a.b.c", 4},  {L".", L"abc", 0},  {L"a", L"a", 1},     {L".", L"", 0},
        {L"..", L"a..b", 0},  {L"", L"abc", 0},   {L"\\", L"C:\\x\\y", 5}, {L"B", L"abc", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LastPos(c.sub, c.s), c.expected)
            << "LastPos(\"" << test::WideToUtf8(c.sub) << "\", \"" << test::WideToUtf8(c.s) << "\")";
}

// An input and its expected output, reused by several table-driven tests in this file.
struct TextCase {
    std::wstring input;
    std::wstring expected;
};

TEST(QuenbyFilesText, ExtractFileTitleDropsFolderAndLastExtension)
{
    // "C:\a.b\prog.tar.gz" → the folder's dot is ignored and only ".gz" is cut, giving "prog.tar".
    // A name that is all extension, such as ".profile", gives "". A trailing dot alone, as in
    // "prog.", is dropped.
    const TextCase cases[] = {
        {L"C:\\a.b\\prog.tar.gz", L"prog.tar"},
        {L"C:\\dir\\prog", L"prog"},
        {L"C:\\dir\\.profile", L""},
        {L".profile", L""},
        {L"C:prog.exe", L"prog"},
        {L"C:\\dir\\", L""},
        {L"prog.", L"prog"},
        {L"\\\\server\\share\\テスト.ini", L"テスト"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileTitle(c.input), c.expected) << test::WideToUtf8(c.input);
        // The folder goes in both: StripFileExt works on the file-name part.
        EXPECT_EQ(StripFileExt(c.input), c.expected) << test::WideToUtf8(c.input);
    }
}

// The one cut of an entry's title that the runner and Glintora share.
TEST(QuenbyFilesText, CutTitleNeverPartsASurrogatePair)
{
    // One character outside the Basic Multilingual Plane, which takes two wchar_t units (a
    // surrogate pair) in UTF-16.
    const std::wstring pair = L"\U0001F600";
    struct Case {
        const char* name;
        std::wstring title;
        std::wstring expected;
    };
    // With a limit of 20 units: 19 a's plus the pair would need 21 units, so the cut falls at 19
    // rather than inside the pair. 18 a's plus the pair is exactly 20, so the pair stays. With 20
    // a's the cut falls just before the pair.
    const Case cases[] = {
        {"Short", L"メモ", L"メモ"},
        {"ExactlyTwenty", std::wstring(20, L'a'), std::wstring(20, L'a')},
        {"LongCutToTwenty", std::wstring(25, L'b'), std::wstring(20, L'b')},
        {"PairAcrossTheCut", std::wstring(19, L'a') + pair + L"b", std::wstring(19, L'a')},
        {"PairEndingAtTheCut", std::wstring(18, L'a') + pair + L"b", std::wstring(18, L'a') + pair},
        {"PairJustAfterTheCut", std::wstring(20, L'a') + pair, std::wstring(20, L'a')},
        {"Empty", L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutTitle(c.title, 20), c.expected) << c.name;
}

TEST(QuenbyFilesText, TrimAtNullCutsAtFirstNul)
{
    using namespace std::string_literals;
    // The s suffix makes std::wstring literals that keep their embedded NULs; without it the text
    // would end at the first NUL before TrimAtNull ever saw it.
    const TextCase cases[] = {
        {L"ab\0cd\0"s, L"ab"},
        {L"\0abc"s, L""},
        {L"abc", L"abc"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimAtNull(c.input), c.expected) << test::WideToUtf8(c.expected);
}

TEST(QuenbyFilesText, DoubleAmpersandsTurnsEachAmpersandIntoThreeCharacters)
{
    // Each "&" becomes "&&,": "A&B" → "A&&,B". "&&" is two separate ampersands, so it becomes two
    // groups.
    const TextCase cases[] = {
        {L"A&B", L"A&&,B"},
        {L"&&", L"&&,&&,"},
        {L"&", L"&&,"},
        {L"C:\\R&D\\a&b.exe", L"C:\\R&&,D\\a&&,b.exe"},
        {L"plain text", L"plain text"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoubleAmpersands(c.input), c.expected) << test::WideToUtf8(c.input);
}

TEST(QuenbyFilesText, DoubleAmpersandsShowsAmpersandCommaWithPrefixProcessing)
{
    // What a label or menu shows: the two ampersands as one, then the comma.
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    RECT shown{}, expected{};
    std::wstring text = DoubleAmpersands(L"W&W");
    DrawTextW(dc, text.c_str(), -1, &shown, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(dc, L"W&,W", -1, &expected, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DeleteDC(dc);
    EXPECT_EQ(shown.right - shown.left, expected.right - expected.left);
}

// ---------------------------------------------------------------- drives

TEST(QuenbyFilesDrive, IsDriveReadyByCharacter)
{
    // Without a free letter there is no way to build the "drive that is missing" cases below.
    const wchar_t missing = MissingDriveLetter();
    ASSERT_NE(missing, 0) << "every drive letter is in use";
    struct Case {
        wchar_t c;
        bool expected;
    };
    // Letters count in either case; for a missing letter the lower-case form is derived by adding
    // 'a' - 'A'. A backslash counts as ready. Any other character gives false, including the
    // full-width 'Ａ', which is not an ASCII letter.
    const Case cases[] = {
        {L'C', true},  {L'c', true},  {L'\\', true}, {missing, false},
        {static_cast<wchar_t>(missing + (L'a' - L'A')), false},
        {L'/', false}, {L':', false}, {L'1', false}, {L'\0', false}, {L'Ａ', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDriveReady(c.c), c.expected) << "character " << static_cast<int>(c.c);
}

TEST(QuenbyFilesText, UpperCaseChangesOnlyAsciiLetters)
{
    // Names are compared independently of the user's locale: accented, full-
    // width and Japanese characters stay as they are.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"probe.exe", L"PROBE.EXE"},
        {L"C:\\Tools\\a-z_09`{", L"C:\\TOOLS\\A-Z_09`{"},
        {L"\u00e4\u00df\uff41\u3042\u0131", L"\u00e4\u00df\uff41\u3042\u0131"},
        {L"", L""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(UpperCase(in), out) << test::WideToUtf8(in);
        // The single-character overload is checked position by position, which works because the
        // expected output has the same length as the input.
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_EQ(UpperCase(in[i]), out[i]);
    }
}

TEST(QuenbyFilesDrive, MissingDriveAnswersAtOnceAndRestoresErrorMode)
{
    const wchar_t missing = MissingDriveLetter();
    ASSERT_NE(missing, 0) << "every drive letter is in use";
    // A path on the missing drive, e.g. "Z:\setup\prog.exe" when Z is free.
    const std::wstring onMissing = std::wstring(1, missing) + L":\\setup\\prog.exe";
    // Each call on a thread of its own that had set a mode before; what the
    // thread had set comes back, on both answers.
    constexpr DWORD ownMode = SEM_NOGPFAULTERRORBOX;
    // Wraps a call so that it sets its own thread error mode first, then reports both the answer
    // and the mode afterwards. The test expects the code under test to leave the thread's mode as
    // it found it, whatever that mode was.
    auto withOwnMode = [&](auto call) {
        return [call] {
            SetThreadErrorMode(ownMode, nullptr);
            const bool answer = call();
            return std::pair{answer, GetThreadErrorMode()};
        };
    };
    // Each call runs under WithDeadline, so a system prompt asking for the disk fails the test
    // instead of hanging it.
    const auto ready = WithDeadline(withOwnMode([&] { return IsPathDriveReady(onMissing); }), "IsPathDriveReady");
    const auto exists = WithDeadline(withOwnMode([&] { return FileExistsEx(onMissing); }), "FileExistsEx");
    const auto folder = WithDeadline(withOwnMode([&] { return DirectoryExistsEx(onMissing); }), "DirectoryExistsEx");
    EXPECT_FALSE(ready.first);
    EXPECT_FALSE(exists.first);
    EXPECT_FALSE(folder.first);
    // A present drive must still answer true after the missing one has been tested.
    EXPECT_TRUE(IsDriveReady(L'C'));
    EXPECT_EQ(ready.second, ownMode);
    EXPECT_EQ(exists.second, ownMode);
    EXPECT_EQ(folder.second, ownMode);
}

TEST(QuenbyFilesDrive, IsPathDriveReadyTestsFirstCharacterOnly)
{
    const wchar_t missing = MissingDriveLetter();
    ASSERT_NE(missing, 0);
    struct Case {
        std::wstring path;
        bool expected;
    };
    // Only the first character decides: "c" alone and "config.sys" count as drive C, and a leading
    // backslash counts as ready. Digits, a leading "." and the empty text give false. A relative
    // name whose first letter is the missing drive also gives false.
    const Case cases[] = {
        {L"", false},
        {L"C:\\no such folder\\x", true},
        {L"c", true},
        {L"config.sys", true},
        {L"\\\\server\\share\\x", true},
        {L"\\windows", true},
        {L"1.txt", false},
        {L".\\x", false},
        {std::wstring(1, missing) + L"otes.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPathDriveReady(c.path), c.expected) << test::WideToUtf8(c.path);
}

// ---------------------------------------------------------------- existence

class QuenbyFilesOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder and a file name with spaces and mixed case, so that the long form, the short
        // form and other spellings all differ.
        folder = dir / L"Mixed Case Folder";
        file = folder + L"\\Long File Name.txt";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(test::WriteBytes(file, "text"));
    }
    test::TempDir dir;
    std::wstring folder;
    std::wstring file;
};

TEST_F(QuenbyFilesOnDisk, FileAndFolderTestsTellFilesFromFolders)
{
    EXPECT_TRUE(FileExistsEx(file));
    EXPECT_FALSE(FileExistsEx(folder));
    EXPECT_TRUE(DirectoryExistsEx(folder));
    // A trailing backslash still counts as an existing folder.
    EXPECT_TRUE(DirectoryExistsEx(folder + L"\\"));
    EXPECT_FALSE(DirectoryExistsEx(file));
    EXPECT_FALSE(FileExistsEx(folder + L"\\missing.txt"));
    EXPECT_FALSE(DirectoryExistsEx(folder + L"\\missing"));
    EXPECT_FALSE(FileExistsEx(L""));
    EXPECT_FALSE(DirectoryExistsEx(L""));
}

// A text longer than any path (a field of a batch file may hold 100,000
// characters) names no file, and saying so takes no longer than for a short
// path that is missing: the system is not asked to turn it into a path first.
TEST_F(QuenbyFilesOnDisk, ATextLongerThanAnyPathNamesNothingAndIsAnsweredAsFastAsAShortOne)
{
    std::wstring huge = folder + L"\\";
    // Pads with digits cycling 0 to 9 by position, until the text is 100,000 characters long.
    while (huge.size() < 100000)
        huge += static_cast<wchar_t>(L'0' + huge.size() % 10);
    const std::wstring missing = folder + L"\\missing.txt";
    struct Case {
        const char* name;
        bool (*test)(const std::wstring&);
    };
    const Case cases[] = {
        {"FileExistsEx", FileExistsEx},
        {"DirectoryExistsEx", DirectoryExistsEx},
        {"Wow64FileExists", Wow64::Wow64FileExists},
        {"Wow64DirectoryExists", Wow64::Wow64DirectoryExists},
    };
    using Clock = std::chrono::steady_clock;
    // Runs 20 tests of path, each of which must answer false, and returns the elapsed
    // microseconds.
    const auto timeOf = [](const Case& c, const std::wstring& path) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 20; ++i)
            EXPECT_FALSE(c.test(path)) << c.name;
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    };
    EXPECT_TRUE(FileExistsEx(file)) << "the short path's answer comes from the system";
    // The best of several rounds, the two texts taken in turns: a pause of
    // the scheduler slows a round or two, never every one.
    constexpr int Rounds = 15;
    for (const Case& c : cases) {
        // The result is thrown away, so one-time costs of the first calls fall outside the
        // measured rounds.
        timeOf(c, missing);
        long long shortUs = LLONG_MAX, hugeUs = LLONG_MAX;
        for (int round = 0; round < Rounds; ++round) {
            shortUs = std::min(shortUs, timeOf(c, missing));
            hugeUs = std::min(hugeUs, timeOf(c, huge));
        }
        // The limit allows three times the short time plus 1 ms: if the best short round took 200
        // µs, the huge text must stay under 1,600 µs.
        EXPECT_LT(hugeUs, 3 * shortUs + 1000) << c.name << ": 20 tests of a short missing path took at best "
                                               << shortUs << " us, of a 100,000-character text " << hugeUs << " us";
    }
}

TEST_F(QuenbyFilesOnDisk, RelativeNamesAreTestedAsDriveOfTheirFirstLetter)
{
    const wchar_t missing = MissingDriveLetter();
    ASSERT_NE(missing, 0);
    // A lower-case missing letter plus "otes.txt", e.g. "zotes.txt". The file really exists in the
    // current folder, yet the answer must be false because its first letter names an absent drive.
    const std::wstring onMissingDrive = AsciiLower(std::wstring(1, missing)) + L"otes.txt";
    const std::wstring onDriveC = L"c-notes.txt";
    const std::wstring noLetter = L"1-notes.txt";
    const std::wstring folderOnMissingDrive = AsciiLower(std::wstring(1, missing)) + L"-folder";
    for (const auto& name : {onMissingDrive, onDriveC, noLetter})
        ASSERT_TRUE(test::WriteBytes(dir / name, "x"));
    ASSERT_TRUE(CreateDirectoryW((dir / folderOnMissingDrive).c_str(), nullptr));

    // Switches to the temporary folder so the relative names resolve there; the previous folder
    // comes back at the end of the test.
    CurrentFolder here(dir.Path());
    EXPECT_FALSE(FileExistsEx(onMissingDrive)) << "no drive " << static_cast<char>(missing) << ":";
    EXPECT_FALSE(DirectoryExistsEx(folderOnMissingDrive));
    EXPECT_FALSE(FileExistsEx(noLetter));
    if (DrivePresent(L'C')) {
        EXPECT_TRUE(FileExistsEx(onDriveC));
    }
    // Root-relative paths ("\folder\file" on the current drive) pass untested.
    if (dir.Path().size() > 2 && dir.Path()[1] == L':') {
        // Dropping the "X:" leaves a root-relative path, which must be found on the current drive.
        EXPECT_TRUE(FileExistsEx(file.substr(2)));
    }
}

// ---------------------------------------------------------------- long and short forms

TEST_F(QuenbyFilesOnDisk, ExpandLongPathNameTakesTheCaseTheFileSystemReports)
{
    // The temporary path ends with a backslash, so the folder name is appended directly.
    const std::wstring base = dir.Path();
    const std::wstring lowerFolder = base + L"mixed case folder";
    CurrentFolder here(base);
    // The expected results take their case from the disk. A relative name resolves against the
    // current folder, and "." and ".." are resolved. A wildcard resolves to the file it matches.
    // When a part is missing or does not match, that part and everything after it stay as written,
    // while the existing folders before it still get their disk case.
    const TextCase cases[] = {
        {lowerFolder + L"\\LONG file name.TXT", file},
        {lowerFolder + L"\\", folder + L"\\"},
        {lowerFolder, folder},
        {L"mixed case folder\\long file name.txt", file},
        {L".\\MIXED CASE FOLDER\\..\\mixed case folder\\long file name.txt", file},
        {lowerFolder + L"\\long*.txt", file},
        {lowerFolder + L"\\?ong file name.t?t", file},
        {lowerFolder + L"\\Missing Part\\x.TXT", folder + L"\\Missing Part\\x.TXT"},
        {lowerFolder + L"\\Missing*.txt", folder + L"\\Missing*.txt"},
        {lowerFolder + L"\\stream:name", folder + L"\\stream:name"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandLongPathName(c.input), c.expected) << test::WideToUtf8(c.input);
}

TEST_F(QuenbyFilesOnDisk, ExpandLongPathNameKeepsDriveAndRootAsWritten)
{
    EXPECT_EQ(ExpandLongPathName(L"C:\\"), L"C:\\");
    ASSERT_EQ(file[1], L':');
    // The drive letter is lowered and the rest upper-cased, e.g. "c:\…\LONG FILE NAME.TXT". The
    // result keeps "c:" as written and takes the disk's case after it.
    const std::wstring lowerDrive = AsciiLower(file.substr(0, 1)) + AsciiUpper(file.substr(1));
    EXPECT_EQ(ExpandLongPathName(lowerDrive), lowerDrive.substr(0, 2) + file.substr(2));
}

// Only the folders a path of MAX_PATH characters can reach are looked up, as
// the system itself answers for no longer path: a component beyond is kept as
// written, and a text of thousands of components is not asked for each of
// its prefixes.
TEST_F(QuenbyFilesOnDisk, ExpandLongPathNameLooksUpNoPrefixLongerThanAPath)
{
    // Folders deep enough that the last ones end beyond MAX_PATH characters.
    std::wstring deep = folder;
    // Each level adds 49 characters ("\", "Level n ", 40 X's); the loop stops once the path is
    // longer than MAX_PATH + 60. The test is skipped if the system will not make a folder that
    // deep.
    for (int n = 0; deep.size() < MAX_PATH + 60; ++n) {
        const std::wstring level = L"Level " + std::to_wstring(n) + L" " + std::wstring(40, L'X');
        deep += L"\\" + level;
        if (!CreateDirectoryW(deep.c_str(), nullptr))
            GTEST_SKIP() << "this system makes no folder beyond " << deep.size() - level.size() - 1
                         << " characters";
    }
    ASSERT_TRUE(test::WriteBytes(deep + L"\\End.txt", "x"));
    const std::wstring lower = AsciiLower(deep + L"\\End.txt");
    const std::wstring expanded = ExpandLongPathName(lower);
    // Only the case may change, so the lengths must match.
    ASSERT_EQ(expanded.size(), lower.size());
    // Every component that ends before MAX_PATH takes the case on disk, every
    // later one keeps the case it was written in.
    const std::wstring onDisk = deep + L"\\End.txt";
    // Starts after "X:\" and walks one component at a time, from start up to the next backslash. A
    // component ending below MAX_PATH must have its disk case; a later one must keep the lower
    // case it was written in.
    for (size_t start = 3; start < onDisk.size();) {
        size_t stop = onDisk.find(L'\\', start);
        if (stop == std::wstring::npos)
            stop = onDisk.size();
        const std::wstring& expected = stop < MAX_PATH ? onDisk : lower;
        EXPECT_EQ(expanded.substr(start, stop - start), expected.substr(start, stop - start))
            << "the component ending at " << stop;
        start = stop + 1;
    }

    // Thousands of components beyond that length come back as written.
    std::wstring many = dir.Path() + L"no such folder";
    // About 100,000 characters of repeated components under a folder that does not exist; the
    // whole text must come back unchanged.
    while (many.size() < 100000)
        many += L"\\docs\\file.txt ";
    many += L"end";
    EXPECT_EQ(ExpandLongPathName(many), many);
}

TEST_F(QuenbyFilesOnDisk, ShortFormLeadsBackToLongForm)
{
    // The short form must differ from the long one, name an existing file and expand back to the
    // long form exactly. A missing file and the empty text both give "".
    const std::wstring shortForm = ShortPathName(file);
    ASSERT_FALSE(shortForm.empty());
    // Never a fixed 8.3 name: Windows and Wine build them differently.
    EXPECT_NE(shortForm, file);
    EXPECT_TRUE(FileExistsEx(shortForm)) << test::WideToUtf8(shortForm);
    EXPECT_EQ(ExpandLongPathName(shortForm), file) << test::WideToUtf8(shortForm);
    EXPECT_EQ(ShortPathName(folder + L"\\missing.txt"), L"");
    EXPECT_EQ(ShortPathName(L""), L"");
}

TEST_F(QuenbyFilesOnDisk, ToggleShortPathAlternatesForExistingFiles)
{
    const std::wstring differentlySpelled = AsciiUpper(file);
    // The upper-cased spelling first becomes the long form in disk case. Further calls alternate
    // between short and long forms. A missing file and a folder come back unchanged.
    const std::wstring first = ToggleShortPath(differentlySpelled);
    EXPECT_EQ(first, file);
    const std::wstring second = ToggleShortPath(first);
    EXPECT_EQ(second, ShortPathName(file));
    EXPECT_NE(second, file);
    EXPECT_EQ(ToggleShortPath(second), file);

    const std::wstring missing = AsciiUpper(folder) + L"\\MISSING.TXT";
    EXPECT_EQ(ToggleShortPath(missing), missing);
    // Folders are not toggled: the field holds program files.
    const std::wstring lowerFolder = AsciiLower(folder);
    EXPECT_EQ(ToggleShortPath(lowerFolder), lowerFolder);
}

// ---------------------------------------------------------------- associated program

TEST(QuenbyFilesAssociation, FindsExistingAssociatedProgramOnly)
{
    test::TempDir dir;
    const std::wstring ini = dir / L"settings.ini";
    const std::wstring unknown = dir / L"data.qfnoassoc";
    ASSERT_TRUE(test::WriteBytes(ini, "[a]\r\n"));
    ASSERT_TRUE(test::WriteBytes(unknown, "x"));

    // The expected result is a full path to an existing program whose name ends as checked below;
    // the last 11 characters are compared after lowering them.
    const std::wstring exe = FindAssociatedExe(ini);
    ASSERT_FALSE(exe.empty()) << ".ini opens notepad";
    EXPECT_EQ(AsciiLower(exe.substr(exe.size() - 11)), L"notepad.exe") << test::WideToUtf8(exe);
    EXPECT_TRUE(FileExistsEx(exe)) << test::WideToUtf8(exe);
    EXPECT_NE(exe.find(L'\\'), std::wstring::npos) << "a full path: " << test::WideToUtf8(exe);

    // An extension with no association gives "", and so does a missing file even when its
    // extension is associated.
    EXPECT_EQ(FindAssociatedExe(unknown), L"");
    EXPECT_EQ(FindAssociatedExe(dir / L"missing.ini"), L"");
    EXPECT_EQ(FindAssociatedExe(L""), L"");
}

// A text longer than a path is never handed to the look-up, which copies it
// into a buffer of MAX_PATH characters: a long option of document paths.
TEST(QuenbyFilesAssociation, ATextLongerThanAPathHasNoAssociatedProgram)
{
    test::TempDir dir;
    const std::wstring ini = dir / L"settings.ini";
    ASSERT_TRUE(test::WriteBytes(ini, "[a]\r\n"));
    std::wstring longOption;
    // 110 copies of the document path, each followed by a blank, which is far beyond MAX_PATH.
    for (int i = 0; i < 110; ++i)
        longOption += ini + L" ";
    struct Case {
        const char* name;
        std::wstring text;
        bool fits;
    } cases[] = {
        {"MAX_PATH - 1 characters", std::wstring(MAX_PATH - 1, L'a'), true},
        {"MAX_PATH characters", std::wstring(MAX_PATH, L'a'), false},
        {"an existing document padded with blanks to MAX_PATH", ini + std::wstring(MAX_PATH - ini.size(), L' '),
         false},
        {"the long option", longOption, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitsShellPath(c.text), c.fits);
        if (!c.fits) {
            EXPECT_EQ(FindAssociatedExe(c.text), L"");
        }
    }
}

// ---------------------------------------------------------------- version texts

TEST(QuenbyFilesVersion, ListAppendsToLinesAlreadyThere)
{
    // The list is appended after the existing line. Each key is padded with blanks to 16
    // characters and followed by a full-width colon; "OriginalFilename" fills all 16 by itself.
    std::vector<std::wstring> lines{L"already here"};
    ASSERT_TRUE(GetVersionInfoList(test::BinPath(L"version_desc_is_version.exe"), lines));
    const std::vector<std::wstring> expected{
        L"already here",
        L"CompanyName     ：Quenby Project",
        L"FileDescription ：1.2.0.0",
        L"FileVersion     ：1.2.0.0",
        L"ProductName     ：説明が版と同じ",
    };
    EXPECT_EQ(lines, expected);
}

TEST(QuenbyFilesVersion, ListUsesTheFilesOwnTranslationAndEveryKnownKey)
{
    std::vector<std::wstring> lines;
    ASSERT_TRUE(GetVersionInfoList(test::BinPath(L"version_all_keys.exe"), lines));
    // Keys come in this fixed order, with "Sample-Number" last. The first test shows that keys
    // absent from a file are simply left out.
    const std::vector<std::wstring> expected{
        L"CompanyName     ：Keys Inc.",
        L"FileDescription ：全キー",
        L"FileVersion     ：3.1.4.1",
        L"InternalName    ：allkeys",
        L"LegalCopyright  ：(C) nobody",
        L"LegalTrademarks ：TM",
        L"OriginalFilename：version_all_keys.exe",
        L"ProductName     ：All Keys",
        L"ProductVersion  ：3.1",
        L"Comments        ：コメント & notes",
        L"SpecialBuild    ：special",
        L"PrivateBuild    ：private",
        L"Sample-Number   ：42",
    };
    EXPECT_EQ(lines, expected);
}

TEST(QuenbyFilesVersion, ListFailsWithoutUsableVersionInformation)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteBytes(dir / L"plain.exe", "MZ not really a program"));
    const std::wstring files[] = {
        test::BinPath(L"probe_console.exe"), // no version block at all
        dir / L"plain.exe",
        dir / L"missing.exe",
    };
    for (const auto& f : files) {
        // On failure the vector must still hold only its prior contents, with nothing appended.
        std::vector<std::wstring> lines{L"kept"};
        EXPECT_FALSE(GetVersionInfoList(f, lines)) << test::WideToUtf8(f);
        EXPECT_EQ(lines, std::vector<std::wstring>{L"kept"}) << test::WideToUtf8(f);
    }
}

TEST(QuenbyFilesVersion, FileDescriptionOnlyWhenItSaysMoreThanTheVersion)
{
    const TextCase cases[] = {
        {test::BinPath(L"version_all_keys.exe"), L"全キー"},
        {test::BinPath(L"version_desc_is_version.exe"), L""},
        {test::BinPath(L"version_no_description.exe"), L""},
        {test::BinPath(L"probe_console.exe"), L""},
        {test::BinPath(L"missing.exe"), L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileDescription(c.input), c.expected) << test::WideToUtf8(c.input);
}

} // namespace
