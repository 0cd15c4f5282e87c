#include "kovrin/editor/EntryPaths.h"

#include "common/QuenbyFiles.h"

namespace KovrinAddWiz {

std::wstring FolderPart(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"\\:");
    return cut == std::wstring::npos ? L"" : path.substr(0, cut + 1);
}

std::wstring FileNamePart(const std::wstring& path)
{
    const size_t cut = path.find_last_of(L"\\:/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring LowerExtension(const std::wstring& path)
{
    return Quenby::LowerExtension(path);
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

std::wstring Trim(const std::wstring& s)
{
    size_t first = 0;
    while (first < s.size() && s[first] <= L' ')
        ++first;
    size_t last = s.size();
    while (last > first && s[last - 1] <= L' ')
        --last;
    return s.substr(first, last - first);
}

} // namespace KovrinAddWiz
