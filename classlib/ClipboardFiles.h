// A file list on the system clipboard (CF_HDROP), as a copy in Explorer puts
// it there, read as classlib/FileList reads every such list.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace classlib {

// The last file of the clipboard's file list; nothing when there is no list,
// an empty one or a malformed one, or the clipboard cannot be opened.
std::optional<std::wstring> LastClipboardFile(HWND owner);

} // namespace classlib
