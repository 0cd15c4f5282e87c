// Starting entries from Glintora's window: the selected ones in list order,
// a double-click, the refusals that let the loop go on, the option prompt,
// the show commands, the close-after-start button and a failing shell start.
#include "GlintoraFixture.h"

#include "glintora/StartRules.h"

#include <algorithm>
#include <future>

namespace glintora_test {
namespace {

// Creation time of a probe still running, to tell the order of starts.
ULONGLONG CreationTime(DWORD pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

TEST_F(GlintoraTest, SelectedEntriesStartInListOrderAndTheWindowCloses)
{
    const auto path = WriteBatch({ProbeEntry(L"one"), ProbeEntry(L"two"), ProbeEntry(L"three")});
    auto& f = Open(path);
    ASSERT_EQ(f.ListView.Count(), 3);
    // Staying alive a while lets the test read each probe's creation time.
    for (int n = 1; n <= 3; ++n)
        f.Tables.MOpt[n] += L" /stay:4000";
    f.TBCheckClose->SetDown(true);
    Select({2, 0});
    ClickTool(0);
    ASSERT_TRUE(test::WaitProbeRuns(report, 2, 10000)) << "the probes did not report";
    const auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 2u);
    std::vector<std::pair<ULONGLONG, std::string>> byStart;
    for (const auto& run : runs)
        byStart.emplace_back(CreationTime(static_cast<DWORD>(run.Int("pid"))), run.Get("tag"));
    std::sort(byStart.begin(), byStart.end());
    EXPECT_EQ(byStart[0].second, "one");
    EXPECT_EQ(byStart[1].second, "three");
    // The working folder is the program's folder; the option arrives as written.
    EXPECT_EQ(CompareStringOrdinal(runs[0].WGet("cwd").c_str(), -1,
                                   Main::ExtractFileDir(test::BinPath(L"probe.exe")).c_str(), -1, TRUE),
              CSTR_EQUAL)
        << runs[0].Get("cwd");
    EXPECT_FALSE(f.Visible()) << "the close-after-start button was down";
}

TEST_F(GlintoraTest, WithoutCloseAfterStartTheWindowStaysOpen)
{
    const auto path = WriteBatch({ProbeEntry(L"one")}, L"[Glintora]\r\nClose=0\r\n");
    auto& f = Open(path);
    EXPECT_FALSE(f.TBCheckClose->Down());
    Select({0});
    ClickTool(0);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    EXPECT_TRUE(f.Visible());
}

TEST_F(GlintoraTest, DoubleClickStartsTheFirstSelectedEntry)
{
    const auto path = WriteBatch({ProbeEntry(L"one"), ProbeEntry(L"two"), ProbeEntry(L"three")});
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    Select({1, 2});
    RECT r{LVIR_ICON};
    SendMessageW(f.ListView.Handle(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const auto earlier = test::RunningChildren(L"probe.exe");
    PostMessageW(f.ListView.Handle(), WM_LBUTTONUP, 0, at);
    SendMessageW(f.ListView.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    ASSERT_TRUE(test::WaitChildrenEnded(L"probe.exe", 30000, earlier)) << "a started probe did not end";
    EXPECT_EQ(StartedTags(), std::vector<std::string>{"two"});
    EXPECT_TRUE(f.Visible());
}

TEST_F(GlintoraTest, EnterStartsTheSelectionOnlyWhileTheButtonIsEnabled)
{
    const auto path = WriteBatch({ProbeEntry(L"one")});
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    const auto earlier = test::RunningChildren(L"probe.exe");
    SendMessageW(f.ListView.Handle(), WM_CHAR, L'\r', 0);
    ASSERT_TRUE(test::WaitChildrenEnded(L"probe.exe", 30000, earlier)) << "a started probe did not end";
    EXPECT_TRUE(test::ReadProbeReport(report).empty());
    Select({0});
    ASSERT_TRUE(f.TBExe->Enabled());
    SendMessageW(f.ListView.Handle(), WM_CHAR, L'\r', 0);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
}

TEST_F(GlintoraTest, MissingProgramIsReportedAndTheLoopGoesOn)
{
    const std::wstring missing = dir / L"a&b\\none.exe";
    const auto path = WriteBatch({{L"gone", missing, L"", L""}, ProbeEntry(L"two")});
    auto& f = Open(path);
    // The missing program's picture stands in the list for it.
    EXPECT_EQ(f.ImageList.Count(), 2);
    f.TBCheckClose->SetDown(true);
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    Select({0, 1});
    ClickTool(0);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_EQ(errors.Texts()[0], dir.Path() + L"a&&,b\\none.exeは\r\n存在しません。");
    EXPECT_FALSE(f.Visible());
}

TEST_F(GlintoraTest, RunningProgramIsRefusedOnlyWithWExec)
{
    // A copy of the probe in a folder of this test's own: the running one is
    // started by the file's own name, the entry names it in capitals. Only
    // the file name differs in case: under Wine a name in another case is
    // found by reading through the folder, and reading through the build's
    // folders (the whole path in capitals) has failed on a loaded machine.
    const std::wstring folder = dir / L"program\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring probe = folder + L"probe.exe";
    ASSERT_TRUE(CopyFileW(test::BinPath(L"probe.exe").c_str(), probe.c_str(), TRUE)) << "the probe was not copied";
    const std::wstring upper = folder + L"PROBE.EXE";
    test::Child running =
        test::Child::Start(test::Quote(probe) + L" /window /stay:20000 /report:" + test::Quote(dir / L"running.txt"));
    ASSERT_TRUE(test::WaitProbeRuns(dir / L"running.txt", 1, 10000)) << "the running probe did not come up";
    // The same program under another letter case is still the same program.
    Entry refused{L"refused", upper, L"/report:" + test::Quote(report) + L" /tag:refused", L"WExec=1\r\n"};
    const auto path = WriteBatch({refused, ProbeEntry(L"again")});
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    test::BoxAnswerer warnings(L"警告", IDOK, GetCurrentProcessId());
    // An error box (the program not found, say) is answered, and fails the
    // test with its text, instead of holding the start up.
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    Select({0, 1});
    const auto earlier = test::RunningChildren(L"probe.exe");
    ASSERT_NE(std::find(earlier.begin(), earlier.end(), running.Pid()), earlier.end())
        << "the running probe is not seen among this process's programs";
    ClickTool(0);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    ASSERT_EQ(errors.Count(), 0u) << test::WideToUtf8(errors.Texts()[0]);
    ASSERT_EQ(warnings.Count(), 1u);
    EXPECT_EQ(warnings.Texts()[0], upper + L"は\r\n実行中です。");
    ASSERT_TRUE(test::WaitChildrenEnded(L"probe.exe", 30000, earlier)) << "a started probe did not end";
    EXPECT_EQ(StartedTags(), std::vector<std::string>{"again"});
    running.Kill();
}

TEST_F(GlintoraTest, UnknownWindowStyleStartsNothingAndSaysNothing)
{
    const auto path = WriteBatch({ProbeEntry(L"five", L"WindowStyle=5\r\n"), ProbeEntry(L"max", L"WindowStyle=2\r\n")});
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    test::BoxAnswerer anyError(L"Glintora", IDOK, GetCurrentProcessId());
    Select({0, 1});
    const auto earlier = test::RunningChildren(L"probe.exe");
    ClickTool(0);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    ASSERT_TRUE(test::WaitChildrenEnded(L"probe.exe", 30000, earlier)) << "a started probe did not end";
    const auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Get("tag"), "max");
    EXPECT_EQ(runs[0].Int("si_show"), SW_SHOWMAXIMIZED);
    EXPECT_EQ(anyError.Count(), 0u);
}

// From another thread: answers the option prompt, recording what it showed.
std::future<std::pair<std::wstring, std::wstring>> AnswerPrompt(std::wstring typed, int button)
{
    return std::async(std::launch::async, [=] {
        HWND box = test::WaitForWindow(L"#32770", L"オプション入力", GetCurrentProcessId(), 10000);
        if (!box)
            return std::make_pair(std::wstring(L"<no prompt>"), std::wstring());
        HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
        auto seen = std::make_pair(test::WindowText(FindWindowExW(box, nullptr, L"Static", nullptr)), test::WindowText(edit));
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        PostMessageW(box, WM_COMMAND, button, 0);
        return seen;
    });
}

TEST_F(GlintoraTest, OptionPromptOkTakesTheTypedOptionAndCancelTheStoredOne)
{
    Entry asking = ProbeEntry(L"ask", L"InputOption=1\r\n");
    asking.title = L"R&D";
    const auto path = WriteBatch({asking});
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    const std::wstring stored = f.Tables.MOpt[1];

    auto okPrompt = AnswerPrompt(L"/report:" + test::Quote(report) + L" /tag:typed", IDOK);
    Select({0});
    ClickTool(0);
    const auto seen = okPrompt.get();
    EXPECT_EQ(seen.first, L"R&&,Dのオプションを入力してください。");
    EXPECT_EQ(seen.second, stored);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));

    auto cancelPrompt = AnswerPrompt(L"/tag:ignored", IDCANCEL);
    ClickTool(0);
    EXPECT_EQ(cancelPrompt.get().second, stored);
    ASSERT_TRUE(test::WaitProbeRuns(report, 2, 10000));
    EXPECT_EQ(StartedTags(), (std::vector<std::string>{"typed", "ask"}));
    EXPECT_EQ(f.Tables.MOpt[1], stored);
}

TEST_F(GlintoraTest, FailingShellStartStopsTheLoopAndKeepsTheWindowOpen)
{
    // An existing file whose type has no program: the shell cannot open it.
    const std::wstring orphan = dir / L"data.glintoranoassoc";
    ASSERT_TRUE(test::WriteBytes(orphan, "x"));
    const auto path = WriteBatch({ProbeEntry(L"one"), {L"orphan", orphan, L"", L""}, ProbeEntry(L"three")});
    auto& f = Open(path);
    f.TBCheckClose->SetDown(true);
    test::BoxAnswerer failure(L"Glintora", IDOK, GetCurrentProcessId());
    Select({0, 1, 2});
    const auto earlier = test::RunningChildren(L"probe.exe");
    ClickTool(0);
    ASSERT_TRUE(test::PumpUntil([&] { return failure.Count() == 1; }, 10000)) << "no start-failure box";
    // The message as raised; whether a closing "." follows is the class
    // library's default error box's business.
    EXPECT_EQ(failure.Texts()[0].rfind(orphan + L"を起動できません。", 0), 0u) << test::WideToUtf8(failure.Texts()[0]);
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 10000));
    ASSERT_TRUE(test::WaitChildrenEnded(L"probe.exe", 30000, earlier)) << "a started probe did not end";
    EXPECT_EQ(StartedTags(), std::vector<std::string>{"one"});
    EXPECT_TRUE(f.Visible());
}

