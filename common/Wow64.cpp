#include "common/Wow64.h"

#include "classlib/Application.h"
#include "classlib/Form.h"
#include "classlib/Handles.h"
#include "common/PathParts.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/QuenbyIcons.h"
#include "common/WindowsVersion.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace Wow64 {

bool IsWow64 = false;
PVOID Wow64OldValue = nullptr;
int RedirectionDepth = 0;
DisableRedirectionFunc Wow64DisableFunc = nullptr;
EnableRedirectionFunc Wow64EnableFunc = nullptr;
RevertRedirectionFunc Wow64RevertFunc = nullptr;

namespace {

FARPROC SystemProcLookup(HMODULE module, const char* name)
{
    return module ? GetProcAddress(module, name) : nullptr;
}

// Casts a looked-up address to its real signature. GetProcAddress hands every
// entry point out under one generic type.
template <typename Func>
Func As(FARPROC proc)
{
    return reinterpret_cast<Func>(reinterpret_cast<void*>(proc));
}

// A writable copy of a text, at least MAX_PATH characters plus the NUL, for
// calls that may write a path back into what they were given.
std::vector<wchar_t> PathBuffer(const std::wstring& text)
{
    std::vector<wchar_t> buffer(std::max<size_t>(MAX_PATH, text.size()) + 1, L'\0');
    std::copy(text.begin(), text.end(), buffer.begin());
    return buffer;
}

HINSTANCE OwnInstance() { return GetModuleHandleW(nullptr); }

// The application's main form's window; none before a main form exists.
HWND MainFormWindow()
{
    classlib::Form* form = classlib::App().MainForm();
    return form ? form->Handle() : nullptr;
}

} // namespace

ProcLookup LookUpProc = SystemProcLookup;
ShellCalls Shell = {ShellExecuteW, ShellExecuteExW, SHGetFileInfoW, ExtractAssociatedIconW, ExtractIconW};
VersionQuery QueryWindowsVersion = Quenby::ReadWindowsVersion;

bool CheckWow64Process()
{
    auto isWow64Process = As<IsWow64ProcessFunc>(LookUpProc(GetModuleHandleW(L"Kernel32.dll"), "IsWow64Process"));
    if (isWow64Process) {
        BOOL answer = FALSE;
        IsWow64 = isWow64Process(GetCurrentProcess(), &answer) && answer;
    } else {
        // Systems without the function: 64-bit Windows began with version 5.2.
        DWORD major = 0, minor = 0;
        IsWow64 = QueryWindowsVersion(major, minor) && (major > 5 || (major == 5 && minor >= 2));
    }
    return IsWow64;
}

void InitWow64Redirection()
{
    if (!CheckWow64Process())
        return;
    // The library stays loaded by the process itself, so the entry points stay
    // valid after this reference is released.
    classlib::LoadedModule kernel(Quenby::GetSystemDir() + L"Kernel32.dll");
    if (!kernel.Module())
        return;
    Wow64DisableFunc = As<DisableRedirectionFunc>(LookUpProc(kernel.Module(), "Wow64DisableWow64FsRedirection"));
    Wow64EnableFunc = As<EnableRedirectionFunc>(LookUpProc(kernel.Module(), "Wow64EnableWow64FsRedirection"));
    Wow64RevertFunc = As<RevertRedirectionFunc>(LookUpProc(kernel.Module(), "Wow64RevertWow64FsRedirection"));
}

namespace {

void SwitchOff()
{
    if (IsWow64 && Wow64DisableFunc)
        Wow64DisableFunc(&Wow64OldValue);
}

void SwitchBack()
{
    if (IsWow64 && Wow64RevertFunc)
        Wow64RevertFunc(Wow64OldValue);
}

} // namespace

void DisableWow64Redirection()
{
    if (RedirectionDepth++ == 0)
        SwitchOff();
}

void RevertWow64Redirection()
{
    if (RedirectionDepth == 0)
        return;
    if (--RedirectionDepth == 0)
        SwitchBack();
}

RedirectionSuspended::RedirectionSuspended() : depth_(RedirectionDepth)
{
    RedirectionDepth = 0;
    if (depth_ > 0)
        SwitchBack();
}

RedirectionSuspended::~RedirectionSuspended()
{
    // The disable stores a new saved state: the one the brackets' own disable
    // stored was handed back by the suspension.
    if (depth_ > 0)
        SwitchOff();
    RedirectionDepth = depth_;
}

std::wstring ShellPath(const std::wstring& Path)
{
    DWORD major = 0, minor = 0;
    // The alias came with Windows Vista.
    if (!IsWow64 || !QueryWindowsVersion(major, minor) || major < 6)
        return Path;
    std::wstring system = Quenby::GetSystemDir();
    if (system.size() < 2)
        return Path;
    system.pop_back();   // the trailing backslash
    const size_t n = system.size();
    if (Path.size() < n || (Path.size() > n && Path[n] != L'\\' && Path[n] != L'/') ||
        CompareStringOrdinal(Path.c_str(), static_cast<int>(n), system.c_str(), static_cast<int>(n), TRUE) !=
            CSTR_EQUAL)
        return Path;
    const size_t parentEnd = system.rfind(L'\\');
    if (parentEnd == std::wstring::npos)
        return Path;
    return system.substr(0, parentEnd) + L"\\Sysnative" + Path.substr(n);
}

