// The running Windows version, as the system reports it to this program.
#pragma once

#include <windows.h>

namespace Quenby {

// The major and minor version from GetVersionExW; false where the call fails.
bool ReadWindowsVersion(DWORD& major, DWORD& minor);
// The major version, or 0 where it cannot be read.
DWORD WindowsMajorVersion();

} // namespace Quenby
