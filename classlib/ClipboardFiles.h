// A file list on the system clipboard (CF_HDROP), as a copy in Explorer puts
// it there. Any program can put a block of any content under that format, so
// the block is read only within its own size and taken only when it is well
// formed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace classlib {

// The names of a file-list block of `size` bytes: a DROPFILES header whose
// pFiles offset lies past the header and within the block, then the names,
// each ending with a NUL character (UTF-16 when fWide is set, else the ANSI
// code page), then one more NUL. Nothing when any of it reaches beyond the
// block.
std::optional<std::vector<std::wstring>> ParseFileList(const void* block, std::size_t size);

// The last file of the clipboard's file list; nothing when there is no list,
// an empty one or a malformed one, or the clipboard cannot be opened.
std::optional<std::wstring> LastClipboardFile(HWND owner);

} // namespace classlib
