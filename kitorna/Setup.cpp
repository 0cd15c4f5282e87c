/*
 * Carries out Kitorna's three commands. The command line becomes a Command, and Run dispatches it
 * to the registry writer, the folder opener or the shortcut maker, each of which answers an exit
 * code. The Startup folder and the shell opener are reached through replaceable function objects.
 * Registry keys are held by small owners that close them on destruction.
 */
#include "kitorna/Setup.h"

#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "kovrin/components/FileTypeKeys.h"
#include "kovrin/components/MakeShortCut.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cwctype>
#include <memory>
#include <vector>

namespace Kitorna {

namespace {

int ShellOpenFolder(const std::wstring& folder)
{
    HINSTANCE result = ShellExecuteW(nullptr, nullptr, folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW answers an HINSTANCE that only carries a result number; OpenStartupFolder
    // counts values above 32 as success.
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

bool IEquals(const std::wstring& a, const wchar_t* b)
{
    // Length -1 means both strings end in a null; TRUE ignores case, so "/reg" and "/REG" both
    // match.
    return CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

bool FolderExists(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// A full path ("C:\..." or "\\server\share\...") to an existing file, with no
// character that cannot be part of a file name.
bool IsExistingFullPath(const std::wstring& path)
{
    const bool drive = path.size() > 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
    // The third character may be neither a backslash nor "?", which keeps out "\\\x" and paths
    // starting "\\?\".
    const bool unc = path.size() > 4 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\' && path[2] != L'?';
    if (!drive && !unc)
        return false;
    // A colon at index 2 or later is refused, so "C:\a:b" fails while the drive colon at index 1
    // passes.
    if (path.find_first_of(L"<>|\"*?", 0) != std::wstring::npos || path.find(L':', 2) != std::wstring::npos)
        return false;
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Owns one registry key opened for setting values and closes it when it goes out of scope; Create
// must succeed before SetDefault is used.
class Key {
public:
    ~Key()
    {
        if (key_)
            RegCloseKey(key_);
    }
    LONG Create(HKEY root, const std::wstring& path)
    {
        return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                               &key_, nullptr);
    }
    LONG SetDefault(const std::wstring& value)
    {
        return RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

private:
    HKEY key_ = nullptr;
};

using FileTypeKeys::FileTypeValue;

bool WriteAll(HKEY root, const std::vector<FileTypeValue>& values)
{
    for (const FileTypeValue& v : values) {
        // A new Key for each value, so each key is closed before the next one is created.
        Key key;
        if (key.Create(root, v.key) != ERROR_SUCCESS)
            return false;
        // A verb's key keeps the shell's own caption: only keys with a text get one.
        if (!v.data.empty() && key.SetDefault(v.data) != ERROR_SUCCESS)
            return false;
    }
    return true;
}

// Opens the hive's Software\Classes with rights to add subkeys; if that fails, Get answers
// nullptr, which RegisterFileType treats as no root.
class ClassesRoot {
public:
    explicit ClassesRoot(HKEY hive)
    {
        if (RegOpenKeyExW(hive, L"Software\\Classes", 0, KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~ClassesRoot()
    {
        if (key_)
            RegCloseKey(key_);
    }
    ClassesRoot(const ClassesRoot&) = delete;
    ClassesRoot& operator=(const ClassesRoot&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

int MakeStartupShortcut(const std::wstring& file)
{
    const std::wstring folder = StartupFolder ? StartupFolder() : std::wstring();
    if (folder.empty())
        return Failed;
    // For "C:\Data\Morning.kovrin", name is "Morning.kovrin" and title is "Morning", which gives
    // "Morning.lnk" in the Startup folder.
    const std::wstring name = file.substr(file.find_last_of(L'\\') + 1);
    const std::wstring title = name.substr(0, name.find_last_of(L'.'));
    MakeShortCut::TMakeShortCut shortcut;
    MakeShortCut::SetStartupValues(shortcut, folder + title + L".lnk", file);
    // The maker reports nothing; a shortcut that is not there afterwards failed.
    DeleteFileW(shortcut.SCFileName.c_str());
    shortcut.SCSave();
    return GetFileAttributesW(shortcut.SCFileName.c_str()) == INVALID_FILE_ATTRIBUTES ? Failed : Done;
}

int OpenStartupFolder()
{
    const std::wstring folder = StartupFolder ? StartupFolder() : std::wstring();
    if (folder.empty() || !OpenFolder)
        return Failed;
    return OpenFolder(folder) > 32 ? Done : Failed;
}

} // namespace

std::function<std::wstring()> ProgramFolder = Quenby::OwnFolder;
std::function<int(const std::wstring& folder)> OpenFolder = ShellOpenFolder;
std::function<std::wstring()> StartupFolder = CommonStartupFolder;

Command ParseCommandLine(const std::wstring& commandLine)
{
    int count = 0;
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> args(CommandLineToArgvW(commandLine.c_str(), &count), &LocalFree);
    Command command;
    if (!args)
        return command;
    // The program path at index 0 is skipped; with a count of 0, nothing is skipped.
    std::vector<std::wstring> a(args.get() + (count > 0 ? 1 : 0), args.get() + count);
    // CommandLineToArgvW makes up the program's own path for an empty line.
    if (commandLine.find_first_not_of(L" \t") == std::wstring::npos)
        a.clear();
    if (a.size() == 1 && IEquals(a[0], L"/Reg"))
        command.action = Action::Reg;
    else if (a.size() == 1 && IEquals(a[0], L"/Dir"))
        command.action = Action::Dir;
    else if (a.size() == 2 && IEquals(a[0], L"/SC") && IsExistingFullPath(a[1])) {
        command.action = Action::SC;
        command.FileName = a[1];
    }
    return command;
}

int RegisterFileType(const std::wstring& programFolder, HKEY allUsersClasses, HKEY currentUserClasses)
{
    const std::vector<FileTypeValue> values = FileTypeKeys::FileTypeValues(programFolder);
    HKEY root = nullptr;
    // For all users when this user may write there; the first key tells.
    Key probe;
    // The probe key is closed at the end of the function; when it succeeds, the writes go to all
    // users, and WriteAll opens that first key again.
    if (allUsersClasses && probe.Create(allUsersClasses, values.front().key) == ERROR_SUCCESS)
        root = allUsersClasses;
    else
        root = currentUserClasses;
    const bool written = root && WriteAll(root, values);
    // The shell is told in every case, even after a failed write.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
    return written ? Done : Failed;
}

std::wstring CommonStartupFolder()
{
    constexpr int CommonStartupIndex = 4;
    std::wstring folder = Quenby::GetCommonShellFolder(CommonStartupIndex);
    if (folder.size() > 1 && FolderExists(folder))
        return folder;
    wchar_t buffer[MAX_PATH + 1] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_STARTUP, nullptr, SHGFP_TYPE_CURRENT, buffer)) &&
        buffer[0] != L'\0' && FolderExists(buffer))
        return std::wstring(buffer) + L"\\";
    return {};
}

int Run(const std::wstring& commandLine)
{
    const Command command = ParseCommandLine(commandLine);
    switch (command.action) {
    case Action::Reg: {
        // Both roots are opened before the call and closed when this case ends; either may be
        // nullptr if its Classes key cannot be opened.
        ClassesRoot allUsers(HKEY_LOCAL_MACHINE);
        ClassesRoot currentUser(HKEY_CURRENT_USER);
        return RegisterFileType(ProgramFolder(), allUsers.Get(), currentUser.Get());
    }
    case Action::Dir:
        return OpenStartupFolder();
    case Action::SC:
        return MakeStartupShortcut(command.FileName);
    case Action::Invalid:
        break;
    }
    return BadCommandLine;
}

} // namespace Kitorna
