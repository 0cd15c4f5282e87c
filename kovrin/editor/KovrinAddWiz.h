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
#include "classlib/ImageList.h"
#include "classlib/Label.h"
#include "classlib/OpenDialog.h"
#include "classlib/Panel.h"
#include "classlib/PopupMenu.h"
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
#include "kovrin/editor/LongTextEdit.h"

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
    LongTextEdit TXTExe;
    classlib::Button BtnRef;
    classlib::Label Label2;
    LongTextEdit TXTOpt;
    classlib::Button BtnRefF;
    classlib::Button BtnFind;
    classlib::CheckBox CHKOptQ;
    classlib::Label Label3;
    LongTextEdit TXTWork;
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
    // A tool is a program file in Kovrin's folder; its button fills the
    // entry with it, its drop-down menu offers further option texts.
    classlib::ImageList ImageListToolbar{16, 16};
    classlib::ToolButton* TBHaltrix = nullptr;
    classlib::ToolButton* TBGlintora = nullptr;
    classlib::ToolButton* TBSwattle = nullptr;
    classlib::ToolButton* TBDozary = nullptr;
    classlib::ToolButton* TBLockwen = nullptr;
    classlib::ToolButton* TBPickory = nullptr;
    classlib::ToolButton* TBQuorra = nullptr;
    classlib::ToolButton* TBDepora = nullptr;
    classlib::ToolButton* TBPowdrey = nullptr;
    classlib::ToolButton* TBKovrinMerrow = nullptr;
    classlib::ToolButton* TBFinorra = nullptr;
    classlib::ToolButton* TBNapwick = nullptr;
    classlib::ToolButton* TBGavone = nullptr;
    classlib::ToolButton* TBTempio = nullptr;
    classlib::ToolButton* TBVarnel = nullptr;
    classlib::ToolButton* TBPellis = nullptr;
    classlib::ToolButton* ToolButton1 = nullptr;
    classlib::ToolButton* TBKestro = nullptr;

    classlib::PopupMenu PPSwattle, PPDozary, PPPickory, PPQuorra, PPDepora, PPFinorra, PPNapwick, PPTempio, PPPellis;
    classlib::MenuItem PPSwattle0;
    classlib::MenuItem PPDozary0, PPDozary1, PPDozary2;
    classlib::MenuItem PPPickory0;
    classlib::MenuItem PPQuorraVol, PPQuorraMute, PPQuorraMuteOff, N6, PPQuorraWindow;
    classlib::MenuItem PPDeporaAuto;
    classlib::MenuItem PPFinorra0, PPFinorra1, PPFinorra10, N1, PPFinorra11, PPFinorra12, PPFinorra13, PPFinorra14,
        PPFinorra15, PPFinorra2;
    classlib::MenuItem PPNapwick0, PPNapwick1, PPNapwick2;
    classlib::MenuItem PPTempioDigital, PPTempioCPU;
    classlib::MenuItem PPPellisFile;

    void TBHaltrixClick();
    void TBGlintoraClick();
    void TBSwattleClick();
    void TBDozaryClick();
    void TBLockwenClick();
    void TBPickoryClick();
    void TBQuorraClick();
    void TBDeporaClick();
    void TBPowdreyClick();
    void TBKovrinMerrowClick();
    void TBFinorraClick();
    void TBNapwickClick();
    void TBGavoneClick();
    void TBTempioClick();
    void TBVarnelClick();
    void TBPellisClick();
    void TBKestroClick();
    void PPSwattle0Click();
    void PPDozary0Click();
    void PPDozary1Click();
    void PPDozary2Click();
    void PPPickory0Click();
    void PPQuorraVolClick();
    void PPQuorraMuteClick();
    void PPQuorraMuteOffClick();
    void PPQuorraWindowClick();
    void PPDeporaAutoClick();
    void PPFinorra0Click();
    // Shared by the six end-mode items; Sender is the one chosen.
    void PPFinorra1Click(classlib::MenuItem& Sender);
    void PPFinorra2Click();
    void PPNapwick0Click();
    void PPNapwick1Click();
    void PPNapwick2Click();
    void PPTempioDigitalClick();
    void PPTempioCPUClick();
    void PPPellisFileClick();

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
    // and between messages the thread sleeps in the system. A quit ends it
    // like the time-out (the hot key given back, the timer stopped) and stays
    // in the queue for the loop that owns it.
    void WaitForCapture();

    // The dialog may close (a valid OK, Cancel or Abort).
    bool Ok() const { return FOk; }

private:
    void SetHints();
    void ApplyWindowRule();
    void UpdateExecuteButtons();
    void ShowPosSize();
    void FitOptionBlocks();

    bool FOk = false;
    int MModalResult = 0;
    // The icon the image shows, so that the creation reads it only once.
    bool FIconShown = false;
    std::wstring FShownIconFile;
    int FShownIconIndex = 0;
    bool FIconFormShow = false;

    // (sibling-tool bar state)
    void CreateToolBar();
    void EnableToolButtons();
    void ShowToolItems();
    void BuildFinorraOption();
    // The picture the Finorra tool shows, as a short path; empty: none.
    std::wstring MFinorraPic;

    // (input channel and capture state)
    void CreateInputChannels();
    void CreateCapture();
    bool FHTK = false;
};

// The dialog the editor shows; nothing in the dialog reads it.
extern TKovrinAddWizForm* KovrinAddWizForm;

// Kovrin's own folder (of its program file), with a trailing backslash: the
// sibling tools and their text files are looked for there. A plain function
// pointer, so that a test can point it at a folder of fixture tools.
extern std::wstring (*KovrinFolder)();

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

// The sibling-tool bar's seams: the local time the Powdrey button writes,
// and where the Kestro button's start goes (OpenWithShell, like the read-me
// and help buttons), so that tests see what would start.
extern SYSTEMTIME (*CurrentLocalTime)();

// The date and time as the Powdrey tool takes them: year, month and day each
// followed by the system's date separator, a blank, then hour, the system's
// time separator and minute ("2024/05/01/ 13:45" on a Japanese system).
std::wstring PowdreyDateText(const SYSTEMTIME& time);

// Adds the tool bar's 18 pictures, one per sibling tool, in the order of
// their indexes (15 is the Quorra2 variant).
void AddToolBarPictures(classlib::ImageList& images);

// The title as the dialog keeps it: at most 20 UTF-16 units, never ending
// in the first half of a surrogate pair.
std::wstring CutTitle(const std::wstring& title);

} // namespace KovrinAddWiz
