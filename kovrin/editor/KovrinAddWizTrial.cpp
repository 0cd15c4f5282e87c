// The entry dialog's trial start and window capture: "起動(&V)" starts the
// program once, the user arranges its window, and "取得(&W)" reads the
// window's rectangle for the style "指定". When the started window cannot be
// told apart (a launcher that runs another program, say), the user points at
// the window and presses Ctrl+F11 within the capture's wait.
#include "kovrin/editor/KovrinAddWiz.h"

#include "classlib/Application.h"
#include "classlib/Dialogs.h"
#include "common/AppExecute.h"
#include "common/FindExe.h"
#include "common/QuenbyExeName.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyWindows.h"
#include "common/Wow64.h"
#include "kovrin/editor/EntryPaths.h"
#include "kovrin/editor/KovrinConfig.h"

namespace KovrinAddWiz {

using namespace classlib;

namespace {

constexpr int CaptureHotKey = 1;

// The bounds of a window as left, top, width and height; zeros when they
// cannot be read.
struct Bounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Read(HWND window) { return Quenby::GetWindowBounds(window, Left, Top, Width, Height); }
};

} // namespace

void TKovrinAddWizForm::CreateCapture()
{
    // The hot key must not pull the dialog in front of the window pointed at.
    HookHotKey.Activate = false;
    HookHotKey.OnHotKey = [this](int index) { HookHotKeyHotKey(index); };
    TimerHTK.SetEnabled(false);
    TimerHTK.SetInterval(CaptureWaitMs);
    TimerHTK.OnTimer = [this] { TimerHTKTimer(); };
    BtnExecute.OnClick = [this] { BtnExecuteClick(); };
    BtnGet.OnClick = [this] { BtnGetClick(); };
}

// Starts the program as the runner would find it, so its window can be
// arranged and measured. Whatever happens, "起動(&V)" can be pressed again;
// a failed start reaches the editor's error box through the layer's barrier.
void TKovrinAddWizForm::BtnExecuteClick()
{
    const std::wstring program = TXTExe.Text();
    if (CHKWExec.Checked()) {
        // Outside the start's bracket: the test switches redirection off
        // itself for the one file it may open.
        FindExe::FindExeFullPath = true;
        if (FindExe::IsExeRunning(program))
            MessageDlg(Quenby::DoubleAmpersands(FileNamePart(program)) + L"は実行中です。", MsgDlgType::Custom, mbOK);
    }

    struct StartBracket {
        Button& execute;
        classlib::WaitCursor hourglass;
        explicit StartBracket(Button& b) : execute(b) { execute.SetEnabled(false); }
        ~StartBracket() { execute.SetEnabled(true); }
        StartBracket(const StartBracket&) = delete;
        StartBracket& operator=(const StartBracket&) = delete;
    };
    {
        StartBracket bracket(BtnExecute);
        ShowPosSize();
        const std::wstring commandLine = program + L" " + TXTOpt.Text();
        const std::wstring work = TXTWork.Text();
        const std::wstring folder = Wow64::Wow64DirectoryExists(work) ? work : FolderPart(program);
        // Redirection is off for the creation of the process alone: the waits
        // for the program let messages to this dialog in.
        AppExecute::ExecuteAndFindWindow(commandLine, folder);
    }
    BtnGet.SetEnabled(true);
    Quenby::ForceForegroundWindow(Handle());
}

void TKovrinAddWizForm::BtnGetClick()
{
    EntryFields& e = EntryBuffer;
    e.X = e.Y = e.W = e.H = 0;
    ShowPosSize();

    const std::wstring program = TXTExe.Text();
    const std::wstring fileName = Quenby::DoubleAmpersands(FileNamePart(program));
    bool captured = false;
    HWND mainWindow = AppExecute::ExecMainWindow;
    if (mainWindow && Quenby::UpperCase(FileNamePart(Quenby::GetWindowExeName(mainWindow))) ==
                          Quenby::UpperCase(FileNamePart(program))) {
        Bounds b;
        if (HWND top = AppExecute::ExecTopWindow)
            b.Read(top);
        if (b.Width < 2 || b.Height < 2) {
            b = Bounds{};
            b.Read(mainWindow);
        }
        if (b.Width > 1 && b.Height > 1) {
            e.X = b.Left;
            e.Y = b.Top;
            e.W = b.Width;
            e.H = b.Height;
            captured = true;
        }
    }

    if (!captured) {
        const int answer = ShowMessageBox(fileName + L"のデータを取得できませんでした。\r\n"
                                                     L"ウィンドウにマウスカーソルを移動して10秒以内に[Ctrl]+[F11]を押して下さい。",
                                          L"Kovrin / Quenby Project", MB_OKCANCEL | MB_ICONINFORMATION | MB_SYSTEMMODAL);
        // A combination that another program holds cannot come here: then
        // there is nothing to wait for.
        if (answer == IDOK && HookHotKey.Add(CaptureHotKey, TextToShortCut(L"Ctrl+F11"))) {
            TimerHTK.SetInterval(CaptureWaitMs);
            TimerHTK.SetEnabled(true);
            FHTK = false;
            App().Minimize();
            WaitForCapture();
            App().Restore();
            captured = FHTK;
        }
    }

    if (!captured) {
        e.X = e.Y = e.W = e.H = 0;
        // While the program is ending (a quit ended the wait) a box would
        // only flash: the quit closes it at once.
        if (!App().Terminated())
            MessageDlg(fileName + L"のデータを取得できませんでした。\r\n通常に変更します。", MsgDlgType::Custom, mbOK);
        RGWinStyle.SetItemIndex(-1);
        RGWinStyle.SetItemIndex(0);
    }
    ShowPosSize();
}

// Ends as soon as the timer or the hot key has stopped TimerHTK. Between
// messages the thread sleeps in the system until the next one arrives (the
// timer's own tick among them), instead of spinning a processor core.
// A quit comes out of the queue before any timer tick, and ProcessMessages
// puts it back for the loop that owns it: waiting on would never see the
// tick and would wake at once, again and again. So a quit ends the wait.
void TKovrinAddWizForm::WaitForCapture()
{
    App().ProcessMessages();
    while (TimerHTK.Enabled() && !App().Terminated()) {
        // MWMO_INPUTAVAILABLE: also wake for messages a handler looked at
        // but left in the queue.
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        App().ProcessMessages();
    }
    if (TimerHTK.Enabled())
        TimerHTKTimer();   // ended by the quit: as when the time is up
}

void TKovrinAddWizForm::TimerHTKTimer()
{
    HookHotKey.Delete(CaptureHotKey);
    TimerHTK.SetEnabled(false);
}

// Takes the window under the mouse, climbed up to the nearest visible window
// with a caption, of whatever size.
void TKovrinAddWizForm::HookHotKeyHotKey(int)
{
    HookHotKey.Delete(CaptureHotKey);
    TimerHTK.SetEnabled(false);
    EntryFields& e = EntryBuffer;
    Bounds b;
    if (b.Read(Quenby::GetCaptionWindow(Quenby::WindowFromCursor()))) {
        e.X = b.Left;
        e.Y = b.Top;
        e.W = b.Width;
        e.H = b.Height;
        FHTK = true;
    } else {
        e.X = e.Y = e.W = e.H = 0;
    }
    ShowPosSize();
}

} // namespace KovrinAddWiz
