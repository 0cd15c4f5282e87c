// Unit KovrinConfig: Kovrin's batch editor window. It shows the process's one
// batch document as a list with one row per entry, offers the commands on a
// tool bar, the main menu and the list's pop-up menu, and edits the run
// options in a group box below the list.
//
// One class over several files, each a room of its own:
//   KovrinConfig.cpp            the form, the list, the entry commands
//   KovrinConfigCommands.cpp    the command table (button, menu items, state)
//   KovrinConfigRunOptions.cpp  the run-option group
//   KovrinConfigDocument.cpp    new, open, save, run, close, import, drop,
//                               history, caption and the error box
//   KovrinConfigSettings.cpp    "Kovrin.ini" and the window layout
//   KovrinConfigStartup.cpp     Startup shortcuts, file type, help, about
//
// Rows and entries: row r of ExeList (from 0) shows entry r + 1 of
// ME::Document; the list holds exactly EntryCount rows, and picture r of
// ILExeList is entry r + 1's icon.
#pragma once

#include "classlib/CheckBox.h"
#include "classlib/ComboBox.h"
#include "classlib/Form.h"
#include "classlib/GroupBox.h"
#include "classlib/Hints.h"
#include "classlib/IconImage.h"
#include "classlib/ImageList.h"
#include "classlib/Label.h"
#include "classlib/ListBox.h"
#include "classlib/ListView.h"
#include "classlib/Menu.h"
#include "classlib/OpenDialog.h"
#include "classlib/PopupMenu.h"
#include "classlib/SaveDialog.h"
#include "classlib/StatusBar.h"
#include "classlib/ToolBar.h"
#include "classlib/UpDown.h"
#include "classlib/WaitCursor.h"
#include "kovrin/components/DROPDST.h"
#include "kovrin/components/KoNumEdit.h"
#include "kovrin/components/MakeShortCut.h"
#include "kovrin/document/ME.h"

#include <windows.h>

#include <array>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace KovrinConfig {

// Every field empty, 0 or false, except Enabled, WaitExec, WExec and Window
// true and WaitTime 1: what a table slot holds once it falls out of use.
ME::BatchEntry EmptySlotValues();

// The column texts of an entry after its title, in column order (program,
// option, window size, start check, end wait, priority).
std::vector<std::wstring> EntryColumnTexts(const ME::BatchEntry& entry);

// The commands of the window: each has one tool button and its menu items.
enum class Command { Add, Edit, Copy, Del, Up, Down, Run, Count };

class TKovrinConfigForm : public classlib::Form {
public:
    TKovrinConfigForm();
    ~TKovrinConfigForm() override;

    // ---- components ----
    classlib::ImageList ILToolbar{16, 16};
    classlib::ImageList ILExeList{32, 32};
    classlib::ToolBar ToolBar;
    // Owned by the tool bar.
    classlib::ToolButton* TBNew = nullptr;
    classlib::ToolButton* TBOpen = nullptr;
    classlib::ToolButton* TBSave = nullptr;
    classlib::ToolButton* ToolButton2 = nullptr;
    classlib::ToolButton* TBAdd = nullptr;
    classlib::ToolButton* TBEdit = nullptr;
    classlib::ToolButton* TBCopy = nullptr;
    classlib::ToolButton* ToolButton3 = nullptr;
    classlib::ToolButton* TBDel = nullptr;
    classlib::ToolButton* ToolButton5 = nullptr;
    classlib::ToolButton* TBUp = nullptr;
    classlib::ToolButton* TBDown = nullptr;
    classlib::ToolButton* ToolButton9 = nullptr;
    classlib::ToolButton* TBRun = nullptr;
    classlib::ToolButton* ToolButton1 = nullptr;
    classlib::ToolButton* TBExit = nullptr;
    classlib::ToolButton* ToolButton4 = nullptr;

