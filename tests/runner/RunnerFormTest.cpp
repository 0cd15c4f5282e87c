// The runner window in this process: the start question, the countdown,
// pause, resume, skip and the keys, failed starts and passed-over entries.
#include "RunnerFiles.h"

#include "classlib/Application.h"
#include "common/AppExecute.h"
#include "common/Quenby.h"
#include "kovrin/document/ME.h"
#include "kovrin/runner/KovrinExe.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace runnertest;
using KovrinExe::TKovrinExeForm;

class RunnerForm : public testing::Test {
protected:
    test::TempDir temp;
    std::wstring report = temp / L"report.txt";
    std::wstring batch = temp / L"run.kovrin";
    std::unique_ptr<TKovrinExeForm> form;

    void SetUp() override
    {
        std::wstring base = temp / L"appdata";
        CreateDirectoryW(base.c_str(), nullptr);
        Quenby::AppDataBaseFolder = [base](int) { return base; };
        ASSERT_TRUE(Quenby::CreateAppDataFolder(L"Kovrin", false));
    }
    void TearDown() override { form.reset(); }

    void Open(const Keys& run, const std::vector<Keys>& entries)
    {
        WriteBatch(batch, run, entries);
        ME::Document = ME::BatchDocument{};
        ME::Document.BatchFileName = batch;
        ME::LoadBatchForRun();
        form = std::make_unique<TKovrinExeForm>();
        form->Show();
        test::PumpFor(50);
    }
    size_t Runs() const { return test::ReadProbeReport(report).size(); }
    std::wstring Label() const { return form->TxtExe.Text(); }
    bool Asking() const { return form->BTOk.Enabled() && form->BTCancel.Enabled() && !form->Timer1.Enabled(); }
    bool Closed() const { return !form->Visible(); }
};

TEST_F(RunnerForm, StartQuestionIsAnsweredByEnterEscAndTheButtons)
{
    struct Case { const char* how; bool starts; } cases[] = {
        {"Enter", true}, {"Esc", false}, {"BTOk", true}, {"BTCancel", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        DeleteFileW(report.c_str());
        Open({}, {ProbeEntry(report, L"asked", {{L"StartWait", L"1"}}), ProbeEntry(report, L"after")});
        ASSERT_TRUE(Asking());
        EXPECT_EQ(Label(), L"Probe asked 起動");
        EXPECT_EQ(form->StateColor(), RGB(255, 255, 0));
        EXPECT_EQ(form->TxtTime.Text(), L"---");
        test::PumpFor(300);
        EXPECT_EQ(Runs(), 0u) << "an asking entry must not start by itself";
        std::string how = c.how;
        if (how == "Enter" || how == "Esc")
            PostMessageW(form->Handle(), WM_KEYDOWN, how == "Enter" ? VK_RETURN : VK_ESCAPE, 0);
        else
            SendMessageW((how == "BTOk" ? form->BTOk : form->BTCancel).Handle(), BM_CLICK, 0, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 5000)) << "the run did not reach its end";
        auto runs = test::ReadProbeReport(report);
        ASSERT_EQ(runs.size(), c.starts ? 2u : 1u);
        EXPECT_EQ(runs.back().Get("tag"), "after");
        form.reset();
    }
}

TEST_F(RunnerForm, CountdownShowsEachSecondAndAnswersAtTheTickAfterZero)
{
    for (bool waitExec : {true, false}) {
        SCOPED_TRACE(waitExec ? "WaitExec" : "no WaitExec");
        DeleteFileW(report.c_str());
        Open({}, {ProbeEntry(report, L"counted", {{L"StartWait", L"1"}, {L"StartWaitSW", L"1"}, {L"WaitTime", L"3"},
                                                 {L"WaitExec", waitExec ? L"1" : L"0"}})});
        ULONGLONG shown = GetTickCount64();
        std::vector<std::wstring> seen{form->TxtTime.Text()};
        ASSERT_TRUE(test::PumpUntil([&] {
            if (seen.back() != form->TxtTime.Text())
                seen.push_back(form->TxtTime.Text());
            return Closed();
        }, 8000)) << "the countdown never answered";
        ULONGLONG took = GetTickCount64() - shown;
        EXPECT_EQ(seen, (std::vector<std::wstring>{L"3", L"2", L"1", L"0", L"---"}));
        EXPECT_GE(took, 3800u);
        EXPECT_LE(took, 5500u);
        EXPECT_EQ(Runs(), waitExec ? 1u : 0u);
        form.reset();
    }
}

