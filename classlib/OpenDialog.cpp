#include "classlib/OpenDialog.h"

#include <commdlg.h>

#include <vector>

namespace classlib {

std::wstring OpenDialog::SystemFilter(const std::wstring& filter)
{
    std::wstring result = filter;
    for (wchar_t& c : result)
        if (c == L'|')
            c = L'\0';
    result.push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

bool OpenDialog::Execute(HWND owner)
{
    // Room for a long path; the dialog writes the chosen name back here.
    std::vector<wchar_t> buffer(32768, L'\0');
    FileName.copy(buffer.data(), buffer.size() - 1);
    const std::wstring filter = SystemFilter(Filter);

    OPENFILENAMEW ofn{sizeof ofn};
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (HideReadOnly)
        ofn.Flags |= OFN_HIDEREADONLY;
    if (PathMustExist)
        ofn.Flags |= OFN_PATHMUSTEXIST;
    if (FileMustExist)
        ofn.Flags |= OFN_FILEMUSTEXIST;
    if (EnableSizing)
        ofn.Flags |= OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&ofn))
        return false;
    FileName = buffer.data();
    return true;
}

} // namespace classlib
