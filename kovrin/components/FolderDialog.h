// The folder dialog component: the shell's folder-browse dialog, with a
// folder selected when it opens (Root) and the chosen folder after Execute.
#pragma once

#include "classlib/Control.h"

#include <string>

namespace FolderDialog {

class TFolderDlg {
public:
    // `owner`: the form whose window owns the dialog (none: no owner).
    explicit TFolderDlg(classlib::Control* owner = nullptr) : owner_(owner) {}

    std::wstring Title;        // text above the folder tree
    std::wstring Root;         // folder selected when the dialog opens; empty: none
    std::wstring FolderName;   // the chosen folder after Execute; empty after a cancel

    // Shows the dialog modally; true when the user chose a file-system folder.
    bool Execute();

private:
    classlib::Control* owner_;
};

} // namespace FolderDialog
