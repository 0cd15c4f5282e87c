/*
 * Finds the shell and special folders, builds the suite's application-data folder, and starts
 * files through the shell. The two shell-folder getters turn an index into a registry value name
 * and read it through ReadShellFolder under their own root, while GetSpecialFolderPath turns an
 * index into a CSIDL for the shell. CreateAppDataFolder gets its base folder through the
 * replaceable AppDataBaseFolder, which starts as GetSpecialFolderPath. It writes its result into
 * AppDataFolder or CommonAppDataFolder, so those globals hold a value only after it has run.
 */
#include "common/QuenbyFolders.h"

#include "classlib/Registry.h"
#include "common/WindowsVersion.h"

#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <vector>

namespace Quenby {

std::wstring AppDataFolder;
std::wstring CommonAppDataFolder;
// CreateAppDataFolder calls this with index 1 or 3; an empty function counts as an unknown base
// folder.
std::function<std::wstring(int Index)> AppDataBaseFolder = GetSpecialFolderPath;

namespace {

constexpr const wchar_t* ShellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// A position in this table is the public index of GetUserShellFolder, so index 4 reads "Personal".
constexpr std::array<const wchar_t*, 11> UserShellFolderNames = {
    L"Desktop", L"Favorites", L"Fonts",      L"NetHood", L"Personal",  L"Programs",
    L"Recent",  L"SendTo",    L"Start Menu", L"Startup", L"Templates",
};

constexpr std::array<const wchar_t*, 5> CommonShellFolderNames = {
    L"Common Desktop", L"Common Favorites", L"Common Programs", L"Common Start Menu", L"Common Startup",
};

// Index 1 is CSIDL_APPDATA and index 3 is CSIDL_COMMON_APPDATA, the two that CreateAppDataFolder
// asks for.
constexpr std::array<int, 6> SpecialFolderIds = {
    CSIDL_PERSONAL,       CSIDL_APPDATA,    CSIDL_LOCAL_APPDATA,
    CSIDL_COMMON_APPDATA, CSIDL_MYPICTURES, CSIDL_COMMON_DOCUMENTS,
};

std::wstring ReadShellFolder(HKEY root, const wchar_t* valueName)
{
    // All rights: the common folders are given only to a user who may write
    // there.
    classlib::RegistryKey key(root, ShellFoldersKey, KEY_ALL_ACCESS);
    if (!key.Opened())
        return {};
    // The backslash is appended even when the read value is empty.
    return key.ReadString(valueName) + L"\\";
}

bool FolderExists(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    // A plain file with that name counts as no folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CreateFolderIfMissing(const std::wstring& path)
{
    // Whether it worked shows in the final existence test.
    if (!FolderExists(path))
        CreateDirectoryW(path.c_str(), nullptr);
}

} // namespace

std::wstring GetUserShellFolder(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(UserShellFolderNames.size()))
        return {};
    return ReadShellFolder(HKEY_CURRENT_USER, UserShellFolderNames[Index]);
}

std::wstring GetCommonShellFolder(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(CommonShellFolderNames.size()))
        return {};
    return ReadShellFolder(HKEY_LOCAL_MACHINE, CommonShellFolderNames[Index]);
}

std::wstring GetSpecialFolderPath(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(SpecialFolderIds.size()))
        return {};
    // Cleared first, so a failed call gives the empty text and never stale memory.
    wchar_t buffer[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, SpecialFolderIds[Index], nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return {};
    // Terminates the last slot even if the shell filled every character before it.
    buffer[MAX_PATH] = L'\0';
    return buffer;
}

bool CreateAppDataFolder(const std::wstring& Name, bool Common)
{
    // Example: with Name "Tools" and root "C:\Data", the steps make "C:\Data\Quenby Project", then
    // "C:\Data\Quenby Project\Tools", and record it with a trailing "\".
    const std::wstring root = AppDataBaseFolder ? AppDataBaseFolder(Common ? 3 : 1) : std::wstring();
    // Without the application-data folder the paths below would land at the
    // root of the current drive.
    if (root.empty())
        return false;
    const std::wstring base = root + L"\\Quenby Project";
    // The parent is made first because CreateDirectoryW makes only the last component of a path.
    CreateFolderIfMissing(base);
    const std::wstring dir = base + L"\\" + Name;
    CreateFolderIfMissing(dir);
    (Common ? CommonAppDataFolder : AppDataFolder) = dir + L"\\";
    return FolderExists(dir + L"\\");
}

std::wstring GetSystemDir()
{
    // With a null buffer, the call returns the size needed including the NUL.
    UINT length = GetSystemDirectoryW(nullptr, 0);
    if (length == 0)
        return {};
    std::vector<wchar_t> buffer(length + 1, L'\0');
    if (GetSystemDirectoryW(buffer.data(), length) == 0)
        return {};
    // Building from data() stops at the first NUL and drops the spare slots.
    return std::wstring(buffer.data()) + L"\\";
}

int ExecuteFile(HWND Wnd, const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                int ShowCmd)
{
    HINSTANCE result = ShellExecuteW(Wnd, nullptr, FileName.c_str(), Params.c_str(), Dir.c_str(), ShowCmd);
    // The shell packs a result code into the HINSTANCE; 32 or below means failure.
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

bool RunAsAdmin(HWND Wnd, const std::wstring& FileName, const std::wstring& Params)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = Wnd;
    // No error box of the shell's own; return only once the start is handed over.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    // A refusal at the elevation prompt makes ShellExecuteExW fail, which gives false here.
    info.lpVerb = L"runas";
    info.lpFile = FileName.c_str();
    info.lpParameters = Params.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

bool IsVistaOrLater() { return WindowsMajorVersion() >= 6; }

bool IsWin2000OrLater() { return WindowsMajorVersion() >= 5; }

} // namespace Quenby
