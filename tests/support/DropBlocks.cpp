/*
 * Builds the raw bytes of shell file-list blocks: a DROPFILES header followed by payload bytes
 * with no end mark added, optionally placed in global memory that is then shrunk so the bytes
 * meant to lie past the block stay behind it. DropsOfNoFile combines both, pairing each block that
 * holds no complete list with a name, in the list's own width, waiting past its end.
 */
#include "support/DropBlocks.h"

#include <algorithm>

namespace test {

std::string WideBytes(const std::wstring& text)
{
    // Copies the code units' storage byte for byte, so every NUL the wstring holds is kept.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

std::string DropBlock(DWORD pFiles, bool wide, const std::string& payload)
{
    DROPFILES header{};
    header.pFiles = pFiles;
    header.pt = POINT{40, 120};
    header.fWide = wide;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + payload;
}

HDROP DropWithBytesPastItsEnd(const std::string& block, const std::string& pastTheEnd)
{
    // Room for the block, the bytes meant past it and 64 spare, zeroed; both texts are written
    // before the shrink to the block's size.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size() + pastTheEnd.size() + 64);
    if (!memory)
        return nullptr;
    auto* bytes = static_cast<char*>(GlobalLock(memory));
    std::copy(block.begin(), block.end(), bytes);
    std::copy(pastTheEnd.begin(), pastTheEnd.end(), bytes + block.size());
    GlobalUnlock(memory);
    HGLOBAL shrunk = GlobalReAlloc(memory, block.size(), GMEM_MOVEABLE);
    if (!shrunk) {
        GlobalFree(memory);
        return nullptr;
    }
    // Unless the size is exactly the block's, a reader's bound would not end where the block does,
    // so the case is given up.
    if (GlobalSize(shrunk) != block.size()) {
        GlobalFree(shrunk);
        return nullptr;
    }
    return static_cast<HDROP>(shrunk);
}

std::vector<DropOfNoFile> DropsOfNoFile()
{
    // Offsets are relative to this: pFiles equal to the header size puts the names right after it,
    // while header + 4 and header + 8 aim at and beyond the end of a 4-byte payload.
    const DWORD header = sizeof(DROPFILES);
    // The explicit lengths keep embedded NULs: 22 characters of name plus the two NULs that end a
    // list give 24.
    const std::string widePast = WideBytes(std::wstring(L"C:\\past\\the-end.kovrin\0\0", 24));
    const std::string ansiPast = std::string("C:\\past\\the-end.kovrin\0\0", 24);
    const std::string name = WideBytes(std::wstring(L"C:\\a.txt\0", 9));
    // The last case keeps only the first 12 of DROPFILES' 20 bytes, pFiles and pt, so fNC and
    // fWide are missing.
    return {
        {"a single UTF-16 NUL, the block ending there", DropBlock(header, true, WideBytes(std::wstring(1, L'\0'))),
         widePast},
        {"a single ANSI NUL, the block ending there", DropBlock(header, false, std::string(1, '\0')), ansiPast},
        {"a UTF-16 name without its NUL", DropBlock(header, true, WideBytes(L"C:\\a.txt")), widePast},
        {"a UTF-16 name without the closing NUL", DropBlock(header, true, name), widePast},
        {"an ANSI name without the closing NUL", DropBlock(header, false, std::string("C:\\a.txt\0", 9)), ansiPast},
        {"the block cut in the middle of a name", DropBlock(header, true, name + WideBytes(L"C:\\b")), widePast},
        {"the block cut inside a character", DropBlock(header, true, name + "C"), widePast},
        {"the names' offset at the block's end", DropBlock(header + 4, true, std::string(4, 'x')), widePast},
        {"the names' offset past the block's end", DropBlock(header + 8, true, std::string(4, 'x')), widePast},
        {"a header cut short", DropBlock(header, true, "").substr(0, 12), widePast},
    };
}

} // namespace test
