// Critical-error boxes ("insert a disk into drive E:") switched off for the
// lifetime of the guard, so that a look at a drive without its medium answers
// with an error instead of stopping the program in a system box; the previous
// mode comes back on every path out.
#pragma once

#include <windows.h>

namespace classlib {

class CriticalErrorsSilenced {
public:
    CriticalErrorsSilenced() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS))
    {
        // Keep whatever else the process had asked for meanwhile.
        SetErrorMode(previous_ | SEM_FAILCRITICALERRORS);
    }
    ~CriticalErrorsSilenced() { SetErrorMode(previous_); }
    CriticalErrorsSilenced(const CriticalErrorsSilenced&) = delete;
    CriticalErrorsSilenced& operator=(const CriticalErrorsSilenced&) = delete;

private:
    UINT previous_;
};

} // namespace classlib
