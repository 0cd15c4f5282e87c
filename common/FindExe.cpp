#include "common/FindExe.h"

#include "common/PathParts.h"

#include "classlib/Application.h"
#include "common/QuenbyExeName.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyNativePath.h"
#include "common/Wow64.h"

#include <algorithm>

namespace FindExe {

bool FindExeFullPath = false;

namespace {

bool SameText(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool Holds(const ExeNameList& list, const std::wstring& name)
{
    return std::any_of(list.begin(), list.end(), [&](const std::wstring& entry) { return SameText(entry, name); });
}

void AddOnce(ExeNameList& list, const std::wstring& name)
{
    if (!Holds(list, name))
        list.push_back(name);
}

} // namespace

BOOL CALLBACK EnumExeWindowsProc(HWND Wnd, LPARAM Param)
{
    try {
        auto& running = *reinterpret_cast<RunningExes*>(Param);
        const Quenby::WindowExe exe = Quenby::GetWindowExe(Wnd);
        std::wstring program = exe.Path;
        if (!FindExeFullPath)
            program = Quenby::FileNamePart(program);
        AddOnce(running.Names, Quenby::UpperCase(program));
        if (FindExeFullPath && !exe.NativePath.empty())
            AddOnce(running.NativeNames, Quenby::CanonicalNativePath(exe.NativePath));
        return TRUE;
    } catch (...) {
        classlib::App().HandleException(std::current_exception());
        return FALSE;
    }
}

bool IsExeRunning(const std::wstring& Name)
{
    RunningExes RunningExeList;
    EnumWindows(EnumExeWindowsProc, reinterpret_cast<LPARAM>(&RunningExeList));
    if (Holds(RunningExeList.Names, Quenby::UpperCase(Name)))
        return true;
    // A program whose process told only the kernel's name (a 64-bit program
    // seen from a 32-bit build) and that was started from a SUBST drive, a
    // mapped network drive or a folder mount point has no drive-letter path
    // that can equal Name as text; Name's file named by the kernel can equal
    // its name. One file query per call, and only then.
    if (RunningExeList.NativeNames.empty())
        return false;
    std::wstring native;
    {
        // The file that a start of Name reaches, the 64-bit system folder's
        // included.
        Wow64::RedirectionOff off;
        native = Quenby::FileNativeName(Name);
    }
    native = Quenby::CanonicalNativePath(native);
    return !native.empty() && Holds(RunningExeList.NativeNames, native);
}

} // namespace FindExe
