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

// How long a file held by another program without sharing is waited for:
// long enough for any replace of a settings file, short enough that a file
// held for good is reported without making the user wait.
constexpr ULONGLONG SharingWaitMs = 1500;
constexpr DWORD SharingRetryMs = 15;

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
    TempFile(const std::wstring& folder, const std::wstring& target) : target_(target)
    {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            wchar_t name[32];
            unsigned stamp = static_cast<unsigned>(GetTickCount64()) ^ (GetCurrentProcessId() << 12) ^ counter++;
            wsprintfW(name, L"~ini%08X.tmp", stamp);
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

// Some implementations of ReplaceFileW (Wine's) first make an empty file
// named "rf*.tmp" in the folder to move the old one into, and leave it
// behind when the replace fails. Such a file made since `since` is removed:
// an empty "rf*.tmp" older than that is someone else's and stays. Removing
// one of another replace's in the same moment is harmless: that replace
// moves its old file onto the name whether it is there or not.
void RemoveReplaceLeftovers(const std::wstring& folder, const FILETIME& since)
{
    WIN32_FIND_DATAW found;
    FindHandle find(FindFirstFileW((folder + L"rf*.tmp").c_str(), &found));
    if (!find.Found())
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.nFileSizeLow == 0 &&
            found.nFileSizeHigh == 0 && CompareFileTime(&found.ftLastWriteTime, &since) >= 0)
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(find.Get(), &found));
}

// ReplaceFileW that leaves the folder as it found it when it fails. The
// folder is looked at only then: a replace that works costs no search.
bool ReplaceLeavingNothing(const std::wstring& folder, const std::wstring& path, const std::wstring& replacement)
{
    // A file's times come from a coarser clock than the system time: a file
    // made just after this moment may carry a time a little before it.
    constexpr ULONGLONG ClockSlack = 2ULL * 10000000;   // 2 s in 100 ns units
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER start{};
    start.LowPart = now.dwLowDateTime;
    start.HighPart = now.dwHighDateTime;
    start.QuadPart -= ClockSlack;
    if (ReplaceFileW(path.c_str(), replacement.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    const DWORD error = GetLastError();
    const FILETIME since{start.LowPart, start.HighPart};
    RemoveReplaceLeftovers(folder, since);
    SetLastError(error);
    return false;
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

} // namespace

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
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
        RaiseOpenError(path, error);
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
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && existing == ExistingFile::Refuse)
        RaiseCreateError(fileName, ERROR_FILE_EXISTS);
    if (exists) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            RaiseCreateError(fileName, ERROR_ACCESS_DENIED);
        // A read-only file or one that another program holds open so that
        // it cannot be replaced must fail here, before anything is written:
        // the replace writes the file and moves it away (delete access).
        if (existing != ExistingFile::Checked) {
            KernelHandle probe(
                OpenSharedRetrying(path, GENERIC_WRITE | DELETE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
            if (!probe.Valid())
                RaiseCreateError(fileName, GetLastError());
        }
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);

    TempFile temp(folder, fileName);
    temp.WriteAll(bytes);
    if (exists) {
        const ULONGLONG deadline = GetTickCount64() + SharingWaitMs;
        for (bool firstTry = true;; firstTry = false) {
            // The probe has just found the file replaceable. After a failed
            // try someone has the file open (a reader for a moment): then the
            // replace is not tried again until it can succeed.
            DWORD error = firstTry ? ERROR_SUCCESS : ReplaceableError(path);
            if (error == ERROR_SUCCESS) {
                if (ReplaceLeavingNothing(folder, path, temp.Path())) {
                    temp.Keep();
                    KeepAttributes(path, attributes);
                    return;
                }
                // With this error the old file is already gone and only the
                // move of the new one is missing; anything else left the old
                // file in place.
                error = GetLastError();
                if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
                    break;
            }
            if (!IsSharingError(error) || GetTickCount64() >= deadline)
                RaiseCreateError(fileName, error);
            Sleep(SharingRetryMs);
        }
    }
    // The name is free (a new file, or the old one already moved away): a
    // file that another program put there meanwhile is not overwritten.
    if (!MoveFileExW(temp.Path().c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
        RaiseCreateError(fileName, GetLastError());
    temp.Keep();
    if (exists)
        KeepAttributes(path, attributes);
}

} // namespace classlib
