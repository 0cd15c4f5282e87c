// Owners of one system handle each, so that a handle made for one operation is
// released on every path out of it.
#pragma once

#include <windows.h>

#include <string>

namespace classlib {

// A kernel object (file, process, event). Calls report failure with either
// null or INVALID_HANDLE_VALUE, depending on the call; both mean "none".
class KernelHandle {
public:
    explicit KernelHandle(HANDLE h = nullptr) : h_(h) {}
    ~KernelHandle() { Close(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE Get() const { return h_; }
    // Closes the handle now, for callers that must let go of the object
    // before the owner goes out of scope.
    void Close()
    {
        if (Valid())
            CloseHandle(h_);
        h_ = nullptr;
    }
    void Reset(HANDLE h)
    {
        Close();
        h_ = h;
    }

private:
    HANDLE h_;
};

// A library loaded for the lifetime of one operation; Module() is null when
// it could not be loaded.
class LoadedModule {
public:
    explicit LoadedModule(const std::wstring& path) : module_(LoadLibraryW(path.c_str())) {}
    // With LoadLibraryExW's flags (LOAD_LIBRARY_AS_DATAFILE, for instance).
    LoadedModule(const std::wstring& path, DWORD flags) : module_(LoadLibraryExW(path.c_str(), nullptr, flags)) {}
    ~LoadedModule()
    {
        if (module_)
            FreeLibrary(module_);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    HMODULE Module() const { return module_; }

private:
    HMODULE module_;
};

// A file search started by FindFirstFileW.
class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    ~FindHandle()
    {
        if (Found())
            FindClose(h_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool Found() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }

private:
    HANDLE h_;
};

// An icon made for us (extracted, copied): destroyed when the owner goes or
// takes another.
class IconHandle {
public:
    IconHandle() = default;
    explicit IconHandle(HICON icon) : icon_(icon) {}
    ~IconHandle() { Reset(); }
    IconHandle(const IconHandle&) = delete;
    IconHandle& operator=(const IconHandle&) = delete;

    HICON Get() const { return icon_; }
    explicit operator bool() const { return icon_ != nullptr; }
    void Reset(HICON icon = nullptr)
    {
        if (icon_)
            DestroyIcon(icon_);
        icon_ = icon;
    }

private:
    HICON icon_ = nullptr;
};

} // namespace classlib
