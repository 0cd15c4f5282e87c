#include "classlib/Registry.h"

#include <vector>

namespace classlib {

RegistryKey::RegistryKey(HKEY root, const std::wstring& path, REGSAM access)
{
    if (RegOpenKeyExW(root, path.c_str(), 0, access, &key_) != ERROR_SUCCESS)
        key_ = nullptr;
}

RegistryKey::~RegistryKey()
{
    if (key_)
        RegCloseKey(key_);
}

std::wstring RegistryKey::ReadString(const std::wstring& name) const
{
    if (!key_)
        return {};
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || bytes == 0)
        return {};
    // One character more than the value holds: a stored text need not end
    // with a NUL.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS)
        return {};
    return buffer.data();
}

} // namespace classlib
