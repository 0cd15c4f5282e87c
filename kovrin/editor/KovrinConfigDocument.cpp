// The editor's document commands: new, open, save, save as, run and close,
// the save prompt that guards unsaved changes, the recent-files history, the
// window caption and the box that shows every error a command does not catch.
// Import and dropped files live in KovrinConfigImport.cpp.
//
// A declined save dialog raises classlib::EAbort: the command that asked for
// the save (new, open, close, a history item) ends with it, without a box.
#include "kovrin/editor/KovrinConfig.h"

#include "classlib/Application.h"
#include "classlib/Dialogs.h"
#include "classlib/Exception.h"
#include "classlib/NameLookup.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/Wow64.h"
#include "kovrin/editor/EntryPaths.h"

#include <utility>

namespace KovrinConfig {

using namespace classlib;

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

} // namespace

bool HasBatchExtension(const std::wstring& path)
{
    return Quenby::LowerExtension(path) == L".kovrin";
}

std::wstring DialogFolder()
{
    // The last folder comes from "Kovrin.ini", which a user or a damaged
    // disk may have filled with anything: the file dialog is given only a
    // folder that exists and that it can hold.
    const std::wstring& last = ME::LastDir;
    if (!last.empty() && last.size() < MAX_PATH && Quenby::DirectoryExistsEx(last))
        return last;
    return Quenby::GetSpecialFolderPath(0);
}

void ShowTableFull()
{
    MessageDlg(L"登録できるプログラム数は" + std::to_wstring(ME::MaxBatchEntries) + L"個までです。",
               MsgDlgType::Warning, mbOK);
}

void TKovrinConfigForm::UpdateCaption()
{
    const std::wstring& name = ME::Document.BatchFileName;
    ME::LastDir = Quenby::FolderPart(name);
    SetCaption(name.empty() ? std::wstring(L"Kovrin") : L"Kovrin - " + name);
    SetCommand(Command::Run, !name.empty() && ExeList.Count() > 0);
}

bool TKovrinConfigForm::CheckModified()
{
    if (!FModify)
        return true;
    int answer = MessageDlg(L"データに変更があります。保存しますか？", MsgDlgType::Confirmation, mbYesNoCancel);
    if (answer == mrYes)
        TBSaveClick();
    else if (answer != mrNo)
        return false;   // Cancel, or the box closed without an answer
    return true;
}

void TKovrinConfigForm::ClearBatch()
{
    ExeList.Clear();
    ILExeList.Clear();
    ME::BatchDocument& doc = ME::Document;
    doc.EntryCount = 0;
    for (ME::BatchEntry& slot : doc.Entries)
        slot = EmptySlotValues();
    ME::RunOptions& run = doc.RunOptions;
    run.MostTop = run.Pause = run.Hide = run.Confirm = run.WaitMin = run.Min = run.Tray = false;
    run.Speed = 300;
    run.Position = 0;
    UpdateCaption();
    FModify = false;
}

void TKovrinConfigForm::LoadDocument(const std::wstring& path)
{
    // Loaded aside first: a file that cannot be read must not leave the old
    // entries, or an empty list, under the new name, where the next save
    // would write them over the file the user meant to open.
    ME::BatchDocument loaded = ME::Document;
    loaded.BatchFileName = path;
    {
        WaitCursor wait;
        ME::LoadBatchFile(loaded, {.Width = Width(), .Height = Height(), .Top = Top(), .Left = Left()});
    }
    // The window then shows the loaded file. The document takes the file's
    // name only once the list and the run-option controls show all of it: a
    // save reads the speed from its control, so a list built halfway would
    // write a mix of two documents under the file's name. Until then the
    // document is unnamed, so that even a build that never comes back leaves
    // a save asking for a name. A build that fails brings the previous
    // document back, in the window where it was, and raises the error.
    StoreFormLayout();
    ME::BatchDocument previous = std::exchange(ME::Document, std::move(loaded));
    const std::wstring previousDir = ME::LastDir;
    ME::Document.BatchFileName.clear();
    UpdateCaption();
    try {
        ApplyFormLayout();
        RefreshList();
    } catch (...) {
        ME::Document = std::move(previous);
        ShowAgainAfterFailedBuild();
        UpdateCaption();
        ME::LastDir = previousDir;
        throw;
    }
    ME::Document.BatchFileName = path;
    UpdateCaption();
}

void TKovrinConfigForm::ShowAgainAfterFailedBuild()
{
    // Runs while the build's error is on its way to the user: that error
    // says what went wrong, so a fault on the way back is not raised over
    // it, and the caller restores the caption and the last folder after it.
    try {
        ApplyFormLayout();
        RefreshList();
    } catch (...) {
        // What failed for the new file fails for the old one too: the
        // editor goes on with a new document rather than a list that does
        // not show the document a save would write.
        ShowNewDocumentAfterFailure();
    }
}

void TKovrinConfigForm::ShowNewDocumentAfterFailure()
{
    // The name goes first: even a list that cannot be built at all then
    // leaves nothing that a save would write over a file.
    ME::Document.BatchFileName.clear();
    try {
        ClearBatch();
        RefreshList();
    } catch (...) {
        // The failure that brought us here is the one the user is told; the
        // document is new and empty, so a list that failed again loses
        // nothing.
    }
}

void TKovrinConfigForm::OpenBatchFile(const std::wstring& path)
{
    LoadDocument(path);
    FModify = false;
    AddToMRU();
}

