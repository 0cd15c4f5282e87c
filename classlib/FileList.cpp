#include "classlib/FileList.h"

#include <shlobj.h>

#include <cstring>

namespace classlib {

namespace {

// One name of the list from `offset` on, read within `size` bytes: its text,
// and the offset after its closing NUL. Nothing when the NUL lies beyond.
struct Name {
    std::wstring text;
    std::size_t next = 0;
};

std::optional<Name> ReadWideName(const unsigned char* bytes, std::size_t size, std::size_t offset)
{
    std::wstring text;
    for (std::size_t at = offset; size - at >= sizeof(wchar_t); at += sizeof(wchar_t)) {
        wchar_t c;
        std::memcpy(&c, bytes + at, sizeof c);   // the offset need not be aligned
        if (c == L'\0')
            return Name{std::move(text), at + sizeof(wchar_t)};
        text += c;
    }
    return std::nullopt;
}

std::optional<Name> ReadAnsiName(const unsigned char* bytes, std::size_t size, std::size_t offset)
{
    const auto* start = reinterpret_cast<const char*>(bytes + offset);
    const void* end = std::memchr(start, '\0', size - offset);
    if (!end)
        return std::nullopt;
    const int length = static_cast<int>(static_cast<const char*>(end) - start);
    std::wstring text;
    if (length > 0) {
        const int units = MultiByteToWideChar(CP_ACP, 0, start, length, nullptr, 0);
        text.resize(static_cast<std::size_t>(units));
        MultiByteToWideChar(CP_ACP, 0, start, length, text.data(), units);
    }
    return Name{std::move(text), offset + static_cast<std::size_t>(length) + 1};
}

// Global memory, locked for as long as it is read.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL memory) : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
    ~LockedBlock()
    {
        if (data_)
            GlobalUnlock(memory_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    const void* Data() const { return data_; }
    std::size_t Size() const { return data_ ? GlobalSize(memory_) : 0; }

private:
    HGLOBAL memory_;
    void* data_;
};

} // namespace

std::optional<std::vector<std::wstring>> ParseFileList(const void* block, std::size_t size)
{
    if (!block || size < sizeof(DROPFILES))
        return std::nullopt;
    DROPFILES header;
    std::memcpy(&header, block, sizeof header);
    if (header.pFiles < sizeof(DROPFILES) || header.pFiles >= size)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(block);
    std::vector<std::wstring> names;
    std::size_t offset = header.pFiles;
    for (;;) {
        std::optional<Name> name =
            header.fWide ? ReadWideName(bytes, size, offset) : ReadAnsiName(bytes, size, offset);
        if (!name)
            return std::nullopt;
        if (name->text.empty())
            return names;   // the closing NUL
        names.push_back(std::move(name->text));
        offset = name->next;
        if (offset >= size)
            return std::nullopt;   // no room left for the closing NUL
    }
}

std::optional<std::vector<std::wstring>> ReadFileList(HGLOBAL memory)
{
    const LockedBlock block(memory);
    return ParseFileList(block.Data(), block.Size());
}

} // namespace classlib
