// A registry key opened for one operation and closed on every path out of it.
#pragma once

#include <windows.h>

#include <string>

namespace classlib {

class RegistryKey {
public:
    // Opens root\path with the given rights; Opened() tells whether it did.
    RegistryKey(HKEY root, const std::wstring& path, REGSAM access);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool Opened() const { return key_ != nullptr; }
    HKEY Get() const { return key_; }

    // A string value (REG_SZ or REG_EXPAND_SZ, not expanded); the empty text
    // when the key is not open, the value is missing or holds no text.
    std::wstring ReadString(const std::wstring& name) const;

private:
    HKEY key_ = nullptr;
};

} // namespace classlib
