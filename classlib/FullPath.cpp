/*
 * Resolves a name in two calls: the first asks for the needed size, the second fills a buffer of
 * that size.
 */
#include "classlib/FullPath.h"

#include <windows.h>

namespace classlib {

std::wstring FullPathName(const std::wstring& path)
{
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    // The second call counts no terminating null, so this drops it from the buffer.
    full.resize(n);
    return full;
}

} // namespace classlib
