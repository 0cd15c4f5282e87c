// Unit KovrinExe: the runner window. It walks through the entries of the
// batch document loaded for the run, one after another: shows the current
// entry with its icon, title and state, asks before the start where the entry
// asks (optionally counting down), starts it, and closes after the last one.
// The step timer Timer1 starts the current entry and shows the next; the
// countdown timer Timer2 counts a start question down.
#pragma once

#include "classlib/BitBtn.h"
#include "classlib/Form.h"
#include "classlib/Hints.h"
#include "classlib/IconImage.h"
#include "classlib/ImageList.h"
#include "classlib/Label.h"
#include "classlib/OwnerDrawListBox.h"
#include "classlib/Panel.h"
#include "classlib/PanelStatusBar.h"
#include "classlib/GroupSpeedButton.h"
#include "classlib/Timer.h"
#include "classlib/TrayIcon.h"

#include <windows.h>

namespace KovrinExe {

// The texts of the state label, after the entry's title and a blank.
inline constexpr const wchar_t* StateStart = L"起動";
inline constexpr const wchar_t* StateMissing = L"無効";
inline constexpr const wchar_t* StateRunning = L"実行中";
inline constexpr const wchar_t* StateAwaitWindow = L"表示待ち";
inline constexpr const wchar_t* StateAwaitEnd = L"終了待ち";

class TKovrinExeForm : public classlib::Form {
public:
    TKovrinExeForm();
    ~TKovrinExeForm() override;

    classlib::Panel Panel1;
    classlib::IconImage Image1;
    classlib::Label TxtExe;
    classlib::GroupSpeedButton BtnPause;
    classlib::GroupSpeedButton BtnPlay;
    classlib::BitBtn BtnSkip;
    classlib::Panel Panel2;
    classlib::Label TxtTime;
    classlib::BitBtn BTCancel;
    classlib::BitBtn BTOk;
    classlib::PanelStatusBar StatusBarHint;
    classlib::OwnerDrawListBox ListBox;
    classlib::PanelStatusBar StatusBar;
    classlib::IconImage ImageErr;
    classlib::ImageList ImageList{32, 32};
    classlib::Timer Timer1;
    classlib::Timer Timer2;
    classlib::TrayIcon TrayIcon;
    classlib::Hints Hints;

    // The key help (the form's and Panel1's hint, not shown as a pop-up).
    std::wstring KeyHelp;

    HWINEVENTHOOK hEventHook = nullptr;
    HWND MAdminDlg = nullptr;

    void LoadList();
    void ShowEntry(int pos);

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    void FormKeyPress(wchar_t& key);
    void BtnPauseClick();
    void BtnPlayClick();
    void BtnSkipClick();
    void BTOkClick();
    void BTCancelClick();
    void ListBoxClick();
    void ListBoxDrawItem(int index, HDC dc, const RECT& rect, unsigned state);
    void Timer1Timer();
    void Timer2Timer();
    void ApplicationEventsException(const std::exception& e);
    void ApplicationEventsDeactivate();
    void TrayIconMouseDown(classlib::TrayMouseButton button, int x, int y);

    // What tests and the desktop-switch callback read.
    int CurrentEntry() const { return MExeCnt; }
    int CountdownLeft() const { return MStartWaitCnt; }
    COLORREF StateColor() const;
    // Whether the runner is still taking the keyboard back after a click on
    // its tray icon.
    bool TakingKeyboardBack() const { return keyboardBack_.Enabled(); }

private:
    void ExecEntry(int pos);
    void Advance();
    void SetStateColor(classlib::Color color);
    void RecolourForPause();
    void RevealHiddenRunner();
    void TakeKeyboardBack();
    // Ends the taking back of the keyboard: the runner hands the keyboard on.
    void StopTakingKeyboardBack();
    // The runner's place in the topmost band as the run's setting says,
    // without a show or an activation.
    void KeepTopmostBand();
    // Whether entry `pos` would ask before its start, as far as its settings
    // tell (a running program may still pass it over).
    bool EntryAsks(int pos) const;

    classlib::Color MTxtExeColor = classlib::clAqua;
    int MExeCnt = 1;
    int MStartWaitCnt = 0;
    bool closing_ = false;  // the window has agreed to close: no further step
    bool revealing_ = false;  // a hidden runner is being shown for an answer
    HICON formIcon_ = nullptr;
    // Hands the keyboard to the runner again while a click on the tray icon
    // is being finished by the tray (see TrayIconMouseDown).
    classlib::Timer keyboardBack_{100};
    int keyboardTakesLeft_ = 0;
};

// The runner window of this process (the main form), or nullptr.
extern TKovrinExeForm* KovrinExeForm;

// The desktop-switch callback: records the window the event names in MAdminDlg.
void CALLBACK WinEventProc(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                           DWORD eventThread, DWORD eventTime);

} // namespace KovrinExe
