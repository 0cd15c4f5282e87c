/*
 * Passes OFN_OVERWRITEPROMPT to the shared Run only while OverwritePrompt is set.
 */
#include "classlib/SaveDialog.h"

#include <commdlg.h>

namespace classlib {

bool SaveDialog::Execute(HWND owner)
{
    return Run(owner, true, OverwritePrompt ? OFN_OVERWRITEPROMPT : 0);
}

} // namespace classlib
