#include "classlib/FileLock.h"

#include "classlib/Exception.h"
#include "classlib/FullPath.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace classlib {

namespace {

// Far longer than any whole-file read or write of the suite takes; a holder
// that keeps the file longer is stuck, and the user is told.
constexpr DWORD LockWaitMs = 15000;

// The long form where the system knows one, so that a short (8.3) name and
// the long name of one file meet one lock. A file not there yet takes the
// long form of its folder. A short name the system makes for a long one
// always holds a "~"; a path without one is its own long form (up to letter
// case, which the caller folds), and asking the system would cost a look-up
// of each folder on the way, twice.
std::wstring LongPathName(const std::wstring& full)
{
    if (full.find(L'~') == std::wstring::npos)
        return full;
    auto longForm = [](const std::wstring& p, std::wstring& out) {
        out.assign(MAX_PATH, L'\0');
        DWORD n = GetLongPathNameW(p.c_str(), out.data(), static_cast<DWORD>(out.size()));
        if (n >= out.size()) {   // too long for the first guess: n is the size needed
            out.assign(n, L'\0');
            n = GetLongPathNameW(p.c_str(), out.data(), n);
            if (n >= out.size())
                return false;
        }
        if (n == 0)
            return false;
        out.resize(n);
        return true;
    };
    std::wstring out;
    if (longForm(full, out))
        return out;
    const std::size_t slash = full.find_last_of(L'\\');
    if (slash != std::wstring::npos && slash > 0 && longForm(full.substr(0, slash), out))
        return out + full.substr(slash);
    return full;
}

// The mutexes of the files this process worked on last, opened once rather
// than once per operation. A lock holds its mutex's handle itself: one that
// drops out of the list stays open until its last holder lets go.
std::shared_ptr<KernelHandle> SharedMutex(const std::wstring& name)
{
    constexpr std::size_t Kept = 8;
    static SRWLOCK guard = SRWLOCK_INIT;
    static std::vector<std::pair<std::wstring, std::shared_ptr<KernelHandle>>> recent;   // the latest last
    struct Exclusive {
        Exclusive() { AcquireSRWLockExclusive(&guard); }
        ~Exclusive() { ReleaseSRWLockExclusive(&guard); }
    } exclusive;
    for (auto entry = recent.begin(); entry != recent.end(); ++entry) {
        if (entry->first == name) {
            std::rotate(entry, entry + 1, recent.end());
            return recent.back().second;
        }
    }
    auto mutex = std::make_shared<KernelHandle>(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex->Valid())
        return nullptr;
    if (recent.size() == Kept)
        recent.erase(recent.begin());
    recent.emplace_back(name, mutex);
    return mutex;
}

} // namespace

std::wstring FileLockName(const std::wstring& fileName)
{
    std::wstring key = LongPathName(FullPathName(fileName));
    for (wchar_t& c : key)
        if (c == L'/')
            c = L'\\';
    if (!key.empty())
        CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    // A path can be longer than a mutex name may be, and holds backslashes,
    // which a name may not: the name carries a hash of the path.
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : key) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t text[40];
    wsprintfW(text, L"QuenbyFileLock.%08X%08X", static_cast<unsigned>(hash >> 32), static_cast<unsigned>(hash));
    return text;
}

FileLock::FileLock(const std::wstring& fileName)
{
    if (fileName.empty())
        return;
    mutex_ = SharedMutex(FileLockName(fileName));
    if (!mutex_)
        throw EFileError(L"ファイル \"" + fileName + L"\" の排他制御を準備できません。");
    const DWORD result = WaitForSingleObject(mutex_->Get(), LockWaitMs);
    // An abandoned lock belonged to a program that ended while holding it;
    // the file itself was never left half-written, so it is ours now.
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED)
        throw EFileError(L"ファイル \"" + fileName + L"\" は別のプログラムが使用中です。");
    owned_ = true;
}

FileLock::~FileLock()
{
    if (owned_)
        ReleaseMutex(mutex_->Get());
}

} // namespace classlib
