// Unit Quenby: the program file of the process that owns a window.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <string>

namespace Quenby {

// The full path of the program file of the process that owns Wnd, with a
// drive letter where one can be found; empty when it cannot be read. Asks the
// process-status function for the main module first; where the process cannot
// be opened for that (an elevated process, for a caller that is not) or gives
// nothing (a 32-bit caller asking about a 64-bit process), it opens the
// process with the limited query right and takes the kernel's image name,
// mapping its device onto a drive letter.
std::wstring GetWindowExeName(HWND Wnd);

// The program file of the process that owns a window: Path as
// GetWindowExeName gives it, and where it came from the kernel's image name,
// that name as the kernel gave it (a device path, in which a program started
// from a SUBST drive, a mapped network drive or a folder mount point has no
// drive-letter path of its own); NativePath is empty where the main module
// told the path.
struct WindowExe {
    std::wstring Path;
    std::wstring NativePath;
};
WindowExe GetWindowExe(HWND Wnd);

// The second road alone: the kernel's image name of an open process (which
// needs only PROCESS_QUERY_LIMITED_INFORMATION) as a device path, mapped onto
// a drive letter; the device path when it lies on no lettered drive; empty
// when the name is not to be had.
std::wstring ProcessImageFileName(HANDLE Process);
// The kernel's image name of an open process as it gives it, a device path;
// empty when the name is not to be had.
std::wstring ProcessNativeImageName(HANDLE Process);

// The system's process queries, replaceable by tests.
struct ProcessQueries {
    decltype(&OpenProcess) Open;
    decltype(&GetModuleFileNameExW) ModuleFileName;
    decltype(&QueryFullProcessImageNameW) ImageName;
};
extern ProcessQueries Processes;

// The device name of a drive letter ("\Device\HarddiskVolume1" for "C");
// empty when the system cannot tell.
using DeviceNameLookup = std::wstring (*)(wchar_t Letter);
std::wstring DosDeviceName(wchar_t Letter);
// Replaces the device at the start of DevicePath by the letter and colon of
// the first drive (from "A" to "Z" among the Drives bit mask, bit 0 = "A")
// whose device name it begins with, followed by "\". Drives whose device name
// cannot be read are passed over. Without a match the path comes back as is.
std::wstring DevicePathToDrivePath(const std::wstring& DevicePath, DWORD Drives,
                                   DeviceNameLookup DeviceOf = DosDeviceName);

} // namespace Quenby
