#include "common/QuenbyFiles.h"

#include "common/PathParts.h"

#include "classlib/CriticalErrors.h"
#include "classlib/Handles.h"

#include <windows.h>
#include <shellapi.h>
#include <winver.h>

#include <memory>

namespace Quenby {

namespace {

using classlib::CriticalErrorsSilenced;

bool HasFolderPart(const std::wstring& path)
{
    return path.find_first_of(L"\\:") != std::wstring::npos;
}

DWORD Attributes(const std::wstring& path)
{
    return FitsSystemPath(path) ? GetFileAttributesW(path.c_str()) : INVALID_FILE_ATTRIBUTES;
}

std::wstring AbsolutePath(const std::wstring& path)
{
    if (path.empty())
        return path;
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring buffer(needed, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), needed, buffer.data(), nullptr);
    if (written == 0 || written >= needed)
        return path;
    buffer.resize(written);
    return buffer;
}

std::wstring WindowsFolder()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    return (n == 0 || n > MAX_PATH) ? std::wstring() : std::wstring(buffer, n);
}

constexpr size_t VersionKeyWidth = 16;

// The start of a version line: the key left-aligned in 16 characters (as
// "%-16s" would give it), then the full-width colon.
std::wstring VersionLineStart(const std::wstring& key)
{
    std::wstring start = key;
    if (start.size() < VersionKeyWidth)
        start.resize(VersionKeyWidth, L' ');
    return start + L'\uFF1A';
}

std::wstring Hex4(WORD value)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text(4, L'0');
    for (int i = 3; i >= 0; --i, value = static_cast<WORD>(value >> 4))
        text[static_cast<size_t>(i)] = digits[value & 0xF];
    return text;
}

// The value part of the version line whose key is `key`; empty when the list
// has no such line.
std::wstring VersionValue(const std::vector<std::wstring>& lines, const std::wstring& key)
{
    const std::wstring prefix = VersionLineStart(key);
    for (const auto& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return L"";
}

} // namespace

wchar_t UpperCase(wchar_t C)
{
    return (C >= L'a' && C <= L'z') ? static_cast<wchar_t>(C - L'a' + L'A') : C;
}

std::wstring UpperCase(std::wstring S)
{
    for (wchar_t& c : S)
        c = UpperCase(c);
    return S;
}

bool IsDriveReady(wchar_t C)
{
    C = UpperCase(C);
    if (C < L'A' || C > L'Z')
        return C == L'\\';
    const wchar_t root[] = {C, L':', L'\\', L'\0'};
    CriticalErrorsSilenced silenced;
    ULARGE_INTEGER total{};
    return GetDiskFreeSpaceExW(root, nullptr, &total, nullptr) != 0;
}

bool IsPathDriveReady(const std::wstring& Path)
{
    return !Path.empty() && IsDriveReady(Path[0]);
}

