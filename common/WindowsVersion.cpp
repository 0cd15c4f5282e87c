/*
 * Reads the running Windows version; WindowsMajorVersion reports a failed read as 0.
 */
#include "common/WindowsVersion.h"

namespace Quenby {

bool ReadWindowsVersion(DWORD& major, DWORD& minor)
{
    OSVERSIONINFOW version{};
    // GetVersionExW fails unless the size field is set first.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version))
        return false;
    major = version.dwMajorVersion;
    minor = version.dwMinorVersion;
    return true;
}

DWORD WindowsMajorVersion()
{
    DWORD major = 0, minor = 0;
    return ReadWindowsVersion(major, minor) ? major : 0;
}

} // namespace Quenby
