// Critical-error boxes ("insert a disk into drive E:") switched off for the
// calling thread for the lifetime of the guard, so that a look at a drive
// without its medium answers with an error instead of stopping the program in
// a system box; the thread's previous mode comes back on every path out.
// The thread's mode, not the process's: another thread keeps its own, and
// whatever else the thread had asked for stays in force throughout.
#pragma once

#include <windows.h>

namespace classlib {

class CriticalErrorsSilenced {
public:
    CriticalErrorsSilenced() : previous_(GetThreadErrorMode())
    {
        SetThreadErrorMode(previous_ | SEM_FAILCRITICALERRORS, nullptr);
    }
    ~CriticalErrorsSilenced() { SetThreadErrorMode(previous_, nullptr); }
    CriticalErrorsSilenced(const CriticalErrorsSilenced&) = delete;
    CriticalErrorsSilenced& operator=(const CriticalErrorsSilenced&) = delete;

private:
    DWORD previous_;
};

} // namespace classlib