bool DirectoryExistsEx(const std::wstring& Path)
{
    if (!IsPathDriveReady(Path))
        return false;
    const DWORD a = Attributes(Path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExistsEx(const std::wstring& Path)
{
    if (!IsPathDriveReady(Path))
        return false;
    const DWORD a = Attributes(Path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int LastPos(const std::wstring& Sub, const std::wstring& S)
{
    if (Sub.size() != 1)
        return 0;
    const auto pos = S.rfind(Sub[0]);
    return pos == std::wstring::npos ? 0 : static_cast<int>(pos) + 1;
}

std::wstring StripFileExt(const std::wstring& Path)
{
    std::wstring name = FileNamePart(Path);
    const int dot = LastPos(L".", name);
    if (dot != 0)
        name.resize(static_cast<size_t>(dot) - 1);
    return name;
}

std::wstring LowerExtension(const std::wstring& Path)
{
    const size_t dot = Path.find_last_of(L".\\/:");
    if (dot == std::wstring::npos || Path[dot] != L'.')
        return L"";
    std::wstring ext = Path.substr(dot);
    for (wchar_t& c : ext)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return ext;
}

std::wstring ExtractFileTitle(const std::wstring& Path)
{
    return StripFileExt(FileNamePart(Path));
}

std::wstring CutTitle(const std::wstring& Title, std::size_t MaxLength)
{
    if (Title.size() <= MaxLength)
        return Title;
    std::size_t length = MaxLength;
    if (length > 0 && IS_HIGH_SURROGATE(Title[length - 1]) && IS_LOW_SURROGATE(Title[length]))
        --length;
    return Title.substr(0, length);
}

std::wstring ExpandLongPathName(const std::wstring& Path)
{
    std::vector<std::wstring> components;
    std::wstring s = AbsolutePath(Path);
    // Walk from the last component to the first; the drive ("C:") or the
    // server part ("\\server") before the first "\" stays as written.
    for (auto slash = s.rfind(L'\\'); slash != std::wstring::npos && slash >= 2; slash = s.rfind(L'\\')) {
        // Only the text after the last "\" is this component: a ":" in it
        // (a stream name) belongs to the name and must not be lost.
        std::wstring component = s.substr(slash + 1);
        // An empty component (the trailing "\" of a folder) names no entry,
        // and neither does a prefix longer than the system looks up; asking
        // for each of thousands of them would cost far more than the text.
        if (!component.empty() && s.size() < MAX_PATH) {
            WIN32_FIND_DATAW found{};
            classlib::FindHandle search(FindFirstFileW(s.c_str(), &found));
            if (search.Found())
                component = found.cFileName;
        }
        components.push_back(std::move(component));
        s.resize(slash);
    }
    // Joined once: adding each component in front of the rest would copy
    // the rest again for every one of them.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        (s += L'\\') += *it;
    return s;
}

namespace {

unsigned long SystemShortPathName(const wchar_t* LongPath, wchar_t* Buffer, unsigned long Size)
{
    return GetShortPathNameW(LongPath, Buffer, Size);
}

} // namespace

ShortPathLookup ShortPathNameOf = SystemShortPathName;

std::wstring ShortPathName(const std::wstring& Path)
{
    const DWORD needed = ShortPathNameOf(Path.c_str(), nullptr, 0);
    if (needed == 0)
        return L"";
    std::wstring buffer(needed, L'\0');
    const DWORD written = ShortPathNameOf(Path.c_str(), buffer.data(), needed);
    // 0 is failure; a length not below the buffer means the form grew between
    // the calls and was not written.
    if (written == 0 || written >= needed)
        return L"";
    buffer.resize(written);
    return buffer;
}

std::wstring ToggleShortPath(const std::wstring& Path)
{
    if (!FileExistsEx(Path))
        return Path;
    const std::wstring longForm = ExpandLongPathName(Path);
    return Path == longForm ? ShortPathName(longForm) : longForm;
}

std::wstring TrimAtNull(const std::wstring& S)
{
    return S.substr(0, S.find(L'\0'));
}

std::wstring DoubleAmpersands(const std::wstring& S)
{
    if (S.find(L'&') == std::wstring::npos)
        return S;
    std::wstring result;
    result.reserve(S.size() * 2);
    for (wchar_t c : S) {
        result += c;
        if (c == L'&')
            result += L"&,";
    }
    return result;
}

bool FitsShellPath(const std::wstring& Path) { return Path.size() < MAX_PATH; }

bool FitsSystemPath(const std::wstring& Path) { return Path.size() <= 32767; }

std::wstring FindAssociatedExe(const std::wstring& Document)
{
    if (!FitsShellPath(Document))
        return L"";
    const std::wstring folder = OwnFolder();
    wchar_t answer[MAX_PATH + 1] = {};
    const auto code = reinterpret_cast<INT_PTR>(FindExecutableW(Document.c_str(), folder.c_str(), answer));
    if (code <= 32)
        return L"";
    std::wstring exe = TrimAtNull(std::wstring(answer, MAX_PATH + 1));
    if (exe.empty())
        return L"";
    if (!HasFolderPart(exe))
        exe = WindowsFolder() + L"\\" + exe;
    return FileExistsEx(exe) ? exe : L"";
}

bool GetVersionInfoList(const std::wstring& FileName, std::vector<std::wstring>& Lines)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(FileName.c_str(), &ignored);
    if (size == 0)
        return false;
    auto block = std::make_unique<BYTE[]>(size);
    if (!GetFileVersionInfoW(FileName.c_str(), 0, size, block.get()))
        return false;

    void* translation = nullptr;
    UINT translationBytes = 0;
    // A translation entry is a language and a code page of 16 bits each; a
    // shorter value would make us read past it.
    if (!VerQueryValueW(block.get(), L"\\VarFileInfo\\Translation", &translation, &translationBytes) ||
        translation == nullptr || translationBytes < 2 * sizeof(WORD))
        return false;
    const WORD* pair = static_cast<const WORD*>(translation);
    const std::wstring prefix = L"\\StringFileInfo\\" + Hex4(pair[0]) + Hex4(pair[1]) + L"\\";

    static const wchar_t* const keys[] = {
        L"CompanyName",    L"FileDescription",  L"FileVersion", L"InternalName", L"LegalCopyright",
        L"LegalTrademarks", L"OriginalFilename", L"ProductName", L"ProductVersion", L"Comments",
        L"SpecialBuild",   L"PrivateBuild",     L"Sample-Number"};
    for (const wchar_t* key : keys) {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring query = prefix + key;
        if (!VerQueryValueW(block.get(), query.c_str(), &value, &length))
            continue;
        std::wstring line = VersionLineStart(key);
        if (value != nullptr)
            line += TrimAtNull(std::wstring(static_cast<const wchar_t*>(value), length));
        Lines.push_back(std::move(line));
    }
    return true;
}

std::wstring GetFileDescription(const std::wstring& FileName)
{
    std::vector<std::wstring> lines;
    if (!GetVersionInfoList(FileName, lines) || lines.empty())
        return L"";
    const std::wstring description = VersionValue(lines, L"FileDescription");
    return description == VersionValue(lines, L"FileVersion") ? L"" : description;
}

std::wstring OwnFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return L"";
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return FolderPart(buffer);
}

} // namespace Quenby
