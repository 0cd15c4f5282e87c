// How the runner starts one batch entry: the command line, working folder,
// priority class, show command and placement it hands to the system. Kept
// apart from the window so every rule can be checked on its own.
#pragma once

#include <windows.h>

#include <string>

namespace KovrinExe {

struct EntryStartPlan {
    bool Startable = false;        // false: the window style is unknown, nothing starts
    std::wstring CmdLine;          // Command, a blank, the options (never quoted)
    std::wstring Dir;              // the working folder
    int ShowCmd = SW_SHOWDEFAULT;
    DWORD CreationFlags = NORMAL_PRIORITY_CLASS;
    int PlaceMode = 0;             // 0 none, 1 position, 3 position and size
    int X = 0, Y = 0, W = 0, H = 0;
};

// The working folder: Work, or when it is empty the folder of Command without
// a trailing backslash (a drive's root keeps its backslash).
std::wstring EntryWorkFolder(const std::wstring& work, const std::wstring& command);

// The priority class of an entry's Priority value; normal before Windows 2000
// (a branch kept for the record: the programs need Windows 7 or later).
DWORD EntryPriorityClass(int priority, bool win2000OrLater);

// Everything the start needs from an entry, given the options to use.
struct EntryStartInput {
    std::wstring Command, Work;
    int WindowStyle = 0, Priority = 0;
    int X = 0, Y = 0, W = 0, H = 0;
};
EntryStartPlan PlanEntryStart(const EntryStartInput& entry, const std::wstring& options, bool win2000OrLater);

} // namespace KovrinExe
