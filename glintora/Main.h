// Glintora's main window: the entries of one batch file as large icons, a
// tool bar to start the selected entries, hand the file to Kovrin or close,
// and a watch on the file that offers to reload it after every rewrite.
#pragma once

#include "classlib/Form.h"
#include "classlib/ImageList.h"
#include "classlib/ListView.h"
#include "classlib/OpenDialog.h"
#include "classlib/Panel.h"
#include "classlib/StatusBar.h"
#include "classlib/Timer.h"
#include "classlib/ToolBar.h"
#include "glintora/EntryTables.h"
#include "classlib/Handles.h"

#include <windows.h>

#include <optional>
#include <string>

namespace Main {

// The module whose resources (tool-bar pictures, the missing-program
// picture) the window loads; nullptr: the program file itself. Tests that
// create the window in their own process point it at glintora.exe.
extern HMODULE ResourceModule;

// The icon of a file through the shell's associated-icon call, with
// redirection in force; the caller owns the handle (nullptr when none).
HICON GetAssociatedIcon(const std::wstring& path, WORD index);

class TMainForm : public classlib::Form {
public:
    // firstArgument: the program's first command-line argument, or empty.
    explicit TMainForm(std::wstring firstArgument);
    ~TMainForm() override;

    classlib::Panel Panel;
    classlib::ImageList ImageListToolbar{32, 32};
    classlib::ToolBar ToolBar1;
    classlib::ToolButton* TBExe = nullptr;
    classlib::ToolButton* TBKovrin = nullptr;
    classlib::ToolButton* ToolButton3 = nullptr;
    classlib::ToolButton* TBClose = nullptr;
    classlib::ToolButton* ToolButton5 = nullptr;
    classlib::ToolButton* TBCheckClose = nullptr;
    classlib::ToolButton* ToolButton2 = nullptr;
    classlib::ImageList ImageList{32, 32};
    classlib::ListView ListView;
    classlib::StatusBar StatusBar;
    classlib::IconHandle ImageErr;
    classlib::OpenDialog ODialog;
    classlib::Timer Timer{1000, false};

    std::wstring MLastDir;
    std::wstring NowFile;
    // Last-write time of the batch file when it was last read or noticed.
    FILETIME MNowAge{};
    EntryTables Tables;

    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormHelp(classlib::Message& m);

    void LoadBatchFile();
    void LoadWindowState();
    void StoreWindowState();
    void LoadIcons();
    void ShowList();
    void ExecuteEntry(int n);

    void ListViewSelectItem(int index, bool selected);
    void ListViewDblClick();
    void ListViewKeyPress(wchar_t& key);
    void TBExeClick();
    void TBKovrinClick();
    void TBCloseClick();
    void TimerTimer();

private:
    static constexpr UINT ApplyStateMessage = WM_APP + 1;
    void CreateToolBar();
    void ApplyShownState(classlib::WindowState state);
    std::wstring firstArgument_;
    // The last read of the batch file failed; the watch offers it again.
    bool loadFailed_ = false;
    // The stored window state was applied, so the window's state is worth
    // storing at close.
    bool windowStateLoaded_ = false;
};

// The batch file's last-write time; none while it cannot be read (vanished,
// or its folder unreachable).
std::optional<FILETIME> LastWriteTime(const std::wstring& path);
// Whether the file can be opened for reading now (no other program holds it
// without sharing).
bool CanReadFile(const std::wstring& path);

} // namespace Main
