/*
 * Splits a path as text at its last "\", "/" or ":" into folder and file name, trims a folder's
 * trailing backslash, and checks whether a file name ends in a program extension; the combined
 * helpers build on FolderPart and FileNamePart.
 */
#include "common/PathParts.h"

namespace Quenby {

namespace {

constexpr const wchar_t* Separators = L"\\/:";

} // namespace

std::wstring FolderPart(const std::wstring& path)
{
    const size_t cut = path.find_last_of(Separators);
    return cut == std::wstring::npos ? L"" : path.substr(0, cut + 1);
}

std::wstring FileNamePart(const std::wstring& path)
{
    const size_t cut = path.find_last_of(Separators);
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring WithoutTrailingBackslash(std::wstring folder)
{
    // The backslash goes only when the character before it is neither ":" nor "\": "C:\Tools\"
    // becomes "C:\Tools", while "C:\" and "\\" stay as they are.
    if (folder.size() > 1 && folder.back() == L'\\' && folder[folder.size() - 2] != L':' &&
        folder[folder.size() - 2] != L'\\')
        folder.pop_back();
    return folder;
}

std::wstring FolderWithoutBackslash(const std::wstring& path)
{
    return WithoutTrailingBackslash(FolderPart(path));
}

bool HasProgramExtension(const std::wstring& path)
{
    const std::wstring name = FileNamePart(path);
    // Searching only the file name means a dot in a folder does not count: "a.b\prog" has no
    // extension.
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos)
        return false;
    std::wstring ext = name.substr(dot);
    for (wchar_t& c : ext)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    for (const wchar_t* known : {L".EXE", L".LNK", L".COM", L".BAT", L".PIF", L".CMD"})
        if (ext == known)
            return true;
    return false;
}

} // namespace Quenby
