// Entries from elsewhere: the import command (another batch file's entries
// after the current ones) and files dropped on the window (a batch file is
// appended or opened; programs, shortcuts and documents become entries one
// at a time through the entry dialog, which then offers its abort button).
#include "kovrin/editor/KovrinConfig.h"

#include "classlib/Dialogs.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/Wow64.h"
#include "kovrin/components/MakeShortCut.h"
#include "kovrin/editor/KovrinAddWiz.h"
#include "kovrin/editor/EntryBuffer.h"

namespace KovrinConfig {

using namespace classlib;

namespace {

// ImportMode is true exactly while the dropped files are imported, also
// when a dialog's handler raises.
class ImportModeScope {
public:
    ImportModeScope() { KovrinAddWiz::ImportMode = true; }
    ~ImportModeScope() { KovrinAddWiz::ImportMode = false; }
    ImportModeScope(const ImportModeScope&) = delete;
    ImportModeScope& operator=(const ImportModeScope&) = delete;
};

// The entry a dropped file suggests: a program, a shortcut read through to
// its target, or a document that still needs its program.
KovrinAddWiz::EntryFields EntryForFile(const std::wstring& file, MakeShortCut::TMakeShortCut& shortcut)
{
    KovrinAddWiz::EntryFields entry = KovrinAddWiz::NewEntryValues();
    std::wstring p = Quenby::ExpandLongPathName(file);
    if (!ME::IsExecutableFile(p)) {
        entry.Option = p;
        return entry;
    }
    entry.Command = p;
    if (Quenby::LowerExtension(p) != L".lnk")
        return entry;
    entry.Title = Quenby::ExtractFileTitle(p);
    shortcut.SCFileName = p;
    KovrinAddWiz::LoadShortcutFile(shortcut);
    std::wstring target = Quenby::TrimAtNull(shortcut.SCExecFile);
    const std::wstring ext = Quenby::LowerExtension(target);
    if (ext == L".exe" || ext == L".cmd") {
        entry.Command = Quenby::ExpandLongPathName(target);
        entry.Option = Quenby::TrimAtNull(shortcut.SCArguments);
    } else {
        // A shortcut to a document: the shortcut stays the program.
        entry.Option = target;
    }
    std::wstring work = Quenby::TrimAtNull(shortcut.SCWorkDir);
    if (Wow64::Wow64DirectoryExists(work))
        work = Quenby::ExpandLongPathName(work);
    entry.Work = work;
    switch (shortcut.SCShowCmd) {
    case MakeShortCut::tsNormal: entry.WindowStyle = 0; break;
    case MakeShortCut::tsMin: entry.WindowStyle = 1; break;
    case MakeShortCut::tsMax: entry.WindowStyle = 2; break;
    }
    return entry;
}

} // namespace

void TKovrinConfigForm::MNInpClick()
{
    if (ME::Document.EntryCount >= ME::MaxBatchEntries) {
        ShowTableFull();
        return;
    }
    ODialog.InitialDir = DialogFolder();
    ODialog.FileName.clear();
    if (ODialog.Execute(Handle())) {
        const std::wstring path = ODialog.FileName;
        if (!HasBatchExtension(path)) {
            MessageDlg(L"Kovrin実行ファイルではありません。", MsgDlgType::Error, mbOK);
        } else {
            ME::AppendBatchFile(path);
            RefreshList();
            FModify = true;
            ME::LastDir = path.substr(0, path.find_last_of(L"\\/:") + 1);
        }
    }
    UpdateCommands();
}

void TKovrinConfigForm::DropDst1FileDrop(const std::vector<std::wstring>& dropped, int, int)
{
    if (dropped.empty())
        return;
    // The handler's own copy: the component's list lives only for the drop.
    const std::vector<std::wstring> files = dropped;
    SetForegroundWindow(Handle());
    if (!HasBatchExtension(files[0])) {
        ImportFiles(files);
        return;
    }
    if (!ME::Document.BatchFileName.empty() &&
        MessageDlg(L"現在編集中のファイルにインポートしますか？", MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        if (ME::Document.EntryCount < ME::MaxBatchEntries) {
            ME::AppendBatchFile(files[0]);
            RefreshList();
            FModify = true;
            UpdateCommands();
        } else {
            ShowTableFull();
        }
        return;
    }
    if (CheckModified())
        OpenBatchFile(files[0]);
    UpdateCommands();
}

void TKovrinConfigForm::ImportFiles(const std::vector<std::wstring>& files)
{
    ImportModeScope importing;
    for (const std::wstring& file : files) {
        if (ME::Document.EntryCount >= ME::MaxBatchEntries) {
            ShowTableFull();
            break;
        }
        KovrinAddWiz::EntryBuffer = EntryForFile(file, MakeShortCut);
        int result = ShowAddWizard(true);
        if (result == mrOk) {
            AppendEntry();
            UpdateCommands();
        } else if (result == mrAbort) {
            break;
        }
    }
}

} // namespace KovrinConfig
