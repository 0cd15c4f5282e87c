/*
 * Checks for a file list before opening the clipboard, reads it with ReadFileList while the
 * clipboard is held, and returns its last name.
 */
#include "classlib/ClipboardFiles.h"

#include "classlib/ClipboardText.h"
#include "classlib/FileList.h"

namespace classlib {

std::optional<std::wstring> LastClipboardFile(HWND owner)
{
    if (!IsClipboardFormatAvailable(CF_HDROP))
        return std::nullopt;
    ClipboardScope clipboard(owner);
    if (!clipboard.Open())
        return std::nullopt;
    std::optional<std::vector<std::wstring>> names = ReadFileList(GetClipboardData(CF_HDROP));
    if (!names || names->empty())
        return std::nullopt;
    return names->back();
}

} // namespace classlib
