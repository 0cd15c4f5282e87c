#include "common/QuenbyExeName.h"

#include "classlib/Handles.h"

#include <psapi.h>

#include <vector>

namespace Quenby {

ProcessQueries Processes = {OpenProcess, GetModuleFileNameExW, QueryFullProcessImageNameW};

namespace {

constexpr DWORD NameCapacity = MAX_PATH; // characters, without the NUL

std::wstring MainModuleFileName(DWORD processId)
{
    classlib::KernelHandle process(Processes.Open(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process.Valid())
        return {};
    std::vector<wchar_t> buffer(NameCapacity + 1, L'\0');
    if (Processes.ModuleFileName(process.Get(), nullptr, buffer.data(), NameCapacity) == 0)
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

std::wstring ProcessNativeImageName(HANDLE Process)
{
    std::vector<wchar_t> buffer(NameCapacity + 1, L'\0');
    DWORD size = NameCapacity + 1;   // with the NUL
    if (!Processes.ImageName(Process, PROCESS_NAME_NATIVE, buffer.data(), &size) || size == 0)
        return {};
    return buffer.data();
}

std::wstring ProcessImageFileName(HANDLE Process)
{
    return DevicePathToDrivePath(ProcessNativeImageName(Process), GetLogicalDrives());
}

WindowExe GetWindowExe(HWND Wnd)
{
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(Wnd, &processId))
        return {};
    std::wstring name = MainModuleFileName(processId);
    if (!name.empty())
        return {name, {}};
    // A caller that is not elevated is refused an elevated process's modules,
    // and a 32-bit caller may be refused a 64-bit process's; the image name
    // needs only the limited right, and the system gives it across both.
    classlib::KernelHandle process(Processes.Open(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process.Valid())
        return {};
    std::wstring native = ProcessNativeImageName(process.Get());
    return {DevicePathToDrivePath(native, GetLogicalDrives()), native};
}

std::wstring GetWindowExeName(HWND Wnd)
{
    return GetWindowExe(Wnd).Path;
}

} // namespace Quenby
