// Redirects HKEY_CURRENT_USER of this process to a volatile scratch key for
// the life of the object, so code that reads or writes the user's registry
// (shell folder values, file types) can be tried on values the test writes
// without touching the real settings. Removed with everything in it at the end.
#pragma once

#include <windows.h>

#include <string>

namespace test {

class ScratchCurrentUser {
public:
    explicit ScratchCurrentUser(const std::wstring& purpose)
    {
        path_ = L"Software\\QuenbySuiteTests\\" + purpose + L"-" + std::to_wstring(GetCurrentProcessId());
        RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &scratch_, nullptr);
        overridden_ = scratch_ && RegOverridePredefKey(HKEY_CURRENT_USER, scratch_) == ERROR_SUCCESS;
    }
    ~ScratchCurrentUser()
    {
        if (overridden_)
            RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (scratch_) {
            RegDeleteTreeW(scratch_, nullptr);
            RegCloseKey(scratch_);
        }
        RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    }
    ScratchCurrentUser(const ScratchCurrentUser&) = delete;
    ScratchCurrentUser& operator=(const ScratchCurrentUser&) = delete;

    bool Ready() const { return overridden_; }
    HKEY Key() const { return scratch_; }

    // Writes a string value under a subkey of the scratch key (created volatile).
    bool SetString(const std::wstring& subkey, const std::wstring& name, const std::wstring& value) const
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(scratch_, subkey.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr) != ERROR_SUCCESS)
            return false;
        LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }

private:
    std::wstring path_;
    HKEY scratch_ = nullptr;
    bool overridden_ = false;
};

inline constexpr const wchar_t* ShellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

} // namespace test