IconCallTarget ExamineIconCallTarget(const std::wstring& FileName)
{
    IconCallTarget target{Quenby::IconSource::Missing, FileName};
    {
        RedirectionOff off;
        target.Source = Quenby::ExamineIconSource(FileName);
        if (target.Source == Quenby::IconSource::Usable)
            target.Path = Quenby::IconCallPath(FileName);
    }
    target.Path = ShellPath(target.Path);
    return target;
}

// The same test as Quenby's: one place decides what a ready drive is.
bool Wow64IsDriveReady(wchar_t C) { return Quenby::IsDriveReady(C); }

bool Wow64IsPathDriveReady(const std::wstring& Path) { return !Path.empty() && Wow64IsDriveReady(Path[0]); }

HICON Wow64ExtractIcon(const std::wstring& FileName, int Index)
{
    const IconCallTarget target = ExamineIconCallTarget(FileName);
    if (target.Source != Quenby::IconSource::Usable)
        return nullptr;
    return Shell.Icon(OwnInstance(), target.Path.c_str(), static_cast<UINT>(Index));
}

HICON Wow64ExtractAssociatedIcon(const std::wstring& FileName, WORD Index)
{
    const IconCallTarget target = ExamineIconCallTarget(FileName);
    // Nothing there to misread for a missing file; a text longer than a path
    // is no file name.
    if (target.Source == Quenby::IconSource::Unusable ||
        (target.Source == Quenby::IconSource::Missing && !Quenby::FitsShellPath(target.Path)))
        return nullptr;
    std::vector<wchar_t> path = PathBuffer(target.Path);
    WORD index = Index;
    return Shell.AssociatedIcon(OwnInstance(), path.data(), &index);
}

HICON Wow64GetFileIcon(const std::wstring& FileName)
{
    const IconCallTarget target = ExamineIconCallTarget(FileName);
    SHFILEINFOW info{};
    if (target.Source == Quenby::IconSource::Usable) {
        Shell.FileInfo(target.Path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SHELLICONSIZE);
    } else if (Quenby::FitsShellPath(target.Path)) {
        // An unusable file gets the standard icon of its type, unread.
        const bool unread = target.Source == Quenby::IconSource::Unusable;
        Shell.FileInfo(target.Path.c_str(), unread ? FILE_ATTRIBUTE_NORMAL : 0, &info, sizeof info,
                       SHGFI_ICON | SHGFI_SHELLICONSIZE | (unread ? SHGFI_USEFILEATTRIBUTES : 0));
    }
    if (info.hIcon)
        return info.hIcon;
    return Shell.Icon(OwnInstance(), (Quenby::GetSystemDir() + L"Shell32.dll").c_str(), 30);
}

// Quenby's tests, with the redirection off: the same drive check and the
// same answer for a text too long to be a path.
bool Wow64DirectoryExists(const std::wstring& Path)
{
    RedirectionOff off;
    return Quenby::DirectoryExistsEx(Path);
}

bool Wow64FileExists(const std::wstring& Path)
{
    RedirectionOff off;
    return Quenby::FileExistsEx(Path);
}

namespace {

// The name a shell start is given. A program file is started (or, a
// shortcut, read) by the shell in this process, where redirection would send
// it to the 32-bit system folder. A document or a folder is handed by name to
// the program that opens it, a 64-bit one as often as not, for which the alias
// names nothing.
std::wstring ShellStartName(const std::wstring& FileName)
{
    return Quenby::HasProgramExtension(FileName) ? ShellPath(FileName) : FileName;
}

} // namespace

int Wow64ExecuteFile(HWND Wnd, const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                     int ShowCmd)
{
    const std::wstring file = ShellStartName(FileName);
    HINSTANCE result = Shell.Execute(Wnd, nullptr, file.c_str(), Params.c_str(), Dir.c_str(), ShowCmd);
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

int Wow64ExecuteFileMain(const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                         int ShowCmd)
{
    return Wow64ExecuteFile(MainFormWindow(), FileName, Params, Dir, ShowCmd);
}

ShellProcess Wow64ExecuteFileMainProcess(const std::wstring& FileName, const std::wstring& Params,
                                         const std::wstring& Dir, int ShowCmd)
{
    const std::wstring file = ShellStartName(FileName);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = MainFormWindow();
    info.lpFile = file.c_str();
    info.lpParameters = Params.c_str();
    info.lpDirectory = Dir.c_str();
    info.nShow = ShowCmd;
    if (!Shell.ExecuteEx(&info))
        return {};
    return {true, info.hProcess};
}

} // namespace Wow64