void TKovrinConfigForm::TBNewClick()
{
    if (CheckModified()) {
        ME::Document.BatchFileName.clear();
        ClearBatch();
        RefreshList();
    }
    UpdateCommands();
}

void TKovrinConfigForm::TBOpenClick()
{
    if (CheckModified()) {
        ODialog.InitialDir = DialogFolder();
        ODialog.FileName.clear();
        if (ODialog.Execute(Handle())) {
            if (HasBatchExtension(ODialog.FileName))
                OpenBatchFile(ODialog.FileName);
            else
                MessageDlg(L"Kovrin実行ファイルではありません。", MsgDlgType::Error, mbOK);
        }
    }
    UpdateCommands();
}

void TKovrinConfigForm::TBSaveClick()
{
    StoreSpeed();
    if (ME::Document.BatchFileName.empty()) {
        MNSaveAsClick();
        return;
    }
    StoreFormLayout();
    {
        WaitCursor wait;
        ME::WriteBatchFile();
    }
    FModify = false;
}

void TKovrinConfigForm::MNSaveAsClick()
{
    SDialog.InitialDir = DialogFolder();
    SDialog.FileName.clear();
    if (!SDialog.Execute(Handle()))
        throw EAbort();
    StoreSpeed();
    ME::Document.BatchFileName = SDialog.FileName;
    UpdateCaption();
    StoreFormLayout();
    {
        WaitCursor wait;
        ME::WriteBatchFile();
    }
    FModify = false;
    AddToMRU();
}

void TKovrinConfigForm::TBRunClick()
{
    if (ME::Document.BatchFileName.empty())
        return;
    StoreSpeed();
    StoreFormLayout();
    {
        WaitCursor wait;
        ME::WriteBatchFile();
    }
    FModify = false;
    // The file type's default verb: with the suite's registration a second
    // Kovrin runs the file while this editor stays open. A failed start
    // shows nothing.
    Wow64::Wow64ExecuteFile(Handle(), ME::Document.BatchFileName, L"", KovrinAddWiz::WithoutTrailingBackslash(Quenby::OwnFolder()), SW_SHOWNORMAL);
}

void TKovrinConfigForm::TBExitClick()
{
    Close();
}

void TKovrinConfigForm::FormCloseQuery(bool& canClose)
{
    // A save that is declined or fails raises out of here: the window stays
    // open and the settings are left alone.
    canClose = CheckModified();
    // A settings file that cannot be written is told, but never keeps the
    // user in a window that cannot close.
    try {
        WriteSettings();
    } catch (...) {
        App().HandleException(std::current_exception());
    }
}

void TKovrinConfigForm::PPMRUClick(int index)
{
    if (index < 0 || index >= ListBoxMRU.ItemCount() || ListBoxMRU.Item(index).empty())
        return;   // an empty item is disabled: nothing to open
    // The path the user chose, taken before the save prompt: saving an
    // unnamed document under a new name puts that name at the top of the
    // history and moves every item down by one.
    const std::wstring path = ListBoxMRU.Item(index);
    if (CheckModified()) {
        // A name that the system cannot look at just now (a share that
        // dropped, a card reader without its card) is no missing file: it is
        // opened, and the open's error is shown with the document left as it
        // was.
        const NameLookup name = LookUpName(path);
        if (name.HoldsFile() || name.holds == NameHolds::Unknown) {
            OpenBatchFile(path);
        } else {
            ME::Document.BatchFileName = path;
            UpdateCaption();
            MessageDlg(Quenby::DoubleAmpersands(path) + L"が\r\n見つかりません。", MsgDlgType::Error, mbOK);
            ClearBatch();
            RefreshList();
            FModify = false;
        }
    }
    AddToMRU();
    UpdateCommands();
}

void TKovrinConfigForm::AddToMRU()
{
    const std::wstring& name = ME::Document.BatchFileName;
    if (!name.empty()) {
        int found = -1;
        for (int i = 0, count = ListBoxMRU.ItemCount(); i < count && found < 0; ++i)
            if (SamePath(ListBoxMRU.Item(i), name))
                found = i;
        if (found < 0) {
            ListBoxMRU.InsertItem(0, name);
        } else {
            std::wstring removed = ListBoxMRU.Item(found);
            ListBoxMRU.DeleteItem(found);
            // A path that no longer exists leaves the history.
            if (Quenby::FileExistsEx(removed))
                ListBoxMRU.InsertItem(0, removed);
        }
    }
    if (ListBoxMRU.ItemCount() < 10)
        while (ListBoxMRU.ItemCount() < 11)
            ListBoxMRU.AddItem(L"");
    UpdateMRUMenu();
}

void TKovrinConfigForm::UpdateMRUMenu()
{
    // Read once: each question to the list is a message.
    const int count = ListBoxMRU.ItemCount();
    for (int i = 0; i < 10; ++i) {
        MenuItem* item = MPPMRU[static_cast<size_t>(i)];
        if (!item)
            item = &PPMRU[static_cast<size_t>(i)];
        std::wstring path = i < count ? ListBoxMRU.Item(i) : std::wstring();
        item->SetCaption(L"&" + std::to_wstring(i) + L" " + Quenby::DoubleAmpersands(path));
        item->SetEnabled(!path.empty());
    }
}

void TKovrinConfigForm::ApplicationEventsException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e))
        return;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    MessageDlg(Quenby::DoubleAmpersands(ExceptionMessage(e)), MsgDlgType::Error, mbOK);
}

} // namespace KovrinConfig
