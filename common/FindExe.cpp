#include "common/FindExe.h"

#include "common/PathParts.h"

#include "classlib/Application.h"
#include "common/QuenbyExeName.h"
#include "common/QuenbyFiles.h"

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

} // namespace

BOOL CALLBACK EnumExeWindowsProc(HWND Wnd, LPARAM Param)
{
    try {
        auto& list = *reinterpret_cast<ExeNameList*>(Param);
        std::wstring program = Quenby::GetWindowExeName(Wnd);
        if (!FindExeFullPath)
            program = Quenby::FileNamePart(program);
        program = Quenby::UpperCase(program);
        if (!Holds(list, program))
            list.push_back(program);
        return TRUE;
    } catch (...) {
        classlib::App().HandleException(std::current_exception());
        return FALSE;
    }
}

bool IsExeRunning(const std::wstring& Name)
{
    ExeNameList RunningExeList;
    EnumWindows(EnumExeWindowsProc, reinterpret_cast<LPARAM>(&RunningExeList));
    return Holds(RunningExeList, Quenby::UpperCase(Name));
}

} // namespace FindExe
