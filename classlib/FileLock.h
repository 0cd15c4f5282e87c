// Serialises the suite's work on one file across processes. Every program of
// the suite reads a settings or batch file whole, changes some keys and
// writes the whole file back; two programs doing that at once would each
// write their own picture of the file, and one program's keys would be lost.
// Holding the lock from the read to the replace makes such updates follow
// one another. The lock is a named mutex whose name comes from the file's
// full path with letter case folded, so every way of naming one file (case,
// relative or short names) meets the same lock.
//
// The mutex is recursive within a thread: a process may hold the lock of one
// file several times over. A process keeps the mutexes of the last few files
// it worked on open, so that an operation costs one wait and one release.
#pragma once

#include "classlib/Handles.h"

#include <memory>
#include <string>

namespace classlib {

// The name of the mutex that guards `fileName`.
std::wstring FileLockName(const std::wstring& fileName);

class FileLock {
public:
    // Waits until no other process works on the file; an empty name locks
    // nothing. Raises EFileError when the file stays busy too long.
    explicit FileLock(const std::wstring& fileName);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::shared_ptr<KernelHandle> mutex_;
    bool owned_ = false;
};

} // namespace classlib
