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
    if (folder.size() > 1 && folder.back() == L'\\' && folder[folder.size() - 2] != L':' &&
        folder[folder.size() - 2] != L'\\')
        folder.pop_back();
    return folder;
}

std::wstring FolderWithoutBackslash(const std::wstring& path)
{
    return WithoutTrailingBackslash(FolderPart(path));
}

} // namespace Quenby
