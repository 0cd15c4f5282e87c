// Unit FindExe: whether a program is running, that is, whether it is the
// program file of a process that owns at least one top-level window.
// Processes without any top-level window are not seen.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace FindExe {

// True: programs are compared by full path; False (at program start): by file
// name alone. A caller that compares full paths sets it first.
extern bool FindExeFullPath;

// The upper-cased program paths (or file names) of every process that owns a
// top-level window, each once. IsExeRunning's RunningExeList lives only for
// one call. An entry is empty when some window's program file could not be read.
using ExeNameList = std::vector<std::wstring>;

// What one IsExeRunning call compares with: the list above and, when full
// paths are compared, the kernel's names (in Quenby::CanonicalNativePath's
// form) of the programs whose processes told no more than that name.
struct RunningExes {
    ExeNameList Names;
    ExeNameList NativeNames;
};

// Whether Name, in any letter case, is among the running programs. Name must
// be a full path when FindExeFullPath is on, a bare file name when it is off.
// With full paths, a program known only by the kernel's name is compared in
// that form: Name's file is opened once and named by the kernel too.
bool IsExeRunning(const std::wstring& Name);

// The window-enumeration callback: adds the program of Wnd's process to the
// RunningExes that Param points to, and always goes on.
BOOL CALLBACK EnumExeWindowsProc(HWND Wnd, LPARAM Param);

} // namespace FindExe
