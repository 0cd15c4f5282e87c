// A list of file names in the shell's format (DROPFILES), as a drop hands it
// to a window (HDROP) and a copy in Explorer puts it on the clipboard
// (CF_HDROP). Any program can post a drop or fill the clipboard with a block
// of any content, and the system's own readers (DragQueryFileW) go on
// reading past a block's end when its list does not end inside it; so every
// list is read here, only within its own block, and taken only when it is
// well formed.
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

// The names of the file-list block in global memory (a drop's HDROP, the
// clipboard's CF_HDROP data), read within the size the system gives for the
// block (GlobalSize); nothing as ParseFileList says, or when the memory
// cannot be locked.
std::optional<std::vector<std::wstring>> ReadFileList(HGLOBAL memory);

} // namespace classlib