    classlib::ListView ExeList;
    classlib::GroupBox RunOpt;
    classlib::CheckBox CHKMostTop;
    classlib::CheckBox CHKPause;
    classlib::CheckBox ChkWaitMin;
    classlib::CheckBox CHKMin;
    classlib::CheckBox ChkHide;
    classlib::CheckBox ChkConfirm;
    classlib::Label LabelPos;
    classlib::ComboBox ComboBoxPos;
    classlib::Label LabelSpeed;
    KoNumEdit::TKoNumEdit TXTSpeed;
    classlib::UpDown UDSpeed;
    classlib::CheckBox CHKPriHi;
    classlib::CheckBox CHKTray;
    classlib::StatusBar StatusBar;
    classlib::IconImage ImageErr;
    classlib::ListBox ListBoxMRU;
    classlib::OpenDialog ODialog;
    classlib::SaveDialog SDialog;
    classlib::Hints Hints;
    // Startup shortcuts and the targets of dropped shortcuts.
    MakeShortCut::TMakeShortCut MakeShortCut;
    // Files dropped anywhere on the window (the list passes them up).
    DROPDST::TDropDst DropDst1{this};

    classlib::MainMenu MainMenu;
    classlib::MenuItem MNFile, MNNew, MNOpen, MNSave, MNSaveAs, N2, MNInp, N3, MNHist, N5, MNKovrin, N6, MNExit;
    std::array<classlib::MenuItem, 10> PPMRU;   // PPMRU0 to PPMRU9 under MNHist
    classlib::MenuItem MNEdit, MNAdd, MNReAdd, MNCopy, N1, MNDel;
    classlib::MenuItem MNMove, MNMUp, MNMDown;
    classlib::MenuItem NNStartUps, MNStartUp, MNStartUpAll, N8, MNStartUpSC, MNStartUpAllSC;
    classlib::MenuItem MNHelp, MNHelpShow, MNVer;

    classlib::PopupMenu PPMenu;
    classlib::MenuItem PPAdd, PPEdit, PPCopy, PPNon1, PPDel, N4, PPUp, PPDown;

    // ---- state ----
    // True while RefreshList rebuilds the list: the list's change
    // notifications are then not edits.
    bool FDispChecked = false;
    // The document has changed since it was created, loaded or saved.
    bool FModify = false;
    // The ten history items, item i with tag i.
    std::array<classlib::MenuItem*, 10> MPPMRU{};

    // ---- the form, the list and the entry commands (KovrinConfig.cpp) ----
    void FormCreate();
    void FormShow();
    void TBAddClick();
    void TBEditClick();
    void TBCopyClick();
    void TBDelClick();
    void TBUpClick();
    void TBDownClick();
    void ExeListChange(int row);
    void ExeListSelectItem(int row, bool selected);
    void ExeListKeyDown(WORD& key, classlib::ShiftState shift);

    void RefreshList();
    void UpdateCommands();
    bool HasSelection() const;
    // Shows the entry dialog modally; answers its modal result (1 OK,
    // 2 Cancel, 3 its abort button).
    int ShowAddWizard(bool ShowAbort);
    // Entry n (1 to 100) takes every field of the entry buffer and is enabled.
    void StoreEntry(int n);
    // Appends the entry buffer as a new last entry and selects its row.
    void AppendEntry();
    // The pictures of the list's menu and of the items for all users.
    void SetMenuPictures();
    // Selects row r as a user's click does (the list raises its events).
    void SelectRow(int r);
    // Swaps the selected entry with the one `step` rows away (-1 up, +1
    // down) and keeps it selected; nothing when that row is not in the list.
    void MoveSelected(int step);

    // The entry dialog as ShowAddWizard shows it; tests put a stand-in here.
    // Answers the modal result; the dialog has read and written EntryBuffer.
    std::function<int(bool ShowAbort)> RunAddWizard;
    // How RefreshList puts the entries' pictures into ILExeList when set; else
    // EntryIcon::FillListPictures. Tests put a stand-in here that fails, as a
    // fault of the image list would even for a list of no entry.
    std::function<void(classlib::ImageList& Images, const ME::BatchDocument& Doc)> FillListPictures;

    // The tool button and menu items of a command, and whether it is enabled.
    classlib::ToolButton& CommandButton(Command c);
    bool CommandEnabled(Command c) const;

