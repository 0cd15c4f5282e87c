#include "classlib/TempFile.h"

#include "classlib/FileWait.h"
#include "classlib/Handles.h"
#include "classlib/WholeFile.h"

#include <windows.h>

#include <algorithm>

namespace classlib {

namespace {

// More backups kept from earlier writes of one temporary name than this are
// no leftover but a drive that answers every name as taken.
constexpr unsigned MaxBackupNames = 100;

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

BackupName::BackupName(const TempFile& temp)
{
    for (unsigned n = 0; n < MaxBackupNames; ++n) {
        path_ = temp.Stem() + (n == 0 ? std::wstring() : L"." + std::to_wstring(n)) + L".bak";
        const NameLookup look = Look();
        if (look.holds == NameHolds::Nothing)
            return;
        if (look.holds == NameHolds::Unknown)
            RaiseCreateError(temp.Target(), look.error);
    }
    RaiseCreateError(temp.Target(), ERROR_FILE_EXISTS);
}

BackupName::~BackupName()
{
    if (!discard_)
        return;
    FileWait wait;
    while (!Clear()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || !wait.Retry(error, FileTry::Cleanup))
            return;
    }
}

NameLookup BackupName::Look() const
{
    return LookUpName(path_);
}

bool BackupName::Clear()
{
    return DeleteFileW(path_.c_str()) != FALSE;
}

} // namespace classlib
