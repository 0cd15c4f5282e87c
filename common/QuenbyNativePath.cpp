#include "common/QuenbyNativePath.h"

#include "classlib/Handles.h"
#include "common/QuenbyFiles.h"

#include <windows.h>

#include <cwctype>

namespace Quenby {

NativeFileNameLookup FileNativeName = NativeFileName;

namespace {

// "X:\..." or "\\server\share\...": a path that no current folder completes.
bool IsFullPath(const std::wstring& path)
{
    if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\')
        return true;
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

bool StartsWithText(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() &&
           CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                                static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

std::wstring CanonicalNativePath(const std::wstring& NativePath)
{
    static const std::wstring Mup = L"\\Device\\Mup\\";
    static const std::wstring Lanman = L"\\Device\\LanmanRedirector\\";
    std::size_t rest;
    if (StartsWithText(NativePath, Mup))
        rest = Mup.size();
    else if (StartsWithText(NativePath, Lanman))
        rest = Lanman.size();
    else
        return NativePath;
    // No server name begins with ";": such components are the provider's and
    // the drive's, not part of the share's path.
    while (rest < NativePath.size() && NativePath[rest] == L';') {
        const std::size_t end = NativePath.find(L'\\', rest);
        if (end == std::wstring::npos)
            break;
        rest = end + 1;
    }
    return Mup + NativePath.substr(rest);
}

std::wstring NativeFileName(const std::wstring& Path)
{
    // The drive test keeps an empty removable drive from asking for a disk.
    if (!IsFullPath(Path) || !IsPathDriveReady(Path))
        return {};
    // Reading the attributes is all that naming the file needs, and full
    // sharing lets it be opened while it runs or is being replaced.
    classlib::KernelHandle file(CreateFileW(Path.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid())
        return {};
    std::wstring name(MAX_PATH, L'\0');
    // Too small a buffer gives the size needed with the NUL; a path that
    // grows between the two calls (a rename) is not chased further.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(file.Get(), name.data(), static_cast<DWORD>(name.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_NT);
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return CanonicalNativePath(name);
        }
        name.assign(length, L'\0');
    }
    return {};
}

} // namespace Quenby
