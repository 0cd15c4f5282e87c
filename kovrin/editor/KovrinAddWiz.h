// Unit KovrinAddWiz: the entry dialog, in which the user makes or changes one
// batch entry. The dialog never touches the batch document: the editor fills
// EntryBuffer (EntryBuffer.h), creates the form, shows it modally and
// releases it; on mrOk it copies EntryBuffer into a table slot:
//
//     KovrinAddWiz::EntryBuffer = KovrinAddWiz::NewEntryValues();
//     TKovrinAddWizForm form;
//     form.BTAbort.SetVisible(KovrinAddWiz::ImportMode);
//     if (form.ShowModal() == classlib::mrOk) ...
//
// Every close (OK, Cancel, Abort) copies the controls back into EntryBuffer
// and the clipboard box into ME::AutoInput; the modal result says whether to
// keep it (1), drop it (2) or stop an import (3).
//
// The form is one class over several files: KovrinAddWiz.cpp (the form, its
// creation, validation, interlocks and close), KovrinAddWizProgram.cpp (the
// program and option fields and what follows from them),
// KovrinAddWizTools.cpp (the sibling-tool bar and its menus),
// KovrinAddWizChannels.cpp (WM_COPYDATA, the clipboard and dropped files) and
// KovrinAddWizTrial.cpp (the trial start and the window capture).
#pragma once

#include "classlib/Button.h"
#include "classlib/CheckBox.h"
#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "classlib/GroupBox.h"
#include "classlib/Hints.h"
#include "classlib/Image.h"
#include "classlib/Label.h"
#include "classlib/OpenDialog.h"
#include "classlib/Panel.h"
#include "classlib/RadioGroup.h"
#include "classlib/Timer.h"
#include "classlib/ToolBar.h"
#include "classlib/UpDown.h"
#include "kovrin/components/DROPDST.h"
#include "kovrin/components/FolderDialog.h"
#include "kovrin/components/Hkhotkey.h"
#include "kovrin/components/KoNumEdit.h"
#include "kovrin/components/MakeShortCut.h"
#include "kovrin/components/PmClipDetector.h"
#include "kovrin/editor/EntryBuffer.h"

#include <windows.h>

#include <string>
#include <vector>

namespace KovrinAddWiz {

class TKovrinAddWizForm : public classlib::Form {
public:
    TKovrinAddWizForm();
    ~TKovrinAddWizForm() override;

    classlib::ToolBar KovrinToolBar;

    classlib::Panel Panel1;
    classlib::Label Label4;
    classlib::Edit TXTTitle;
    classlib::GroupBox GroupBoxIcon;
    classlib::Image ImageIcon;
    classlib::Button BtnIcon;
    classlib::Edit EditIcoFile;
    classlib::Edit EditIcoIdx;

    classlib::GroupBox GroupBox1;
    classlib::Label Label1;
    classlib::Edit TXTExe;
    classlib::Button BtnRef;
    classlib::Label Label2;
    classlib::Edit TXTOpt;
    classlib::Button BtnRefF;
    classlib::Button BtnFind;
    classlib::CheckBox CHKOptQ;
    classlib::Label Label3;
    classlib::Edit TXTWork;
    classlib::Button BtnRefW;
    classlib::Button BtnReadme;
    classlib::Button BtnHelp;

    classlib::Panel Panel2;
    classlib::CheckBox CHKAutoClip;
    classlib::Button BTAbort;
    classlib::Button BTOk;
    classlib::Button BTCancel;

    classlib::GroupBox GroupBox3;
    classlib::RadioGroup RGWinStyle;
    classlib::Button BtnExecute;
    classlib::Button BtnGet;
    classlib::Edit EditPosSize;

    classlib::GroupBox GroupBox2;
    classlib::GroupBox GroupBox8;
    classlib::CheckBox CHKWExec;
    classlib::CheckBox CHKWindow;
    classlib::CheckBox CHKStartWait;
    classlib::CheckBox CHKEndWait;
    classlib::GroupBox GroupBox4;
    classlib::CheckBox CHKStartWaitSW;
    KoNumEdit::TKoNumEdit TXTStartTime;
    classlib::UpDown UDStartTime;
    classlib::Label LblStartTime;
    classlib::RadioButton RBStartTime1;
    classlib::RadioButton RBStartTime2;
    classlib::RadioGroup RGPriority;

