// What the interactive benchmarks share: the interval between two counter
// readings, and whether this thread has no message left to handle.
#pragma once

#include <windows.h>

inline double Ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& f)
{
    return 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

inline bool Idle()
{
    MSG m;
    return !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
}