TEST_F(RunnerForm, PauseFreezesTheCountdownAndResumeContinuesIt)
{
    Open({}, {ProbeEntry(report, L"counted", {{L"StartWait", L"1"}, {L"StartWaitSW", L"1"}, {L"WaitTime", L"2"}})});
    ASSERT_TRUE(test::PumpUntil([&] { return form->TxtTime.Text() == L"1"; }, 3000));
    form->BtnPause.Click();
    EXPECT_TRUE(form->BtnPause.Down());
    EXPECT_FALSE(form->BtnPlay.Down());
    EXPECT_EQ(form->StateColor(), RGB(192, 192, 192)) << "a click on pause shows the paused colour";
    test::PumpFor(2200);
    EXPECT_EQ(form->TxtTime.Text(), L"1");
    EXPECT_EQ(Runs(), 0u);
    form->BtnPause.Click();  // a second click on pause resumes
    EXPECT_TRUE(form->BtnPlay.Down());
    EXPECT_EQ(form->StateColor(), RGB(255, 255, 0));
    ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 4000));
    EXPECT_EQ(Runs(), 1u);
}

TEST_F(RunnerForm, KeysPauseResumeSkipTopmostAndClose)
{
    Open({{L"Speed", L"200"}}, {ProbeEntry(report, L"a"), ProbeEntry(report, L"b"), ProbeEntry(report, L"c")});
    auto key = [&](wchar_t k) { SendMessageW(form->Handle(), WM_CHAR, k, 0); };
    key(L'p');
    EXPECT_TRUE(form->BtnPause.Down());
    EXPECT_EQ(form->StateColor(), RGB(0, 255, 255)) << "a key keeps the colour until the next entry";
    test::PumpFor(500);
    EXPECT_EQ(Runs(), 0u) << "paused runs take no step";
    key(L' ');
    EXPECT_TRUE(form->BtnPlay.Down());
    key(L' ');
    EXPECT_TRUE(form->BtnPause.Down());
    key(L'Q');
    EXPECT_EQ(form->CurrentEntry(), 2) << "skip works while paused";
    EXPECT_EQ(Label(), L"Probe b 起動");
    std::string before = test::ReadBytes(batch);
    key(L't');
    EXPECT_TRUE(ME::Document.RunOptions.MostTop);
    key(L'T');
    EXPECT_FALSE(ME::Document.RunOptions.MostTop);
    EXPECT_EQ(test::ReadBytes(batch), before) << "always-on-top is for this run only";
    key(L'S');
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 3000));
    EXPECT_EQ(test::ReadProbeReport(report)[0].Get("tag"), "b");
    key(L'z');
    EXPECT_TRUE(Closed());
}

TEST_F(RunnerForm, StepIntervalIsTheSpeedButAtLeast50)
{
    struct Case { const wchar_t* speed; UINT interval; } cases[] = {
        {L"0", 50}, {L"20", 50}, {L"-5", 50}, {L"50", 50}, {L"300", 300},
    };
    for (const auto& c : cases) {
        Open({{L"Speed", c.speed}, {L"Pause", L"1"}}, {ProbeEntry(report, L"a")});
        EXPECT_EQ(form->Timer1.Interval(), c.interval) << test::WideToUtf8(c.speed);
        EXPECT_EQ(form->Timer2.Interval(), 1000u);
        form.reset();
    }
}

TEST_F(RunnerForm, FailedStartShowsTheErrorHaltsAndSkipContinues)
{
    std::wstring folder = temp / L"A&B";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring notProgram = folder + L"\\notes.exe";
    ASSERT_TRUE(test::WriteBytes(notProgram, "just text, not a program"));
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    Open({}, {ProbeEntry(report, L"bad", {{L"Command", notProgram}, {L"Option", L"/x"}, {L"Title", L"T&T"}}),
              ProbeEntry(report, L"next")});
    ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 5000)) << "no error box";
    EXPECT_EQ(errors.Texts()[0], Quenby::DoubleAmpersands(notProgram + L" /xを起動できません。"));
    test::PumpFor(400);
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_EQ(form->CurrentEntry(), 1) << "the run halts at the failed entry";
    EXPECT_EQ(Label(), L"T&&,T 表示待ち");
    EXPECT_EQ(Runs(), 0u);
    form->BtnSkip.Click();
    ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 5000));
    EXPECT_EQ(Runs(), 1u);
}

