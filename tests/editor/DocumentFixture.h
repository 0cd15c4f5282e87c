// Shared by the tests of the editor's document commands: the editor window in
// this process with a named document on disk, answers to the open and save
// dialogs, the entry dialog's stand-in, drops as the shell hands them over
// and a file that another program holds locked.
#pragma once

#include "EditorFiles.h"

#include "kovrin/editor/EntryBuffer.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace editortest {

// Answers the file dialogs of this process from a background thread, in
// order: each answer is a path typed into the name field and confirmed, or
// empty for Cancel. Records the folder each dialog opened in.
class FileDialogAnswerer {
public:
    explicit FileDialogAnswerer(std::vector<std::wstring> answers);
    ~FileDialogAnswerer();
    FileDialogAnswerer(const FileDialogAnswerer&) = delete;
    FileDialogAnswerer& operator=(const FileDialogAnswerer&) = delete;
    size_t Count() const { return count_; }
    std::vector<std::wstring> Folders() const;

private:
    void Run();
    std::vector<std::wstring> answers_;
    std::atomic<size_t> count_{0};
    std::atomic<size_t> stuck_{0};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::wstring> folders_;
    std::thread thread_;
};

// Answers the message boxes of one caption in turn with the given buttons
// (the first box with the first button, and so on), from a background thread.
// Boxes beyond the list are recorded and closed.
class BoxesInTurn {
public:
    BoxesInTurn(std::wstring caption, std::vector<int> buttons);
    ~BoxesInTurn();
    BoxesInTurn(const BoxesInTurn&) = delete;
    BoxesInTurn& operator=(const BoxesInTurn&) = delete;
    std::vector<std::wstring> Texts() const;

private:
    void Run();
    std::wstring caption_;
    std::vector<int> buttons_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

// A drop of files as the shell hands it to a window (a DROPFILES block).
HDROP MakeDrop(const std::vector<std::wstring>& files);

// Another program that holds a file open without sharing it, until the end
// of the object.
using LockedFile = test::HeldFile;

// A batch file on disk with the given entries (probe entries by title).
std::wstring WriteBatch(const std::wstring& path, const std::vector<std::wstring>& titles);
// The titles of the entries a batch file holds, as the editor loads them.
std::vector<std::wstring> TitlesIn(const std::wstring& path);

class EditorDocument : public EditorForm {
protected:
    // The entry dialog's stand-in: answers these results in turn (then
    // Cancel) and records what each showing saw.
    std::vector<int> dialogResults;
    std::vector<KovrinAddWiz::EntryFields> dialogSaw;
    std::vector<bool> dialogAbort;

    void SetUp() override;
    // The editor window with the document of the file (opened as the open
    // command does), or an unnamed document with the titles' entries.
    void OpenNamed(const std::wstring& path);
    // The same in the window that is still open from the case before, as the
    // open command does it there (a new window when it was closed).
    void OpenNext(const std::wstring& path);
    void ShowUnnamed(const std::vector<std::wstring>& titles);
    // A change the user makes: the first row's box is cleared.
    void ChangeSomething();
    // The user presses Ctrl+key in the list (which has the focus).
    void CtrlKey(WORD key);
    // A menu item chosen as the menu does it: WM_COMMAND with its id.
    void Choose(classlib::MenuItem& item);
    // A tool button pressed: the bar's WM_COMMAND to its parent.
    void Press(classlib::ToolButton& button);
    std::vector<std::wstring> DocTitles() const;
};

} // namespace editortest
