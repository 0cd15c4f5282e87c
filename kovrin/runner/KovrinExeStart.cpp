// The start of one entry: pass-over of a missing or already running program,
// the waiting labels, the options, and the start by process creation or by
// the shell.
#include "kovrin/runner/KovrinExe.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "common/AppExecute.h"
#include "common/FindExe.h"
#include "common/Quenby.h"
#include "common/Wow64.h"
#include "kovrin/document/ME.h"
#include "kovrin/runner/EntryStart.h"
#include "kovrin/runner/ExeCmd.h"

namespace KovrinExe {

using namespace classlib;

void TKovrinExeForm::ExecEntry(int pos)
{
    const ME::BatchEntry& entry = ME::Document.Entry(pos);
    const ME::RunOptions& run = ME::Document.RunOptions;
    if (!Wow64::Wow64FileExists(entry.Command))
        return;
    if (entry.WExec && FindExe::IsExeRunning(entry.Command))
        return;

    std::wstring title = Quenby::DoubleAmpersands(entry.Title);
    if (entry.Window) {
        TxtExe.SetText(title + L" " + StateAwaitWindow);
        SetStateColor(clFuchsia);
    }
    if (entry.EndWait) {
        TxtExe.SetText(title + L" " + StateAwaitEnd);
        SetStateColor(clRed);
        if (run.WaitMin) {
            PostMessageW(App().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            App().Minimize();
        }
    }
    Timer1.SetEnabled(false);

    std::wstring options = entry.Option;
    if (entry.InputOption && ExeCmd::ExeCmdForm) {
        ExeCmd::TExeCmdForm& dialog = *ExeCmd::ExeCmdForm;
        dialog.SetCaption(L"Kovrin - " + title + L"のオプション入力");
        dialog.EditName.SetText(entry.Command);
        dialog.MOpt = entry.Option;
        // Any way out but OK keeps the entry's own option.
        if (dialog.ShowModal() == mrOk)
            options = dialog.MOpt;
    }

    EntryStartPlan plan = PlanEntryStart({.Command = entry.Command, .Work = entry.Work,
                                          .WindowStyle = entry.WindowStyle, .Priority = entry.Priority,
                                          .X = entry.X, .Y = entry.Y, .W = entry.W, .H = entry.H},
                                         options, Quenby::IsWin2000OrLater());
    if (plan.Startable) {
        // The program now started is to have the keyboard. Its window
        // becomes active only some time after the start returns (a program
        // may even go idle before it shows its window): a take-back after a
        // tray click still under way would find the runner in front and
        // keep the keyboard from it.
        StopTakingKeyboardBack();
        try {
            if (entry.Window) {
                // A program that asks for administrator rights is started
                // through the shell, as the entry without "Window" would be.
                const AppExecute::ShellStart asShellStart{entry.Command, options};
                AppExecute::ExecuteProgram(plan.CmdLine, plan.Dir, plan.ShowCmd, plan.CreationFlags,
                                           plan.PlaceMode, plan.X, plan.Y, plan.W, plan.H, entry.EndWait,
                                           &asShellStart);
            } else if (Wow64::Wow64ExecuteFileMain(entry.Command, options, plan.Dir, plan.ShowCmd) <= 32) {
                throw Exception(entry.Command + L"を起動できません。");
            }
        } catch (...) {
            // The run halts here until the user skips or closes: a hidden
            // runner shows its window, or nobody could ever do either.
            if (run.Hide)
                RevealHiddenRunner();
            throw;
        }
    }

    if (entry.EndWait && run.WaitMin) {
        if (run.Tray) {
            TrayIcon.ShowMainForm();
            TrayIcon.SetIconVisible(false);
        }
        PostMessageW(App().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        App().Restore();
    }
    Timer1.SetEnabled(true);
}

} // namespace KovrinExe
