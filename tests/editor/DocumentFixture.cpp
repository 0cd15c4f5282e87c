/*
 * Helpers for the editor document tests. Two answerers each run a background thread, started in
 * the constructor and stopped and joined in the destructor: one answers the process's file dialogs
 * and the other its message boxes, in the order given. Other helpers build a drop handle, write
 * and read batch files of probe entries, and drive the editor form. The fixture replaces the
 * form's add wizard with a stub that records each call and returns scripted results.
 */
#include "DocumentFixture.h"

#include "classlib/ModalResult.h"
#include "kovrin/editor/EntryBuffer.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>

namespace editortest {

namespace {

struct DialogSearch {
    DWORD pid;
    HWND found;
};

// A visible file dialog of the process: a dialog box with the name field.
BOOL CALLBACK FindFileDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<DialogSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    if (pid == search->pid && IsWindowVisible(window) && std::wstring(cls) == L"#32770" &&
        (GetDlgItem(window, 0x47C) || GetDlgItem(window, 0x480))) {
        search->found = window;
        // Returning FALSE ends EnumWindows at the first match, so found holds one dialog or stays
        // null.
        return FALSE;
    }
    return TRUE;
}

} // namespace

// Run starts on its thread at once and reads answers_, so answers_ has to be filled by then.
FileDialogAnswerer::FileDialogAnswerer(std::vector<std::wstring> answers)
    : answers_(std::move(answers)), thread_([this] { Run(); })
{
}

FileDialogAnswerer::~FileDialogAnswerer()
{
    // The thread sees stop_ at its next loop check; joining before reading stuck_ makes the count
    // final.
    stop_ = true;
    thread_.join();
    EXPECT_EQ(stuck_, 0u) << "a file dialog stayed open after its answer and was cancelled";
}

std::vector<std::wstring> FileDialogAnswerer::Folders() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return folders_;
}

// Polls every 20 ms and answers at most answers_.size() dialogs. A handle already answered is
// skipped, so a dialog that stays open is not answered twice.
void FileDialogAnswerer::Run()
{
    std::vector<HWND> answered;
    while (!stop_ && count_ < answers_.size()) {
        DialogSearch search{GetCurrentProcessId(), nullptr};
        EnumWindows(FindFileDialog, reinterpret_cast<LPARAM>(&search));
        HWND box = search.found;
        if (!box || std::find(answered.begin(), answered.end(), box) != answered.end()) {
            test::PumpFor(20);
            continue;
        }
        answered.push_back(box);
        wchar_t folder[MAX_PATH + 1] = {};
        // Records the folder the dialog showed before the answer can change it; the zeroed buffer
        // of MAX_PATH+1 keeps the text terminated.
        SendMessageW(box, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            folders_.push_back(folder);
        }
        const std::wstring answer = answers_[count_];
        ++count_;
        // A dialog the answer did not close counts as stuck and is reported by the destructor.
        if (!test::AnswerFileDialogWith(box, answer))
            ++stuck_;
    }
}

BoxesInTurn::BoxesInTurn(std::wstring caption, std::vector<int> buttons)
    : caption_(std::move(caption)), buttons_(std::move(buttons)), thread_([this] { Run(); })
{
}

BoxesInTurn::~BoxesInTurn()
{
    stop_ = true;
    thread_.join();
}

std::vector<std::wstring> BoxesInTurn::Texts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

void BoxesInTurn::Run()
{
    std::vector<HWND> answered;
    size_t next = 0;
    while (!stop_) {
        HWND box = test::WaitForWindow(L"#32770", caption_, GetCurrentProcessId(), 20);
        if (!box || std::find(answered.begin(), answered.end(), box) != answered.end()) {
            // Handles of closed boxes are dropped, so a later box that gets the same handle is
            // still answered.
            std::erase_if(answered, [](HWND h) { return !IsWindow(h); });
            continue;
        }
        answered.push_back(box);
        // Read before taking the lock: reading sends the box's thread a
        // message, and that thread may be waiting for the lock in Texts().
        std::wstring text = test::MessageBoxText(box);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            texts_.push_back(std::move(text));
        }
        if (next < buttons_.size()) {
            // Each scripted button is used once, in order. With {IDYES, IDNO}, the first box gets
            // Yes, the second No, and a third falls through to the fallback below.
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(buttons_[next++], BN_CLICKED), 0);
            continue;
        }
        // A box nobody expected: recorded, and closed with whatever button
        // it has, so the test fails on the count instead of hanging.
        for (int button : {IDCANCEL, IDNO, IDOK})
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
}

