// File-list blocks in the shell's format (DROPFILES), well formed or not, as
// any program can post them in a drop or put them on the clipboard.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace test {

// The bytes of a text in UTF-16 LE, every NUL in it included.
std::string WideBytes(const std::wstring& text);

// A block: the DROPFILES header with the given offset and width, then the
// payload bytes as they are (no end mark added).
std::string DropBlock(DWORD pFiles, bool wide, const std::string& payload);

// A drop of `block` in global memory whose size (GlobalSize) is the block's,
// with `pastTheEnd` in the memory that follows: the block is made with both
// and then shrunk, and the heap keeps at least the first bytes of what it
// cut off where they were. A reader that goes past the block's end finds a
// name there. nullptr when the system gives the block another size.
HDROP DropWithBytesPastItsEnd(const std::string& block, const std::string& pastTheEnd);

// A drop whose block holds no list that ends inside it, or an empty one, in
// UTF-16 or ANSI, with a file name in the memory past its end (`pastTheEnd`,
// in the list's own characters).
struct DropOfNoFile {
    const char* name;
    std::string block;
    std::string pastTheEnd;
};
std::vector<DropOfNoFile> DropsOfNoFile();

} // namespace test
