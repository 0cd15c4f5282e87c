// The runner window: its components, creation, showing, closing, keys, tray
// icon, application events and the desktop-switch watch. The walk through the
// entries is in KovrinExeRun.cpp, the start of one entry in KovrinExeStart.cpp.
#include "kovrin/runner/KovrinExe.h"

#include "classlib/Application.h"
#include "classlib/Dialogs.h"
#include "classlib/Exception.h"
#include "common/AppExecute.h"
#include "common/FindExe.h"
#include "common/PathParts.h"
#include "common/Quenby.h"
#include "kovrin/document/EntryIcon.h"
#include "kovrin/document/ME.h"
#include "kovrin/KovrinResources.h"

#include <exception>

namespace KovrinExe {

using namespace classlib;

TKovrinExeForm* KovrinExeForm = nullptr;

namespace {

const wchar_t* const KeyHelpLines =
    L"[S]：再開\r\n[P]：一時停止\r\n[Q]：スキップ\r\n[スペース]：一時停止⇔再開\r\n[T] : 常に手前に表示\r\n[Z]：終了";
const wchar_t* const KeyHelpLine = L"再開:S 一時停止:P スキップ:Q 一時停止⇔再開:スペース 常に手前に表示:T 終了:Z";

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

HICON LoadProgramIcon(int id)
{
    return static_cast<HICON>(LoadImageW(Module(), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, LR_SHARED));
}

} // namespace

TKovrinExeForm::TKovrinExeForm()
    : Form({.caption = L"Kovrin", .left = 311, .top = 229, .clientWidth = 547, .clientHeight = 317,
            .border = BorderStyle::Single, .borderIcons = biSystemMenu | biMinimize, .color = clBtnFace})
{
    SetFont({.name = L"MS UI Gothic", .height = -12, .charset = SHIFTJIS_CHARSET});
    KeyPreview = true;

    Panel1.Create(*this, {.height = 50, .align = Align::Top});
    Image1.Create(Panel1, {.left = 10, .top = 10, .width = 32, .height = 32});
    TxtExe.Create(Panel1, {.left = 50, .top = 14, .width = 325, .height = 25});
    TxtExe.SetAlignment(Alignment::Center);
    TxtExe.SetSunken(true);
    TxtExe.SetShowAccelChar(false);
    TxtExe.SetColor(clBlack);
    TxtExe.SetFont({.name = L"MS UI Gothic", .height = -19, .bold = true, .charset = SHIFTJIS_CHARSET,
                    .color = clAqua});
    BtnPause.Create(Panel1, {.left = 385, .top = 10, .width = 45, .height = 30});
    BtnPause.SetGroupIndex(1);
    BtnPause.SetAllowAllUp(true);
    BtnPause.SetGlyph(Module(), IDB_PAUSE_GLYPH, 4);
    BtnPlay.Create(Panel1, {.left = 435, .top = 10, .width = 45, .height = 30});
    BtnPlay.SetGroupIndex(1);
    BtnPlay.SetAllowAllUp(true);
    BtnPlay.SetGlyph(Module(), IDB_PLAY_GLYPH, 4);
    BtnSkip.Create(Panel1, {.left = 490, .top = 10, .width = 45, .height = 30});
    BtnSkip.SetTabStop(false);
    BtnSkip.SetGlyph(Module(), IDB_SKIP_GLYPH);

    Panel2.Create(*this, {.height = 40, .align = Align::Top});
    Panel2.SetBevel(Bevel::None);
    TxtTime.Create(Panel2, {.left = 5, .top = 7, .width = 40, .height = 25, .text = L"---"});
    TxtTime.SetAlignment(Alignment::Right);
    TxtTime.SetSunken(true);
    TxtTime.SetShowAccelChar(false);
    TxtTime.SetColor(clBlack);
    TxtTime.SetFontColor(clLime);
    // Right-aligned controls stack from the right edge: the cancel button first.
    BTCancel.Create(Panel2, {.width = 245, .height = 40, .align = Align::Right, .text = L"起動しない [Esc]"});
    BTCancel.SetCancel(true);
    BTCancel.SetTabStop(false);
    BTCancel.SetGlyph(Module(), IDB_NO_GLYPH);
    BTOk.Create(Panel2, {.width = 245, .height = 40, .align = Align::Right, .text = L"起動する [Enter]"});
    BTOk.SetDefault(true);
    BTOk.SetTabStop(false);
    BTOk.SetGlyph(Module(), IDB_YES_GLYPH);

    StatusBarHint.Create(*this, 19, Align::Top);
    ListBox.Create(*this, {.align = Align::Client}, 32);
    ListBox.SetColor(clBtnFace);
    ListBox.SetTabStop(false);
    StatusBar.Create(*this, 19, Align::Bottom);
    ImageErr.Create(*this, {.width = 32, .height = 32, .visible = false});

    ImageList.SetBkColor(GetSysColor(COLOR_BTNFACE));
    formIcon_ = LoadProgramIcon(IDI_KOVRIN);
    ImageErr.SetIcon(EntryIcon::ErrorPicture());
    if (formIcon_)
        SetIcon(formIcon_);
    TrayIcon.SetIcon(formIcon_ ? formIcon_ : LoadIconW(nullptr, IDI_APPLICATION));
    TrayIcon.SetMainWindow(*this);

    Hints.Create(*this);
    Hints.SetHint(BtnPause, L"一時停止 [P]");
    Hints.SetHint(BtnPlay, L"再開 [S]");
    Hints.SetHint(BtnSkip, L"スキップ [Q]");
    Hints.SetHint(TxtTime, L"起動確認タイムアウト");
    Hints.SetHint(BTOk, L"起動する [Enter]");
    // BTCancel carries its hint text but does not show it.

    Timer1.SetEnabled(false);
    Timer2.SetEnabled(false);

    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnDestroy = [this] { FormDestroy(); };
    OnKeyPress = [this](wchar_t& key) { FormKeyPress(key); };
    BtnPause.OnClick = [this] { BtnPauseClick(); };
    BtnPlay.OnClick = [this] { BtnPlayClick(); };
    BtnSkip.OnClick = [this] { BtnSkipClick(); };
    BTOk.OnClick = [this] { BTOkClick(); };
    BTCancel.OnClick = [this] { BTCancelClick(); };
    ListBox.OnClick = [this] { ListBoxClick(); };
    ListBox.OnDrawItem = [this](int index, HDC dc, const RECT& rect, unsigned state) {
        ListBoxDrawItem(index, dc, rect, state);
    };
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
    keyboardBack_.OnTimer = [this] {
        if (--keyboardTakesLeft_ <= 0)
            keyboardBack_.SetEnabled(false);
        TakeKeyboardBack();
    };
    App().OnException = [this](const std::exception& e) { ApplicationEventsException(e); };
    App().OnDeactivate = [this] { ApplicationEventsDeactivate(); };
    TrayIcon.OnMouseDown = [this](TrayMouseButton button, int x, int y) { TrayIconMouseDown(button, x, y); };
    // Help requests (F1) are swallowed: the runner has no help.
    OnMessage = SwallowHelpRequest;
    KovrinExeForm = this;
    DoCreate();
}

TKovrinExeForm::~TKovrinExeForm()
{
    Destroy();
    App().OnException = nullptr;
    App().OnDeactivate = nullptr;
    if (KovrinExeForm == this)
        KovrinExeForm = nullptr;
}

void TKovrinExeForm::FormCreate()
{
    const ME::RunOptions& run = ME::Document.RunOptions;
    // The user's fonts, keeping sizes, weights and colours as designed.
    SetFontName(IconFontName());
    ListBox.SetFontName(MenuFontName());
    for (BitBtn* button : {&BTOk, &BTCancel}) {
        button->SetFontName(MenuFontName());
        button->SetFontSize(10);
    }
    TxtTime.SetFontName(MenuFontName());
    TxtTime.SetFontSize(14);
    TxtTime.SetFontColor(clLime);
    TxtExe.SetFontName(MenuFontName());
    TxtExe.SetFontSize(14);

    // The desktop-switch watch (a secure desktop such as an elevation prompt).
    if (Quenby::IsVistaOrLater())
        hEventHook = SetWinEventHook(EVENT_SYSTEM_DESKTOPSWITCH, EVENT_SYSTEM_DESKTOPSWITCH, nullptr, WinEventProc,
                                     0, 0, WINEVENT_OUTOFCONTEXT);

    // Only Move, Minimize and Close stay in the system menu.
    if (HMENU menu = GetSystemMenu(Handle(), FALSE)) {
        for (int position : {4, 2, 0})
            DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
        DrawMenuBar(Handle());
    }

    // Where the window opens.
    ME::ReadRunnerPosition();
    if (run.RunTop > 0)
        SetTop(run.RunTop);
    if (run.RunLeft > 0)
        SetLeft(run.RunLeft);
    Quenby::EnsureWindowOnScreen(Handle());
    static const int positionNumbers[] = {10, 6, 7, 8, 9};
    if (run.Position >= 1 && run.Position <= 5)
        Quenby::MoveWindowToPosition(Handle(), positionNumbers[run.Position - 1]);

    // Key help and the status panels.
    KeyHelp = KeyHelpLines;
    StatusBarHint.SetSimpleText(KeyHelpLine);
    int w = StatusBar.Width() / 30;
    StatusBar.SetPanels({23 * w, 4 * w, 3 * w}, {false, true, true});

    // Timers, answers and the pause buttons.
    Timer1.SetInterval(static_cast<UINT>(run.Speed < 50 ? 50 : run.Speed));
    Timer2.SetInterval(1000);
    AppExecute::ExecAbort = false;
    TxtTime.SetVisible(true);
    TxtTime.SetText(L"---");
    BTOk.SetEnabled(false);
    BTCancel.SetEnabled(false);
    BtnPause.SetDown(run.Pause);
    BtnPlay.SetDown(!run.Pause);

    // The first state: minimised, the list, the tray and the first entry.
    if (run.Min)
        SetWindowState(WindowState::Minimized);
    if (!run.Hide)
        LoadList();
    TrayIcon.SetEnabled(run.Tray);
    TrayIcon.SetMinimizeToTray(run.Tray);
    const std::wstring& file = ME::Document.BatchFileName;
    TrayIcon.SetHint(Quenby::FileNamePart(file));
    MExeCnt = 1;
    FindExe::FindExeFullPath = true;
    if (run.Hide || run.Min)
        ShowEntry(MExeCnt);
}

void TKovrinExeForm::FormShow()
{
    const ME::RunOptions& run = ME::Document.RunOptions;
    // The application window is zero-sized and hands any activation on to
    // the runner: showing it without activating it spares that round.
    ShowWindow(App().Handle(), SW_SHOWNA);
    // The window is about to be shown (this runs before the show): its
    // place in the topmost band is set without a show of its own, so that
    // the show that follows is the only one. An entry that asks needs the
    // window on the screen and in front already, for the cursor goes to its
    // answer.
    if (!EntryAsks(MExeCnt))
        KeepTopmostBand();
    else
        Quenby::SetWindowTopMost(Handle(), run.MostTop);
    // A hidden runner shown for an answer keeps its entry's state as it is:
    // showing the entry again would arm a step that restarts a failed entry.
    if (!(run.Hide && run.Min) && !revealing_)
        ShowEntry(MExeCnt);
}

void TKovrinExeForm::FormCloseQuery(bool& canClose)
{
    // What the close request changes, so that a refused position write can
    // put the run back exactly as it was.
    const std::wstring timeText = TxtTime.Text();
    const bool stepping = Timer1.Enabled();
    const bool counting = Timer2.Enabled();
    const bool aborted = AppExecute::ExecAbort;
    TxtTime.SetText(L"---");
    Timer1.SetEnabled(false);
    Timer2.SetEnabled(false);
    AppExecute::ExecAbort = true;
    closing_ = true;
    ME::RunOptions& run = ME::Document.RunOptions;
    // A minimised window reports its parking place; its restored place is
    // where the window really lives.
    RECT place{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (IsIconic(Handle()) && GetWindowPlacement(Handle(), &placement))
        place = placement.rcNormalPosition;
    else
        GetWindowRect(Handle(), &place);
    if (place.top != run.RunTop || place.left != run.RunLeft) {
        run.RunTop = place.top;
        run.RunLeft = place.left;
        try {
            ME::WriteRunnerPosition();
        } catch (...) {
            // The window stays open and the run goes on where it was: an end
            // wait keeps waiting (a set ExecAbort would make every later step
            // start its entry again without waiting), steps and the countdown
            // resume once the error has been read. The new position is kept,
            // so the next close request closes without writing.
            closing_ = false;
            AppExecute::ExecAbort = aborted;
            TxtTime.SetText(timeText);
            canClose = false;
            App().HandleException(std::current_exception());
            // A close request answered while the error box was open has
            // closed the window meanwhile: nothing to resume then.
            if (!closing_) {
                Timer1.SetEnabled(stepping);
                Timer2.SetEnabled(counting);
            }
            return;
        }
    }
    canClose = true;
}

void TKovrinExeForm::FormDestroy()
{
    if (Quenby::IsVistaOrLater() && hEventHook) {
        UnhookWinEvent(hEventHook);
        hEventHook = nullptr;
    }
}

void TKovrinExeForm::FormKeyPress(wchar_t& key)
{
    switch (key) {
    case L' ':
        if (BtnPlay.Down())
            BtnPause.SetDown(true);
        else
            BtnPlay.SetDown(true);
        break;
    case L'P':
    case L'p':
        BtnPause.SetDown(true);
        break;
    case L'S':
    case L's':
        BtnPlay.SetDown(true);
        break;
    case L'Q':
    case L'q':
        BtnSkipClick();
        break;
    case L'T':
    case L't': {
        // For this run only: the batch file keeps its setting.
        bool& mostTop = ME::Document.RunOptions.MostTop;
        mostTop = !mostTop;
        Quenby::SetWindowTopMost(Handle(), mostTop);
        break;
    }
    case L'Z':
    case L'z':
        Close();
        break;
    default:
        break;
    }
    key = 0;
}

void TKovrinExeForm::TrayIconMouseDown(TrayMouseButton button, int, int)
{
    if (button != TrayMouseButton::Left)
        return;
    TrayIcon.ShowMainForm();
    TrayIcon.SetIconVisible(false);
    Quenby::ForceForegroundWindow(Handle());
    // The tray may go on handling its click after this (Wine's does): its
    // own window takes the activation, and with its last icon gone it
    // hides, leaving the keyboard with the desktop. The system still counts
    // the runner as the focused window, so nothing gives the keyboard back,
    // and the keys the user types next reach no window. So the runner takes
    // the keyboard again while the tray finishes the click: three times in
    // the next 300 ms, as a busy machine lets the tray take longer.
    keyboardTakesLeft_ = 3;
    keyboardBack_.SetEnabled(true);
}

void TKovrinExeForm::TakeKeyboardBack()
{
    // Gone again meanwhile (closing, or back into the tray), or a box of
    // the runner is up and holds the keyboard: nothing to take.
    if (closing_ || !Visible() || IsIconic(Handle()) || !IsWindowEnabled(Handle()))
        return;
    // Taken only from no window, from the runner's own or from the tray's.
    // Any other window in front came there after the click: a program the
    // run has just started, or one the user has switched to; it keeps the
    // keyboard.
    HWND front = GetForegroundWindow();
    if (front && GetWindowThreadProcessId(front, nullptr) != GetCurrentThreadId() &&
        !classlib::TrayIcon::IsTrayWindow(front))
        return;
    if (!Quenby::ForceForegroundWindow(Handle()))
        return;
    // Given afresh even where the focus seems ours: only a change of the
    // focus reaches the display's keyboard. It goes back where it was.
    classlib::Control* active = ActiveControl();
    ::SetFocus(nullptr);
    if (active && active->CanFocus())
        active->SetFocus();
    else
        ::SetFocus(Handle());
}

void TKovrinExeForm::StopTakingKeyboardBack()
{
    keyboardTakesLeft_ = 0;
    keyboardBack_.SetEnabled(false);
}

void TKovrinExeForm::ApplicationEventsException(const std::exception& e)
{
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    MessageDlg(Quenby::DoubleAmpersands(ExceptionMessage(e)), MsgDlgType::Error, mbOK);
}

void TKovrinExeForm::ApplicationEventsDeactivate() { KeepTopmostBand(); }

void TKovrinExeForm::KeepTopmostBand()
{
    SetWindowPos(Handle(), ME::Document.RunOptions.MostTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CALLBACK WinEventProc(HWINEVENTHOOK, DWORD, HWND hwnd, LONG, LONG, DWORD, DWORD)
{
    try {
        if (KovrinExeForm)
            KovrinExeForm->MAdminDlg = hwnd;
    } catch (...) {
        App().HandleException(std::current_exception());
    }
}

} // namespace KovrinExe