// Glintora's own program is started with its option in one pair of quotes,
// however often it is started. Here the own program is this test program: it
// runs itself with a filter that picks the reporting case below, which writes
// the command line it was given into the file named in the environment. The
// case exists only in such a run: an ordinary run neither runs nor skips it.
const wchar_t OwnStartReportVariable[] = L"GLINTORA_TEST_OWN_START_REPORT";

class OwnStartReport : public testing::Test {
public:
    explicit OwnStartReport(std::wstring target) : target_(std::move(target)) {}
    void TestBody() override
    {
        std::string line = test::WideToUtf8(GetCommandLineW()) + "\n";
        HANDLE file = CreateFileW(target_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    }

private:
    std::wstring target_;
};

[[maybe_unused]] const bool ownStartReportRegistered = [] {
    wchar_t target[MAX_PATH] = {};
    if (GetEnvironmentVariableW(OwnStartReportVariable, target, MAX_PATH)) {
        testing::RegisterTest("GlintoraOwnStart", "ReportsItsCommandLine", nullptr, nullptr, __FILE__, __LINE__,
                              [report = std::wstring(target)] { return new OwnStartReport(report); });
    }
    return true;
}();

TEST_F(GlintoraTest, OwnProgramGetsItsOptionInOnePairOfQuotesPerStart)
{
    std::wstring own = Main::OwnProgramFile();
    CharUpperW(own.data());   // recognised in any letter case
    const std::wstring lines = dir / L"own.txt";
    SetEnvironmentVariableW(OwnStartReportVariable, lines.c_str());
    const auto path = WriteBatch({{L"self", own, L"--gtest_filter=GlintoraOwnStart.*", L"WExec=0\r\n"}});
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    Select({0});
    ClickTool(0);
    ClickTool(0);
    const bool reported = test::PumpUntil([&] {
        const std::string text = test::ReadBytes(lines);
        return std::count(text.begin(), text.end(), '\n') == 2;
    }, 20000);
    SetEnvironmentVariableW(OwnStartReportVariable, nullptr);
    ASSERT_TRUE(reported) << "the own program did not report two starts";
    const std::string text = test::ReadBytes(lines);
    const std::string once = "\"--gtest_filter=GlintoraOwnStart.*\"";
    size_t first = text.find(once), second = text.find(once, first + 1);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find("\"\""), std::string::npos) << text;
    EXPECT_EQ(f.Tables.MOpt[1], L"--gtest_filter=GlintoraOwnStart.*");
    EXPECT_EQ(f.StatusBar.SimpleText(), own + L" --gtest_filter=GlintoraOwnStart.*");
}

