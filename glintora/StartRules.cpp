/*
 * Small helpers for starting an entry: a window style becomes a ShowWindow command, a working
 * folder is picked, file names are compared, the running program file is found and an option is
 * quoted. Only OwnProgramFile calls the system.
 */
#include "glintora/StartRules.h"

#include "common/PathParts.h"

#include <windows.h>

#include <vector>

namespace Main {

std::optional<int> ShowCommandFor(int windowStyle)
{
    switch (windowStyle) {
    case 0:
    case 3:
        return SW_SHOWDEFAULT;
    case 1:
        return SW_MINIMIZE;
    case 2:
        return SW_SHOWMAXIMIZED;
    default:
        return std::nullopt;
    }
}

std::wstring ExtractFileDir(const std::wstring& path)
{
    return Quenby::FolderWithoutBackslash(path);
}

std::wstring StartFolder(const std::wstring& work, const std::wstring& program)
{
    // An empty work folder falls back to the program's folder, e.g. "C:\Tools\x.exe" gives
    // "C:\Tools".
    return work.empty() ? ExtractFileDir(program) : work;
}

bool SameFileNameAsciiCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    // Only ASCII A to Z are folded; any other letter must match exactly, so "Ä" and "ä" count as
    // different.
    auto lower = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::wstring OwnProgramFile()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A return equal to the buffer size means the path was cut short, so the buffer doubles
        // from 260 to 520, then 1040, until the path fits.
        if (n < buffer.size())
            return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring QuotedOption(const std::wstring& option)
{
    if (option.find(L'"') != std::wstring::npos)
        return option;
    return L"\"" + option + L"\"";
}

} // namespace Main
