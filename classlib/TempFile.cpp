#include "classlib/TempFile.h"

#include "classlib/Handles.h"
#include "classlib/WholeFile.h"

#include <windows.h>

#include <algorithm>

namespace classlib {

namespace {

// Whether a name holds a file or folder. Only a name that the system says is
// not there counts as free: one it cannot look at may hold something.
bool NameTaken(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// False, with the last error set, when not every byte reached the disk.
bool WriteAll(HANDLE file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return FlushFileBuffers(file) != FALSE;
}

// A new file of a name of ours in the folder; `path` gets its name.
void CreateUnique(const std::wstring& folder, const std::wstring& target, std::wstring& path, KernelHandle& file)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[32];
        unsigned stamp = static_cast<unsigned>(GetTickCount64()) ^ (GetCurrentProcessId() << 12) ^ counter++;
        wsprintfW(name, L"~ini%08X.tmp", stamp);
        path = folder + name;
        file.Reset(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid())
            return;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            RaiseCreateError(target, error);
    }
    RaiseCreateError(target, ERROR_FILE_EXISTS);
}

} // namespace

TempFile::TempFile(const std::wstring& folder, const std::wstring& target, const std::string& bytes)
    : target_(target)
{
    KernelHandle file;
    CreateUnique(folder, target_, path_, file);
    if (!WriteAll(file.Get(), bytes)) {
        // A constructor that raises leaves no object to remove the file.
        const DWORD error = GetLastError();
        file.Close();
        DeleteFileW(path_.c_str());
        RaiseCreateError(target_, error);
    }
}

TempFile::~TempFile()
{
    if (!placed_)
        DeleteFileW(path_.c_str());
}

bool TempFile::MoveOntoFreeName(const std::wstring& path)
{
    if (MoveFileExW(path_.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        placed_ = true;
        return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
        RaiseCreateError(target_, error);
    return false;
}

BackupName::BackupName(const TempFile& temp) : path_(temp.Stem() + L".bak")
{
    for (int n = 1; NameTaken(path_); ++n)
        path_ = temp.Stem() + L"." + std::to_wstring(n) + L".bak";
}

BackupName::~BackupName()
{
    if (!kept_)
        DeleteFileW(path_.c_str());
}

bool BackupName::Holds() const
{
    return NameTaken(path_);
}

bool BackupName::Clear()
{
    return DeleteFileW(path_.c_str()) != FALSE;
}

} // namespace classlib
