#include "classlib/OpenDialog.h"

#include <commdlg.h>

#include <vector>

namespace classlib {

std::wstring FileDialog::SystemFilter(const std::wstring& filter)
{
    std::wstring result = filter;
    for (wchar_t& c : result)
        if (c == L'|')
            c = L'\0';
    result.push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

namespace {

// A stored folder may hold anything (a settings file edited by hand or
// damaged); the system dialog is given only an existing folder that a path
// can hold, since a longer text brings it down. Otherwise it opens where it
// would without one.
bool UsableFolder(const std::wstring& folder)
{
    if (folder.empty() || folder.size() >= MAX_PATH)
        return false;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool FileDialog::Run(HWND owner, bool save, DWORD extraFlags)
{
    // Room for a long path; the dialog writes the chosen name back here.
    std::vector<wchar_t> buffer(32768, L'\0');
    FileName.copy(buffer.data(), buffer.size() - 1);
    const std::wstring filter = SystemFilter(Filter);

    OPENFILENAMEW ofn{sizeof ofn};
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = FilterIndex > 0 ? static_cast<DWORD>(FilterIndex) : 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = UsableFolder(InitialDir) ? InitialDir.c_str() : nullptr;
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | extraFlags;
    if (HideReadOnly)
        ofn.Flags |= OFN_HIDEREADONLY;
    if (PathMustExist)
        ofn.Flags |= OFN_PATHMUSTEXIST;
    if (EnableSizing)
        ofn.Flags |= OFN_ENABLESIZING;
    if (!DereferenceLinks)
        ofn.Flags |= OFN_NODEREFERENCELINKS;
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen)
        return false;
    FileName = buffer.data();
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

bool OpenDialog::Execute(HWND owner)
{
    return Run(owner, false, FileMustExist ? OFN_FILEMUSTEXIST : 0);
}

} // namespace classlib
