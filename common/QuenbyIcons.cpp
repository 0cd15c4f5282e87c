#include "common/QuenbyIcons.h"

#include "classlib/Handles.h"
#include "common/QuenbyFiles.h"

#include <windows.h>

#include <algorithm>

namespace Quenby {

namespace {

constexpr std::size_t HeaderBytes = 6;    // reserved, type, count
constexpr std::size_t EntryBytes = 16;    // one directory entry

WORD Word(const std::string& s, std::size_t at)
{
    return static_cast<WORD>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

DWORD DoubleWord(const std::string& s, std::size_t at)
{
    return static_cast<DWORD>(Word(s, at)) | static_cast<DWORD>(Word(s, at + 2)) << 16;
}

// Names whose files are read as icon sources by the icon calls: such a file
// whose content is neither an icon directory nor a module holds no usable icon.
bool NamedAsIconSource(const std::wstring& path)
{
    static const wchar_t* const extensions[] = {L".ico", L".cur", L".exe", L".dll", L".icl", L".cpl", L".scr", L".ocx"};
    const std::wstring ext = LowerExtension(path);
    return std::any_of(std::begin(extensions), std::end(extensions), [&](const wchar_t* e) { return ext == e; });
}

// Up to `count` bytes from the start of an open file.
std::string ReadHead(HANDLE file, std::size_t count)
{
    std::string bytes(count, '\0');
    DWORD read = 0;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(file, bytes.data(), static_cast<DWORD>(count), &read, nullptr))
        return {};
    bytes.resize(read);
    return bytes;
}

// Loading as data maps the module as the loader does and checks its headers,
// which the icon calls' own module reader does not.
bool LoadsAsData(const std::wstring& path)
{
    const classlib::LoadedModule module(path, LOAD_LIBRARY_AS_DATAFILE);
    return module.Module() != nullptr;
}

} // namespace

bool IconDirectoryFits(const std::string& Head, std::uint64_t FileSize)
{
    if (Head.size() < HeaderBytes || Word(Head, 0) != 0)
        return false;
    const WORD type = Word(Head, 2);
    const std::size_t count = Word(Head, 4);
    if ((type != 1 && type != 2) || count == 0)
        return false;
    const std::size_t directoryEnd = HeaderBytes + count * EntryBytes;
    if (Head.size() < directoryEnd || FileSize < directoryEnd)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = HeaderBytes + i * EntryBytes;
        const std::uint64_t bytes = DoubleWord(Head, entry + 8);
        const std::uint64_t offset = DoubleWord(Head, entry + 12);
        if (bytes == 0 || offset < directoryEnd || offset + bytes > FileSize)
            return false;
    }
    return true;
}

std::wstring IconCallPath(const std::wstring& FileName)
{
    if (FileName.size() < MAX_PATH)
        return FileName;
    // Long paths take the prefix that lifts the length limit; the short form
    // is handed back without it.
    const std::wstring prefix = L"\\\\?\\";
    const bool prefixed = FileName.compare(0, prefix.size(), prefix) == 0;
    std::wstring shortForm = ShortPathName(prefixed ? FileName : prefix + FileName);
    if (shortForm.compare(0, prefix.size(), prefix) == 0)
        shortForm.erase(0, prefix.size());
    return shortForm.size() < MAX_PATH ? shortForm : std::wstring();
}

IconSource ExamineIconSource(const std::wstring& FileName)
{
    if (!FileExistsEx(FileName))
        return IconSource::Missing;
    const std::wstring path = IconCallPath(FileName);
    if (path.empty())
        return IconSource::Missing;
    const classlib::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.Valid() || !GetFileSizeEx(file.Get(), &size))
        return IconSource::Unusable;
    const std::string head = ReadHead(file.Get(), HeaderBytes);
    if (head.size() >= 2 && head[0] == 'M' && head[1] == 'Z')
        return LoadsAsData(path) ? IconSource::Usable : IconSource::Unusable;
    // The icon calls take any other file whose third and fourth bytes read 1
    // or 2 for an icon or cursor directory, whatever its name.
    if (head.size() >= 4 && (Word(head, 2) == 1 || Word(head, 2) == 2)) {
        const std::size_t count = head.size() >= HeaderBytes ? Word(head, 4) : 0;
        const std::string directory = ReadHead(file.Get(), HeaderBytes + count * EntryBytes);
        return IconDirectoryFits(directory, static_cast<std::uint64_t>(size.QuadPart)) ? IconSource::Usable
                                                                                       : IconSource::Unusable;
    }
    return NamedAsIconSource(path) ? IconSource::Unusable : IconSource::Usable;
}

} // namespace Quenby
