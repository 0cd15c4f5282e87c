/*
 * Applies the file retry policy. IsPassingFileError sorts an error by the kind of try that met it,
 * and FileWait::Retry turns a passing error into a pause before the next try. The deadline is
 * fixed by the first passing error and kept for every later call on the same object.
 */
#include "classlib/FileWait.h"

#include <windows.h>

namespace classlib {

namespace {

bool IsHeldByAnotherProgram(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool IsAnotherProgramsReplace(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsPassingFileError(unsigned long error, FileTry kind)
{
    switch (kind) {
    case FileTry::Open:
        return IsHeldByAnotherProgram(error);
    case FileTry::Replace:
        return IsHeldByAnotherProgram(error) || IsAnotherProgramsReplace(error);
    case FileTry::NameReturned:
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    case FileTry::Cleanup:
        return IsHeldByAnotherProgram(error) || error == ERROR_ACCESS_DENIED;
    }
    // Reached only for a FileTry value outside its named kinds.
    return false;
}

bool FileWait::Retry(unsigned long error, FileTry kind)
{
    if (!IsPassingFileError(error, kind))
        return false;
    const ULONGLONG now = GetTickCount64();
    // The length comes from the first passing error's kind: an Open error at tick 1000 gives
    // deadline 2500. A later Cleanup error on the same object still counts against that deadline.
    if (deadline_ == 0)
        deadline_ = now + (kind == FileTry::Cleanup ? FileCleanupWaitMs : FileWaitMs);
    else if (now >= deadline_)
        return false;
    // The pause is made on the caller's thread before returning true.
    Sleep(FileRetryPauseMs);
    return true;
}

} // namespace classlib
