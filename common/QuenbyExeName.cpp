#include "common/QuenbyExeName.h"

#include "classlib/Handles.h"
#include "common/QuenbyFolders.h"

#include <psapi.h>

#include <vector>

namespace Quenby {

namespace {

constexpr DWORD NameCapacity = MAX_PATH; // characters, without the NUL

using GetProcessImageFileNameFunc = DWORD(WINAPI*)(HANDLE process, LPWSTR name, DWORD size);

std::wstring MainModuleFileName(HANDLE process)
{
    std::vector<wchar_t> buffer(NameCapacity + 1, L'\0');
    if (GetModuleFileNameExW(process, nullptr, buffer.data(), NameCapacity) == 0)
        return {};
    return buffer.data();
}

} // namespace

std::wstring DosDeviceName(wchar_t Letter)
{
    const wchar_t drive[] = {Letter, L':', L'\0'};
    std::vector<wchar_t> buffer(NameCapacity + 1, L'\0');
    if (QueryDosDeviceW(drive, buffer.data(), NameCapacity) == 0)
        return {};
    return buffer.data();
}

std::wstring DevicePathToDrivePath(const std::wstring& DevicePath, DWORD Drives, DeviceNameLookup DeviceOf)
{
    for (int bit = 0; bit < 26; ++bit) {
        if (!(Drives & (1u << bit)))
            continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + bit);
        const std::wstring device = DeviceOf(letter);
        // An unreadable device name would otherwise match every path.
        if (device.empty())
            continue;
        const std::wstring prefix = device + L"\\";
        if (DevicePath.compare(0, prefix.size(), prefix) == 0)
            return std::wstring{letter, L':'} + DevicePath.substr(device.size());
    }
    return DevicePath;
}

std::wstring ProcessImageFileName(HANDLE Process)
{
    classlib::LoadedModule psapi(GetSystemDir() + L"Psapi.dll");
    if (!psapi.Module())
        return {};
    auto getImageName = reinterpret_cast<GetProcessImageFileNameFunc>(
        reinterpret_cast<void*>(GetProcAddress(psapi.Module(), "GetProcessImageFileNameW")));
    if (!getImageName)
        return {};
    std::vector<wchar_t> buffer(NameCapacity + 1, L'\0');
    if (getImageName(Process, buffer.data(), NameCapacity) == 0)
        return {};
    return DevicePathToDrivePath(buffer.data(), GetLogicalDrives());
}

std::wstring GetWindowExeName(HWND Wnd)
{
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(Wnd, &processId))
        return {};
    classlib::KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process.Valid())
        return {};
    std::wstring name = MainModuleFileName(process.Get());
    if (!name.empty())
        return name;
    return ProcessImageFileName(process.Get());
}

} // namespace Quenby
