// The system's save-file dialog: as the open dialog, and it can ask before
// it overwrites an existing file.
#pragma once

#include "classlib/OpenDialog.h"

namespace classlib {

class SaveDialog : public FileDialog {
public:
    bool OverwritePrompt = true;
    bool Execute(HWND owner);
};

} // namespace classlib
