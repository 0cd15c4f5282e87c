#include "common/QuenbyIcons.h"

#include "classlib/Handles.h"
#include "classlib/ResourceBytes.h"
#include "common/QuenbyFiles.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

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

// Up to `count` bytes of an open file from `offset` on.
std::string ReadAt(HANDLE file, std::uint64_t offset, std::size_t count)
{
    std::string bytes(count, '\0');
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
        !ReadFile(file, bytes.data(), static_cast<DWORD>(count), &read, nullptr))
        return {};
    bytes.resize(read);
    return bytes;
}

std::string ReadHead(HANDLE file, std::size_t count)
{
    return ReadAt(file, 0, count);
}

// Each image named by an icon directory that fits the file: read from its
// entry's offset, judged against its entry's size.
bool ImagesFit(HANDLE file, const std::string& directory)
{
    const std::size_t count = Word(directory, 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = HeaderBytes + i * EntryBytes;
        const std::uint64_t bytes = DoubleWord(directory, entry + 8);
        const std::uint64_t offset = DoubleWord(directory, entry + 12);
        const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, IconImageHeadBytes));
        if (!IconImageFits(ReadAt(file, offset, head), bytes))
            return false;
    }
    return true;
}

// Each icon image among a module's resources, as the icon calls would read it.
BOOL CALLBACK CheckIconResource(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param)
{
    bool& fit = *reinterpret_cast<bool*>(param);
    const std::string_view bytes = classlib::ResourceBytes(module, name, type);
    if (bytes.empty()) {
        fit = false;
        return FALSE;
    }
    fit = IconImageFits(std::string(bytes.substr(0, IconImageHeadBytes)), bytes.size());
    return fit ? TRUE : FALSE;
}

// Loading as data maps the module as the loader does and checks its headers,
// which the icon calls' own module reader does not; its icon images are then
// judged as an icon file's are.
bool LoadsAsData(const std::wstring& path)
{
    const classlib::LoadedModule module(path, LOAD_LIBRARY_AS_DATAFILE);
    if (module.Module() == nullptr)
        return false;
    bool fit = true;
    // A module without icons ends the enumeration with an error and stays
    // sound: it just has none.
    EnumResourceNamesW(module.Module(), RT_ICON, CheckIconResource, reinterpret_cast<LONG_PTR>(&fit));
    return fit;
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

namespace {

constexpr std::uint64_t MaxSide = 1024;   // pixels; the largest icons drawn are 256
constexpr std::size_t PngHeadBytes = 8 + 8 + 13 + 4;   // signature, IHDR's length, type, data, check sum

DWORD BigEndian(const std::string& s, std::size_t at)
{
    DWORD value = 0;
    for (std::size_t k = 0; k < 4; ++k)
        value = value << 8 | static_cast<unsigned char>(s[at + k]);
    return value;
}

bool PngImageFits(const std::string& head, std::uint64_t bytes)
{
    if (bytes < PngHeadBytes || head.size() < PngHeadBytes)
        return false;
    if (BigEndian(head, 8) != 13 || head.compare(12, 4, "IHDR") != 0)
        return false;
    const DWORD width = BigEndian(head, 16), height = BigEndian(head, 20);
    return width >= 1 && width <= MaxSide && height >= 1 && height <= MaxSide;
}

// Bytes of `rows` rows of `width` pixels at `bits` a pixel, each row padded to
// a multiple of four bytes.
std::uint64_t RowsBytes(std::uint64_t width, std::uint64_t bits, std::uint64_t rows)
{
    return (width * bits + 31) / 32 * 4 * rows;
}

bool BitmapImageFits(const std::string& head, std::uint64_t bytes)
{
    constexpr std::size_t InfoHeaderBytes = 40;   // BITMAPINFOHEADER
    if (head.size() < InfoHeaderBytes)
        return false;
    const DWORD headerBytes = DoubleWord(head, 0);
    // BITMAPINFOHEADER, the two extensions with masks, BITMAPV4HEADER, BITMAPV5HEADER.
    if (headerBytes != 40 && headerBytes != 52 && headerBytes != 56 && headerBytes != 108 && headerBytes != 124)
        return false;
    const auto width = static_cast<std::int32_t>(DoubleWord(head, 4));
    const auto height = static_cast<std::int32_t>(DoubleWord(head, 8));   // the image's rows and the mask's
    const WORD planes = Word(head, 12), bits = Word(head, 14);
    const DWORD compression = DoubleWord(head, 16), coloursUsed = DoubleWord(head, 32);
    if (width < 1 || static_cast<std::uint64_t>(width) > MaxSide || height < 2 ||
        static_cast<std::uint64_t>(height) > 2 * MaxSide || planes != 1)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const bool bitFields = compression == BI_BITFIELDS;
    if (compression != BI_RGB && !(bitFields && (bits == 16 || bits == 32)))
        return false;
    std::uint64_t colours = coloursUsed;
    if (bits <= 8) {
        const std::uint64_t most = std::uint64_t{1} << bits;
        if (colours > most)
            return false;
        if (colours == 0)
            colours = most;
    } else if (colours > 256) {
        return false;
    }
    // The three colour masks follow a plain info header; the longer headers hold them.
    const std::uint64_t masks = bitFields && headerBytes == InfoHeaderBytes ? 3 * 4 : 0;
    const std::uint64_t rows = static_cast<std::uint64_t>(height) / 2;
    const std::uint64_t needed = headerBytes + masks + colours * 4 + RowsBytes(static_cast<std::uint64_t>(width), bits, rows) +
                                 RowsBytes(static_cast<std::uint64_t>(width), 1, rows);
    return needed <= bytes;
}

} // namespace

bool IconImageFits(const std::string& ImageHead, std::uint64_t EntryBytes)
{
    static const char png[] = "\x89PNG\r\n\x1a\n";
    if (ImageHead.compare(0, 8, png, 8) == 0)
        return PngImageFits(ImageHead, EntryBytes);
    return BitmapImageFits(ImageHead, EntryBytes);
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
        return IconDirectoryFits(directory, static_cast<std::uint64_t>(size.QuadPart)) && ImagesFit(file.Get(), directory)
                   ? IconSource::Usable
                   : IconSource::Unusable;
    }
    return NamedAsIconSource(path) ? IconSource::Unusable : IconSource::Usable;
}

} // namespace Quenby