TEST_F(RunnerForm, FailedShellStartNamesTheBareProgram)
{
    std::wstring document = temp / L"paper.kovrinnoassoc";
    ASSERT_TRUE(test::WriteBytes(document, "x"));
    test::BoxAnswerer errors(L"エラー", IDOK, GetCurrentProcessId());
    Open({}, {ProbeEntry(report, L"shell", {{L"Command", document}, {L"Option", L"/opt"}, {L"Window", L"0"}})});
    ASSERT_TRUE(test::PumpUntil([&] { return errors.Count() == 1; }, 5000)) << "no error box";
    EXPECT_EQ(errors.Texts()[0], document + L"を起動できません。");
}

TEST_F(RunnerForm, MissingAndRunningProgramsArePassedOverSilently)
{
    auto running = test::Child::Start(test::Quote(ProbePath()) + L" /window /stay:20000");
    ASSERT_TRUE(test::WaitForWindow(L"ProbeWindow", L"", running.Pid(), 5000));
    test::BoxAnswerer boxes(L"", IDOK, GetCurrentProcessId());
    Open({{L"Speed", L"60000"}}, {
        ProbeEntry(report, L"missing", {{L"Command", temp / L"nothere.exe"}, {L"StartWait", L"1"}}),
        ProbeEntry(report, L"running", {{L"WExec", L"1"}, {L"StartWait", L"1"}}),
        ProbeEntry(report, L"bare", {{L"Command", L"probe.exe"}}),
        ProbeEntry(report, L"started"),
    });
    EXPECT_EQ(Label(), L"Probe missing 無効");
    EXPECT_EQ(form->StateColor(), RGB(128, 128, 128));
    form->BtnSkip.Click();
    EXPECT_EQ(Label(), L"Probe running 実行中");
    EXPECT_EQ(form->StateColor(), RGB(255, 255, 255));
    EXPECT_FALSE(form->BTOk.Enabled()) << "a running WExec entry asks nothing";
    EXPECT_TRUE(form->Timer1.Enabled());
    form->BtnSkip.Click();
    EXPECT_EQ(Label(), L"Probe bare 無効") << "a bare program name counts as missing";
    form->BtnSkip.Click();
    // The same entries at the step timer's pace: each is passed over at its step.
    form.reset();
    Open({}, {
        ProbeEntry(report, L"missing", {{L"Command", temp / L"nothere.exe"}}),
        ProbeEntry(report, L"running", {{L"WExec", L"1"}, {L"StartWait", L"1"}}),
        ProbeEntry(report, L"started"),
    });
    ASSERT_TRUE(test::PumpUntil([&] { return Closed(); }, 5000));
    auto runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Get("tag"), "started");
    EXPECT_EQ(boxes.Count(), 0u);
    running.Kill();
}

TEST_F(RunnerForm, DesktopSwitchHoldsTheStepsWhileItsWindowExists)
{
    Open({{L"Pause", L"1"}}, {ProbeEntry(report, L"a")});
    HWND secure = CreateWindowExW(0, L"STATIC", L"secure desktop", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // Wine installs the hook but never calls it: call it as the system would.
    KovrinExe::WinEventProc(form->hEventHook, EVENT_SYSTEM_DESKTOPSWITCH, secure, 0, 0, 0, 0);
    EXPECT_EQ(form->MAdminDlg, secure);
    form->BtnPlay.Click();
    ASSERT_TRUE(form->BtnPlay.Down());
    test::PumpFor(400);
    EXPECT_EQ(Runs(), 0u) << "a step was taken while the switched desktop's window exists";
    DestroyWindow(secure);
    EXPECT_TRUE(test::PumpUntil([&] { return Closed(); }, 3000));
    EXPECT_EQ(Runs(), 1u);
}

TEST_F(RunnerForm, AskingMovesTheCursorOntoTheChosenAnswer)
{
    for (bool waitExec : {true, false}) {
        Open({{L"Pause", L"1"}}, {ProbeEntry(report, L"a"),
                                  ProbeEntry(report, L"asked", {{L"StartWait", L"1"}, {L"WaitExec", waitExec ? L"1" : L"0"}})});
        RECT list;
        GetWindowRect(form->ListBox.Handle(), &list);
        SetCursorPos(list.left + 20, list.top + 20);
        form->BtnSkip.Click();
        ASSERT_TRUE(Asking());
        RECT button;
        GetWindowRect((waitExec ? form->BTOk : form->BTCancel).Handle(), &button);
        POINT cursor;
        GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, button.left + (button.right - button.left) / 2) << waitExec;
        EXPECT_EQ(cursor.y, button.top + (button.bottom - button.top) / 2) << waitExec;
        form.reset();
    }
}

} // namespace
