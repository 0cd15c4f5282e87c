#include "common/Wow64.h"

#include "classlib/Application.h"
#include "classlib/Form.h"
#include "classlib/Handles.h"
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

// The same test as Quenby's: one place decides what a ready drive is.
bool Wow64IsDriveReady(wchar_t C) { return Quenby::IsDriveReady(C); }

bool Wow64IsPathDriveReady(const std::wstring& Path) { return !Path.empty() && Wow64IsDriveReady(Path[0]); }

HICON Wow64ExtractIcon(const std::wstring& FileName, int Index)
{
    RedirectionOff off;
    if (Quenby::ExamineIconSource(FileName) != Quenby::IconSource::Usable)
        return nullptr;
    return ExtractIconW(OwnInstance(), Quenby::IconCallPath(FileName).c_str(), static_cast<UINT>(Index));
}

HICON Wow64ExtractAssociatedIcon(const std::wstring& FileName, WORD Index)
{
    RedirectionOff off;
    std::wstring callPath = FileName;
    switch (Quenby::ExamineIconSource(FileName)) {
    case Quenby::IconSource::Unusable: return nullptr;
    case Quenby::IconSource::Usable: callPath = Quenby::IconCallPath(FileName); break;
    case Quenby::IconSource::Missing:
        // Nothing there to misread; a text longer than a path is no file name.
        if (!Quenby::FitsShellPath(FileName))
            return nullptr;
        break;
    }
    std::vector<wchar_t> path = PathBuffer(callPath);
    WORD index = Index;
    return ExtractAssociatedIconW(OwnInstance(), path.data(), &index);
}

HICON Wow64GetFileIcon(const std::wstring& FileName)
{
    RedirectionOff off;
    SHFILEINFOW info{};
    switch (Quenby::ExamineIconSource(FileName)) {
    case Quenby::IconSource::Usable:
        SHGetFileInfoW(Quenby::IconCallPath(FileName).c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SHELLICONSIZE);
        break;
    case Quenby::IconSource::Unusable:
        // The standard icon of the file's type, without reading the file.
        if (Quenby::FitsShellPath(FileName))
            SHGetFileInfoW(FileName.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                           SHGFI_ICON | SHGFI_SHELLICONSIZE | SHGFI_USEFILEATTRIBUTES);
        break;
    case Quenby::IconSource::Missing:
        if (Quenby::FitsShellPath(FileName))
            SHGetFileInfoW(FileName.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SHELLICONSIZE);
        break;
    }
    if (info.hIcon)
        return info.hIcon;
    return ExtractIconW(OwnInstance(), (Quenby::GetSystemDir() + L"Shell32.dll").c_str(), 30);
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

int Wow64ExecuteFile(HWND Wnd, const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                     int ShowCmd)
{
    RedirectionOff off;
    HINSTANCE result = ShellExecuteW(Wnd, nullptr, FileName.c_str(), Params.c_str(), Dir.c_str(), ShowCmd);
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

int Wow64ExecuteFileMain(const std::wstring& FileName, const std::wstring& Params, const std::wstring& Dir,
                         int ShowCmd)
{
    return Wow64ExecuteFile(MainFormWindow(), FileName, Params, Dir, ShowCmd);
}

} // namespace Wow64