// The editor quotes a batch file's path that holds blanks (a volume without
// short names gives no blank-free form): Glintora passes such an option to
// itself as it is, so its own program gets the path as one argument.
TEST_F(GlintoraTest, AnOptionQuotedAlreadyGoesToTheOwnProgramInItsOnePairOfQuotes)
{
    const std::wstring own = Main::OwnProgramFile();
    const std::wstring lines = dir / L"own quoted.txt";
    SetEnvironmentVariableW(OwnStartReportVariable, lines.c_str());
    const std::wstring quoted = L"\"--gtest_filter=GlintoraOwnStart.*:my docs\"";
    const auto path = WriteBatch({{L"self", own, quoted, L"WExec=0\r\n"}});
    auto& f = Open(path);
    f.TBCheckClose->SetDown(false);
    Select({0});
    ClickTool(0);
    const bool reported = test::PumpUntil([&] { return !test::ReadBytes(lines).empty(); }, 20000);
    SetEnvironmentVariableW(OwnStartReportVariable, nullptr);
    ASSERT_TRUE(reported) << "the own program did not report its start";
    const std::string text = test::ReadBytes(lines);
    EXPECT_NE(text.find(test::WideToUtf8(quoted)), std::string::npos) << text;
    EXPECT_EQ(text.find("\"\""), std::string::npos) << text;
}

TEST(GlintoraQuotedOption, QuotesOnceWhateverTheOptionHolds)
{
    const struct {
        const wchar_t* option;
        const wchar_t* passed;
    } cases[] = {
        {L"C:\\DOCS~1\\A.KOV", L"\"C:\\DOCS~1\\A.KOV\""},
        {L"C:\\My Docs\\a.kovrin", L"\"C:\\My Docs\\a.kovrin\""},
        {L"\"C:\\My Docs\\a.kovrin\"", L"\"C:\\My Docs\\a.kovrin\""},
        {L"", L"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Main::QuotedOption(c.option), c.passed) << test::WideToUtf8(c.option);
}

} // namespace
} // namespace glintora_test