    // ---- run options (KovrinConfigRunOptions.cpp) ----
    void CHKMostTopClick();
    void CHKPauseClick();
    void ChkWaitMinClick();
    void CHKMinClick();
    void ChkHideClick();
    void ChkConfirmClick();
    void CHKPriHiClick();
    void CHKTrayClick();
    void ComboBoxPosChange();
    void UDSpeedClick(classlib::UDBtnType button);
    void UpdateHideOption();
    // Shows RunOptions in the group without marking the document changed
    // (but for the rule of Hide).
    void ShowRunOptions();
    // Speed := the speed control's position; the commands that write the
    // file call it first.
    void StoreSpeed();

    // ---- document commands (KovrinConfigDocument.cpp) ----
    void TBNewClick();
    void TBOpenClick();
    void TBSaveClick();
    void MNSaveAsClick();
    void TBRunClick();
    void TBExitClick();
    void FormCloseQuery(bool& canClose);
    void MNInpClick();
    void DropDst1FileDrop(const std::vector<std::wstring>& files, int x, int y);
    void PPMRUClick(int index);
    void ApplicationEventsException(const std::exception& e);
    void UpdateCaption();
    bool CheckModified();
    void ClearBatch();
    void ImportFiles(const std::vector<std::wstring>& files);
    void AddToMRU();
    void UpdateMRUMenu();
    // Makes the file the current document: name, caption, load, layout,
    // list, history. A file that cannot be read or shown leaves the
    // document, its name and the caption as they were, and raises the error.
    void OpenBatchFile(const std::wstring& path);
    // The loading part of OpenBatchFile: load, layout, list, name and
    // caption, all or nothing: a file that cannot be read, or whose list
    // cannot be built, leaves the previous document, its name, its list and
    // the caption as they were (or, when that document cannot be shown
    // again either, a new unnamed one), keeps the last folder, and raises
    // the error of the build.
    void LoadDocument(const std::wstring& path);
    // After a list build that failed: the restored document shown again, or,
    // when that fails too, a new unnamed document. Raises nothing.
    void ShowAgainAfterFailedBuild();
    // After a failure that the caller tells: a new unnamed document in the
    // window. Raises nothing, so that the failure told is the first one.
    void ShowNewDocumentAfterFailure();

    // ---- settings and layout (KovrinConfigSettings.cpp) ----
    void ReadSettings();
    void WriteSettings();
    void ApplyFormLayout();
    void StoreFormLayout();

    // ---- Startup folder, file type, help, about (KovrinConfigStartup.cpp) ----
    void NNStartUpsClick();
    void MNStartUpClick();
    void MNStartUpAllClick();
    void MNStartUpSCClick();
    void MNStartUpAllSCClick();
    void MNKovrinClick();
    void MNHelpShowClick();
    void MNVerClick();
    void RegisterFileType();

private:
    struct CommandBinding {
        classlib::ToolButton* button;
        std::vector<classlib::MenuItem*> items;
    };
    void CreateToolBar();
    void CreateMenus();
    void CreateList();
    void CreateRunOptions();
    void BindCommands();
    void SetRunOptionHints();
    void SetCommand(Command c, bool enabled);
    void SetLockedGroupEnabled(bool enabled);
    void OptionClick(classlib::CheckBox& box, bool ME::RunOptions::*option, bool affectsHide);

    std::array<CommandBinding, static_cast<size_t>(Command::Count)> commands_{};
    bool showingOptions_ = false;
    // "Kovrin.ini" was there but could not be read: it is not overwritten.
    bool settingsUnread_ = false;
    HICON formIcon_ = nullptr;
};

// Whether a path names a batch file: its extension is ".kovrin" in any
// letter case.
bool HasBatchExtension(const std::wstring& path);
// Where the open, import and save dialogs start: the last folder when it
// exists and a file dialog can take it, else the user's documents folder.
std::wstring DialogFolder();
// The warning that the table holds its 100 entries.
void ShowTableFull();

// The editor window of this process (the main form), or nullptr.
extern TKovrinConfigForm* KovrinConfigForm;

// Makes the editor window the main form and runs it until it closes.
void RunEditor();

} // namespace KovrinConfig