    classlib::OpenDialog ODlg;
    classlib::Hints Hints;

    // ---- handlers: creation, close and validation ----
    void FormCreate();
    void FormCloseQuery(bool& CanClose);
    void FormClose(classlib::CloseAction& Action);
    bool FormHelp();
    void BTOkClick();
    void BTCancelClick();
    void BTAbortClick();
    void BtnRefFClick();
    void BtnRefWClick();
    void TXTTitleChange();
    void RGWinStyleClick();
    void RGPriorityClick();
    void CHKEndWaitClick();
    void CHKStartWaitClick();
    void CHKStartWaitSWClick();
    void UDStartTimeClick(classlib::UDBtnType Button);

    // ---- handlers: the program and option fields ----
    void TXTExeChange();
    void ShowEntryIcon();
    void TXTOptChange();
    void TXTOptKeyPress(wchar_t& Key);
    void BtnFindClick();
    void TXTExeDblClick();
    void TXTOptDblClick();
    void BtnRefClick();
    void BtnIconClick();
    void ImageIconClick();
    void BtnReadmeClick();
    void BtnHelpClick();

    // ---- the sibling-tool bar and its menus (KovrinAddWizTools.cpp) ----

    // ---- the icon picker and shortcuts as programs ----
    FolderDialog::TFolderDlg FolderDlg{this};
    // Reads a shortcut chosen as program when no editor window (with its
    // own shortcut component) is there, as in tests.
    MakeShortCut::TMakeShortCut ShortCut;
    void LoadShortcut();

    // ---- input channels: messages, clipboard, dropped files ----
    DROPDST::TDropDst DropFile{this};
    PmClipDetector::TPmClipDetector PmClipDetector{this};
    // Places a path by its type: a program goes into the program field, any
    // other file into the option field with the program field emptied.
    void PlaceFile(const std::wstring& Path);
    // WM_COPYDATA from any program: "program,options" as UTF-16 text. Only
    // what the sender handed over is read; the answer is always 0.
    void WMCopyData(classlib::Message& Message);
    void PmClipDetectorClipChange();
    void DropFileFileDrop(const std::vector<std::wstring>& Files, int X, int Y);

    // ---- trial start and window-rectangle capture ----
    Hkhotkey::THookHotKey HookHotKey{this};
    classlib::Timer TimerHTK;
    void BtnExecuteClick();
    void BtnGetClick();
    void TimerHTKTimer();
    void HookHotKeyHotKey(int Index);
    // How long the capture waits for its hot key, in milliseconds; tests
    // shorten it.
    static inline UINT CaptureWaitMs = 10000;
    // The capture's wait: every message is processed while TimerHTK runs,
    // and between messages the thread sleeps in the system.
    void WaitForCapture();

    // The dialog may close (a valid OK, Cancel or Abort).
    bool Ok() const { return FOk; }

private:
    void SetHints();
    void ApplyWindowRule();
    void UpdateExecuteButtons();
    void ShowPosSize();

    bool FOk = false;
    int MModalResult = 0;
    bool FIconFormShow = false;

    // (sibling-tool bar state)

    // (input channel and capture state)
    void CreateInputChannels();
    void CreateCapture();
    bool FHTK = false;
};

// The dialog the editor shows; nothing in the dialog reads it.
extern TKovrinAddWizForm* KovrinAddWizForm;

// Kovrin's own folder (of its program file), with a trailing backslash: the
// sibling tools and their text files are looked for there.
std::wstring KovrinFolder();

// The major Windows version the dialog goes by (priorities need 5 and later)
// and the shell start of the read-me and help buttons. Plain function
// pointers, so that a test can answer for another system or see what would
// be opened instead of opening it.
extern DWORD (*WindowsMajorVersion)();
extern int (*OpenWithShell)(HWND Wnd, const std::wstring& FileName, const std::wstring& Params,
                            const std::wstring& Dir, int ShowCmd);

// Loads a shortcut file into the component (SCLoad); a test can stand in
// for the shell where it answers differently from Windows.
extern void (*LoadShortcutFile)(MakeShortCut::TMakeShortCut& maker);

// The title as the dialog keeps it: at most 20 UTF-16 units, never ending
// in the first half of a surrogate pair.
std::wstring CutTitle(const std::wstring& title);

} // namespace KovrinAddWiz
