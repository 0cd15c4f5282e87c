#include "kovrin/editor/KovrinConfigStartUps.h"

#include "common/Quenby.h"
#include "kovrin/components/FileTypeKeys.h"

#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace KovrinConfig {

namespace {

// Index of "Startup" among the user shell folders, of "Common Startup"
// among the common ones.
constexpr int UserStartupIndex = 9;
constexpr int CommonStartupIndex = 4;

void ShellExecuteOpen(HWND owner, const std::wstring& verb, const std::wstring& file)
{
    ShellExecuteW(owner, verb.c_str(), file.c_str(), nullptr, nullptr, SW_SHOW);
}

void ShellOpenFolder(HWND owner, const std::wstring& folder)
{
    Quenby::ExecuteFile(owner, folder, folder, folder, SW_SHOWNORMAL);
}

void OpenFolderIfThere(HWND owner, const std::wstring& folder)
{
    if (IsStartupFolder(folder))
        OpenFolder(owner, folder);
}

} // namespace

std::function<std::wstring()> KovrinFolder = Quenby::OwnFolder;
std::function<bool()> VistaOrLater = Quenby::IsVistaOrLater;
std::function<void(HWND, const std::wstring&, const std::wstring&)> ShellOpen = ShellExecuteOpen;
std::function<void(HWND, const std::wstring&)> OpenFolder = ShellOpenFolder;

bool IsStartupFolder(const std::wstring& folder)
{
    // A folder the registry does not name comes back as a lone "\", which
    // the folder test takes for the current drive's root; only a full path
    // (a drive's or a network share's) names a folder of the user's.
    const bool drive = folder.size() >= 3 && ((folder[0] | 0x20) >= L'a' && (folder[0] | 0x20) <= L'z') && folder[1] == L':' && folder[2] == L'\\';
    const bool share = folder.size() >= 3 && folder[0] == L'\\' && folder[1] == L'\\' && folder[2] != L'\\';
    return (drive || share) && Quenby::DirectoryExistsEx(folder);
}

std::wstring SetupProgramPath() { return KovrinFolder() + L"Kitorna.exe"; }

void StartSetupProgram(HWND owner, const std::wstring& arguments)
{
    if (VistaOrLater())
        Quenby::RunAsAdmin(owner, SetupProgramPath(), arguments);
    else
        Quenby::ExecuteFile(owner, SetupProgramPath(), arguments, KovrinFolder(), SW_HIDE);
}

bool StartupShortcutsEnabled(const std::wstring& batchFileName, int rowCount)
{
    return !batchFileName.empty() && rowCount > 0;
}

void OpenUserStartup(HWND owner)
{
    OpenFolderIfThere(owner, Quenby::GetUserShellFolder(UserStartupIndex));
}

void OpenAllUsersStartup(HWND owner)
{
    if (VistaOrLater())
        StartSetupProgram(owner, L"/Dir");
    else
        OpenFolderIfThere(owner, Quenby::GetCommonShellFolder(CommonStartupIndex));
}

void MakeUserStartupShortcut(MakeShortCut::TMakeShortCut& maker, const std::wstring& batchFileName)
{
    const std::wstring folder = Quenby::GetUserShellFolder(UserStartupIndex);
    if (!IsStartupFolder(folder))
        return;
    MakeShortCut::SetStartupValues(maker, folder + Quenby::ExtractFileTitle(batchFileName) + L".lnk",
                                   batchFileName);
    maker.SCSave();
}

void MakeAllUsersStartupShortcut(HWND owner, const std::wstring& batchFileName)
{
    StartSetupProgram(owner, L"/SC \"" + batchFileName + L"\"");
}

void RegisterFileType(HWND owner)
{
    // Only the keys are made here (their texts, which name the programs'
    // folder, are the setup program's to write).
    for (const FileTypeKeys::FileTypeValue& value : FileTypeKeys::FileTypeValues(std::wstring())) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, value.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS)
            RegCloseKey(key);
    }
    StartSetupProgram(owner, L"/Reg");
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr);
}

void ShowHelp(HWND owner, const std::wstring& helpFile)
{
    // The bare name would be looked for in whatever the current folder
    // happens to be; the help file lies beside Kovrin.
    ShellOpen(owner, L"open", KovrinFolder() + helpFile);
}

} // namespace KovrinConfig
