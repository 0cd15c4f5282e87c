#include "classlib/WholeFile.h"

#include "classlib/Exception.h"
#include "classlib/FullPath.h"
#include "classlib/Handles.h"

#include <windows.h>

#include <algorithm>

namespace classlib {

namespace {

// Larger than any settings or batch file can sensibly be; keeps every length
// within the int range of the conversion functions.
constexpr LONGLONG MaxFileBytes = 256LL * 1024 * 1024;

std::wstring SystemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring out(text ? text : L"", n);
    if (text)
        LocalFree(text);
    while (!out.empty() && out.back() <= L' ')
        out.pop_back();
    return out;
}

[[noreturn]] void RaiseOpenError(const std::wstring& path, DWORD error)
{
    throw EFileError(L"ファイル \"" + path + L"\" を開けません。" + SystemMessage(error));
}

[[noreturn]] void RaiseCreateError(const std::wstring& path, DWORD error)
{
    throw EFileError(L"ファイル \"" + path + L"\" を作成できません。" + SystemMessage(error));
}

bool IsSharingError(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// CreateFileW, tried again for a short while when another program holds the
// file without sharing it.
HANDLE OpenSharedRetrying(const std::wstring& path, DWORD access, DWORD creation, DWORD flags)
{
    const ULONGLONG deadline = GetTickCount64() + SharingWaitMs;
    for (;;) {
        HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, creation, flags, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        const DWORD error = GetLastError();
        if (!IsSharingError(error) || GetTickCount64() >= deadline) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
        Sleep(SharingRetryMs);
    }
}

// A new file in the target's folder that is removed again unless the write
// went through.
class TempFile {
public:
    // `extension` tells a backup name from a temporary file's.
    TempFile(const std::wstring& folder, const std::wstring& target, const wchar_t* extension = L"tmp")
        : target_(target)
    {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            wchar_t name[32];
            unsigned stamp = static_cast<unsigned>(GetTickCount64()) ^ (GetCurrentProcessId() << 12) ^ counter++;
            wsprintfW(name, L"~ini%08X.%s", stamp, extension);
            path_ = folder + name;
            HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                handle_.Reset(h);
                return;
            }
            DWORD error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                RaiseCreateError(target_, error);
        }
        RaiseCreateError(target_, ERROR_FILE_EXISTS);
    }
    ~TempFile()
    {
        // Closed first: an open file cannot be deleted.
        handle_.Close();
        if (!kept_)
            DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void WriteAll(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
            DWORD written = 0;
            if (!WriteFile(handle_.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
                RaiseCreateError(target_, GetLastError());
            done += written;
        }
        if (!FlushFileBuffers(handle_.Get()))
            RaiseCreateError(target_, GetLastError());
        handle_.Close();
    }
    // The name alone, held by an empty file: closed, so that a replace can
    // move another file onto it.
    void ReserveOnly() { handle_.Close(); }
    const std::wstring& Path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    std::wstring target_;
    std::wstring path_;
    KernelHandle handle_;
    bool kept_ = false;
};

// Whether the file can be opened for what a replace does to it: write it and
// move it away (delete access). A program that holds the file open sharing
// reading and writing but not deleting lets a plain write through, yet makes
// the replace fail; asking first keeps the replace from being tried at all.
DWORD ReplaceableError(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(h);
    return ERROR_SUCCESS;
}

// Errors that another program's work on the same file causes for a moment,
// once the file was found writable and deletable just before the replace
// (a read-only file or a denied one is refused before anything is written):
// - sharing and lock violations: a reader or a replace holds the file;
// - ERROR_FILE_NOT_FOUND: another program's replace moved the old file away
//   and has not moved its new one in yet (Wine's replace is not atomic);
// - ERROR_ACCESS_DENIED: the file is being renamed, or deleted while someone
//   still holds it, by another program;
// - ERROR_UNABLE_TO_MOVE_REPLACEMENT(_2), ERROR_ALREADY_EXISTS: another
//   program put its file on the name between the move of the old file to
//   the backup and the move of ours onto the name;
// - ERROR_UNABLE_TO_REMOVE_REPLACED: the old file could not be moved away
//   (held without delete sharing); nothing was changed.
// Every one of them leaves the old file on its name or under the backup
// name, from where it goes back (PutOldFileBack), so trying again is safe.
bool IsPassingReplaceError(DWORD error)
{
    switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_ALREADY_EXISTS:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        return true;
    default:
        return false;
    }
}

// The identity of a file (volume and file index), which a rename keeps.
struct FileIdentity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(const std::wstring& path, FileIdentity& id)
{
    KernelHandle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!h.Valid() || !GetFileInformationByHandle(h.Get(), &info))
        return false;
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// A failed replace may have moved the old file to the backup name without
// putting ours in its place (another program's file took the name meanwhile,
// or the move failed). The old file then goes back onto its name when that is
// free; when another program's file holds the name, that file is the newer
// one and the old is let go with the backup. Answers false only when the old
// file could go neither back nor away: the backup is kept then, as its one
// copy.
bool PutOldFileBack(const std::wstring& path, TempFile& backup, const FileIdentity& placeholder)
{
    FileIdentity now;
    if (!IdentityOf(backup.Path(), now) || now == placeholder)
        return true;   // the old file never left its name
    if (MoveFileExW(backup.Path().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return true;
    backup.Keep();
    SetLastError(error);
    return false;
}

// The replace failed because another program put its own file on the name
// between the two moves of the replace (the old file away, ours in).
bool IsNameTakenMeanwhile(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
}

// One try to put the new file on the name. Normally ReplaceFileW, which
// keeps the old file's security and streams on Windows. Once another program
// was seen replacing the file itself, in a loop perhaps, a replace made of
// two moves can lose to it again and again; the name then holds that
// program's new file, whose security is no more the user's than ours, and
// our file is moved over it in one step, which nothing can come between.
bool ReplaceOnce(const std::wstring& path, const std::wstring& replacement, const std::wstring& backup,
                 bool otherProgramReplaces)
{
    if (otherProgramReplaces)
        return MoveFileExW(replacement.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return ReplaceFileStep(path, replacement, backup);
}

// What the user set on the file stays set: ReplaceFileW keeps it on
// Windows, but not every implementation does (Wine moves the new file in).
void KeepAttributes(const std::wstring& path, DWORD original)
{
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD now = GetFileAttributesW(path.c_str());
    if (now == INVALID_FILE_ATTRIBUTES || (now & Kept) == (original & Kept))
        return;
    const DWORD wanted = (now & ~Kept) | (original & Kept);
    SetFileAttributesW(path.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted);
}

// Puts the written temporary file on the name of an existing file, trying
// again while another program's work on the file is in the way, for the
// writer's whole wait at most. `probed`: the file was found replaceable just
// before. A failure raises EFileError and leaves the old file on its name.
void ReplaceRetrying(const std::wstring& fileName, const std::wstring& path, const std::wstring& folder,
                     TempFile& temp, DWORD attributes, bool probed)
{
    // The replace moves the old file to a backup name of ours rather than
    // to one it makes up itself: Wine's makes an "rf*.tmp" beside the file
    // and leaves it there on every failure, and no one could tell later
    // whose it is. Ours goes on every path, and when the replace failed
    // half-way the old file comes back from it.
    TempFile backup(folder, fileName, L"bak");
    backup.ReserveOnly();
    FileIdentity placeholder;
    if (!IdentityOf(backup.Path(), placeholder))
        RaiseCreateError(fileName, GetLastError());
    const ULONGLONG deadline = GetTickCount64() + SharingWaitMs;
    bool otherProgramReplaces = false;
    for (bool firstTry = probed;; firstTry = false) {
        // The probe has just found the file replaceable. Otherwise, and
        // after a failed try, someone has the file open (a reader for a
        // moment), or the name is briefly absent: then the replace is not
        // tried again until it can succeed.
        DWORD error = firstTry ? ERROR_SUCCESS : ReplaceableError(path);
        if (error == ERROR_SUCCESS) {
            if (ReplaceOnce(path, temp.Path(), backup.Path(), otherProgramReplaces)) {
                temp.Keep();
                KeepAttributes(path, attributes);
                return;
            }
            error = GetLastError();
            if (!PutOldFileBack(path, backup, placeholder))
                RaiseCreateError(fileName, GetLastError());
            otherProgramReplaces = otherProgramReplaces || IsNameTakenMeanwhile(error);
        }
        if (!IsPassingReplaceError(error) || GetTickCount64() >= deadline)
            RaiseCreateError(fileName, error);
        Sleep(SharingRetryMs);
    }
}

bool SystemReplaceFile(const std::wstring& path, const std::wstring& replacement, const std::wstring& backup)
{
    return ReplaceFileW(path.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != FALSE;
}

} // namespace

bool (*ReplaceFileStep)(const std::wstring&, const std::wstring&, const std::wstring&) = SystemReplaceFile;

bool ReadWholeFile(const std::wstring& path, std::string& bytes, bool* replaceable)
{
    constexpr DWORD Flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
    KernelHandle file;
    if (replaceable) {
        // One try: a file that refuses these rights now is read as any other,
        // and the replace asks again (and waits) when it comes to it.
        file.Reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, Flags,
                               nullptr));
        *replaceable = file.Valid();
    }
    // A file that is not there is not asked for twice.
    const bool missing = !file.Valid() && replaceable &&
                         (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND);
    if (!file.Valid() && !missing)
        file.Reset(OpenSharedRetrying(path, GENERIC_READ, OPEN_EXISTING, Flags));
    if (!file.Valid()) {
        DWORD error = GetLastError();
        // Not found, and yet there now: the name was empty for a moment,
        // between the two moves of another program's replace. Opened again,
        // for the short wait at most. The name is asked for before each
        // verdict, since it can come back between a failed open and the ask.
        const ULONGLONG deadline = GetTickCount64() + SharingWaitMs;
        while (!file.Valid()) {
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
                return false;
            if (error != ERROR_FILE_NOT_FOUND || GetTickCount64() >= deadline)
                RaiseOpenError(path, error);
            file.Reset(OpenSharedRetrying(path, GENERIC_READ, OPEN_EXISTING, Flags));
            error = GetLastError();
        }
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        RaiseOpenError(path, GetLastError());
    if (size.QuadPart > MaxFileBytes)
        RaiseOpenError(path, ERROR_FILE_TOO_LARGE);
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
            RaiseOpenError(path, GetLastError());
        if (got == 0)
            break;   // the file shrank while we read it
        done += got;
    }
    bytes.resize(done);
    return true;
}

void ReplaceWholeFile(const std::wstring& fileName, const std::string& bytes, ExistingFile existing)
{
    if (fileName.empty())
        RaiseCreateError(fileName, ERROR_INVALID_NAME);
    const std::wstring path = FullPathName(fileName);
    DWORD attributes = GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && existing == ExistingFile::Refuse)
        RaiseCreateError(fileName, ERROR_FILE_EXISTS);
    bool probed = true;   // the file was just found replaceable
    if (exists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            RaiseCreateError(fileName, ERROR_ACCESS_DENIED);
        // A read-only file or one that another program holds open so that
        // it cannot be replaced must fail here, before anything is written:
        // the replace writes the file and moves it away (delete access).
        // A name that is briefly absent (another program's replace between
        // its two moves) is waited for by the replace below.
        if (existing != ExistingFile::Checked) {
            KernelHandle probe(
                OpenSharedRetrying(path, GENERIC_WRITE | DELETE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
            if (!probe.Valid()) {
                const DWORD error = GetLastError();
                if (error != ERROR_FILE_NOT_FOUND)
                    RaiseCreateError(fileName, error);
                probed = false;
            }
        }
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);

    TempFile temp(folder, fileName);
    temp.WriteAll(bytes);
    if (!exists) {
        // A new file: one that another program put on the name meanwhile is
        // not overwritten, unless the caller means to overwrite whatever is
        // there; then the name was only briefly absent, in the middle of
        // another program's replace.
        if (MoveFileExW(temp.Path().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
            temp.Keep();
            return;
        }
        const DWORD error = GetLastError();
        if (existing == ExistingFile::Refuse || (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS))
            RaiseCreateError(fileName, error);
        attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            attributes = FILE_ATTRIBUTE_NORMAL;
        probed = false;
    }
    ReplaceRetrying(fileName, path, folder, temp, attributes, probed);
}

} // namespace classlib
