#include "kovrin/startup/Startup.h"

#include "classlib/Application.h"
#include "common/Quenby.h"
#include "common/SuiteStart.h"
#include "common/Wow64.h"
#include "kovrin/document/ME.h"
#include "kovrin/editor/KovrinConfig.h"
#include "kovrin/runner/ExeCmd.h"
#include "kovrin/runner/KovrinExe.h"
#include "kovrin/startup/CommandLine.h"

#include <windows.h>

#include <memory>

namespace Kovrin {

namespace {

// Asks whether to run the batch file. The path is shown as it is: this one
// question does not mark ampersands.
bool ConfirmRun(const std::wstring& batchFileName)
{
    std::wstring text = batchFileName + L"を\r\n起動しますか？";
    return classlib::App().MessageBox(text, L"Kovrin", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool AnyEntryAsksForOptions(const ME::BatchDocument& doc)
{
    for (int n = 1; n <= doc.EntryCount; ++n)
        if (doc.Entry(n).InputOption)
            return true;
    return false;
}

void RunRunner(const std::wstring& batchFileName)
{
    ME::Document.BatchFileName = batchFileName;
    ME::LoadBatchForRun();
    const ME::RunOptions& run = ME::Document.RunOptions;
    if (ME::Document.EntryCount == 0)
        return;
    if (run.Confirm && !ConfirmRun(ME::Document.BatchFileName))
        return;
    if (run.Hide)
        classlib::App().ShowMainForm = false;
    if (run.PriHi && Quenby::IsWin2000OrLater())
        SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);

    auto runner = std::make_unique<KovrinExe::TKovrinExeForm>();
    KovrinExe::KovrinExeForm = runner.get();
    classlib::App().SetMainForm(*runner);
    // The option dialog is made only for a run that will ask for options:
    // making it costs about as much as a second window before the first start.
    std::unique_ptr<ExeCmd::TExeCmdForm> options;
    if (AnyEntryAsksForOptions(ME::Document)) {
        options = std::make_unique<ExeCmd::TExeCmdForm>();
        ExeCmd::ExeCmdForm = options.get();
    }
    classlib::App().Run();
    ExeCmd::ExeCmdForm = nullptr;
    KovrinExe::KovrinExeForm = nullptr;
}

} // namespace

int RunKovrin(const std::wstring& commandLine)
{
    if (!Quenby::StartSuiteApplication(L"Kovrin"))
        return 0;
    ME::SettingsIniPath = Quenby::AppDataFolder + L"Kovrin" + L".ini";
    Wow64::InitWow64Redirection();

    RoleChoice choice = ChooseRole(SplitArguments(commandLine));
    switch (choice.role) {
    case Role::Runner:
        RunRunner(choice.BatchFileName);
        break;
    case Role::Editor:
    case Role::EditorOnFile:
        ME::Document.BatchFileName = choice.BatchFileName;
        KovrinConfig::RunEditor();
        break;
    case Role::None:
        break;
    }
    return 0;
}

} // namespace Kovrin