// The names follow the DROPFILES header as wide strings, each ending in NUL, with one more NUL at
// the end. For {L"a.txt", L"b"}: 1 + 6 + 2 = 9 characters. GHND zero-fills the memory, so the
// terminators are already in place.
HDROP MakeDrop(const std::vector<std::wstring>& files)
{
    // A list ends with an empty name: an empty list is two NULs.
    size_t chars = files.empty() ? 2 : 1;
    for (const auto& f : files)
        chars += f.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{40, 120};
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
    for (const auto& f : files) {
        std::copy(f.begin(), f.end(), names);
        names += f.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

std::wstring WriteBatch(const std::wstring& path, const std::vector<std::wstring>& titles)
{
    ME::BatchDocument doc;
    doc.BatchFileName = path;
    for (const std::wstring& t : titles)
        doc.Entry(++doc.EntryCount) = ProbeEntry(t);
    ME::WriteBatchFile(doc);
    return path;
}

std::vector<std::wstring> TitlesIn(const std::wstring& path)
{
    ME::BatchDocument doc;
    doc.BatchFileName = path;
    ME::LoadBatchFile(doc, {});
    std::vector<std::wstring> titles;
    for (int n = 1; n <= doc.EntryCount; ++n)
        titles.push_back(doc.Entry(n).Title);
    return titles;
}

void EditorDocument::SetUp()
{
    EditorForm::SetUp();
    ME::LastDir.clear();
}

void EditorDocument::ShowUnnamed(const std::vector<std::wstring>& titles)
{
    std::vector<ME::BatchEntry> entries;
    for (const std::wstring& t : titles)
        entries.push_back(ProbeEntry(t));
    Show(entries);
    ME::LastDir.clear();
    dialogResults.clear();
    dialogSaw.clear();
    dialogAbort.clear();
    // Call i records its showAbort flag and the entry buffer, then returns dialogResults[i], or
    // mrCancel once the script runs out. With {mrOk}, the first call gets mrOk and the second
    // mrCancel.
    form->RunAddWizard = [this](bool showAbort) {
        dialogAbort.push_back(showAbort);
        dialogSaw.push_back(KovrinAddWiz::EntryBuffer);
        size_t i = dialogSaw.size() - 1;
        return i < dialogResults.size() ? dialogResults[i] : classlib::mrCancel;
    };
}

void EditorDocument::OpenNamed(const std::wstring& path)
{
    ShowUnnamed({});
    form->OpenBatchFile(path);
    form->UpdateCommands();
    // Lets messages posted while opening run before the test checks the form.
    test::PumpPending();
}

void EditorDocument::OpenNext(const std::wstring& path)
{
    // With no visible form this falls back to OpenNamed. Otherwise it keeps the open form and its
    // stub and clears only the records.
    if (!form || !IsWindowVisible(form->Handle())) {
        OpenNamed(path);
        return;
    }
    ME::LastDir.clear();
    dialogResults.clear();
    dialogSaw.clear();
    dialogAbort.clear();
    form->OpenBatchFile(path);
    form->UpdateCommands();
    test::PumpPending();
}

void EditorDocument::ChangeSomething()
{
    ASSERT_GT(form->ExeList.Count(), 0);
    form->ExeList.SetChecked(0, false);
    ASSERT_TRUE(form->FModify) << "clearing a row's box marks the document changed";
}

void EditorDocument::CtrlKey(WORD key)
{
    form->ExeList.SetFocus();
    // The key goes to the focused window, so the list must hold focus first.
    ASSERT_EQ(GetFocus(), form->ExeList.Handle());
    CtrlHeld held;
    KeyToFocus(key);
}

void EditorDocument::Choose(classlib::MenuItem& item)
{
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(item.CommandId(), 0), 0);
}

void EditorDocument::Press(classlib::ToolButton& button)
{
    HWND bar = form->ToolBar.Handle();
    // Sent to the bar's parent with the bar as lParam, as a toolbar click reports itself.
    SendMessageW(GetParent(bar), WM_COMMAND, MAKEWPARAM(button.CommandId(), BN_CLICKED), reinterpret_cast<LPARAM>(bar));
}

std::vector<std::wstring> EditorDocument::DocTitles() const
{
    std::vector<std::wstring> titles;
    for (int n = 1; n <= ME::Document.EntryCount; ++n)
        titles.push_back(ME::Document.Entry(n).Title);
    return titles;
}

} // namespace editortest
