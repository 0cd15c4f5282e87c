// Unit Quenby: the program file of the process that owns a window.
#pragma once

#include <windows.h>

#include <string>

namespace Quenby {

// The full path of the program file of the process that owns Wnd, with a
// drive letter where one can be found; empty when it cannot be read. Asks the
// process-status function for the main module first; where that gives nothing
// (a 32-bit caller asking about a 64-bit process) it takes the kernel's image
// name and maps its device onto a drive letter.
std::wstring GetWindowExeName(HWND Wnd);

// The second road alone: "GetProcessImageFileNameW" of the system folder's
// Psapi.dll for an open process, mapped onto a drive letter; the device path
// when it lies on no lettered drive; empty when the library, the function or
// the name is not to be had.
std::wstring ProcessImageFileName(HANDLE Process);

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
