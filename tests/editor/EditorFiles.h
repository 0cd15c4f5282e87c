// Shared by the editor's tests: documents with entries whose programs exist
// (the probe) or are missing, and the editor window in this process with its
// settings and application data in a temporary folder.
#pragma once

#include "kovrin/document/ME.h"
#include "kovrin/editor/KovrinConfig.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace editortest {

// An entry whose program exists (the probe), with every field set apart from
// the defaults so that a field lost on the way shows.
ME::BatchEntry ProbeEntry(const std::wstring& title);
// An entry whose program file does not exist.
ME::BatchEntry MissingEntry(const std::wstring& title, const std::wstring& folder);

class EditorForm : public testing::Test {
protected:
    test::TempDir temp;
    std::unique_ptr<KovrinConfig::TKovrinConfigForm> form;

    void SetUp() override;
    void TearDown() override;
    // The document becomes the given entries (unnamed), and the window shows it.
    void Show(const std::vector<ME::BatchEntry>& entries, const ME::RunOptions& run = {});
    // The same in the window that is already open (made first when there is
    // none), unchanged, as when the user goes from one document to the next:
    // a table of cases about what a document shows needs one window only.
    void ShowNext(const std::vector<ME::BatchEntry>& entries, const ME::RunOptions& run = {});
    // Rows as the list shows them: their titles.
    std::vector<std::wstring> RowTitles() const;
};

} // namespace editortest

namespace editortest {

// Holds Ctrl down in this thread's key state while it lives.
class CtrlHeld {
public:
    CtrlHeld();
    ~CtrlHeld();
    CtrlHeld(const CtrlHeld&) = delete;
    CtrlHeld& operator=(const CtrlHeld&) = delete;

private:
    BYTE saved_[256];
};

// A key pressed and released in the window that has the focus.
void KeyToFocus(WORD key);

// Selects row r of a list view as a click does, by the list's own message.
void SelectRowOf(HWND list, int r);

} // namespace editortest
