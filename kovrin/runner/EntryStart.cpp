/*
 * Turns one batch entry into the values handed to the system at its start. PlanEntryStart joins
 * the command line, takes the folder from EntryWorkFolder and the priority class from
 * EntryPriorityClass, then maps the window style to a show command and a placement mode.
 */
#include "kovrin/runner/EntryStart.h"

#include "common/PathParts.h"

namespace KovrinExe {

std::wstring EntryWorkFolder(const std::wstring& work, const std::wstring& command)
{
    if (!work.empty())
        return work;
    // "C:\apps\" becomes "C:\apps"; "C:\" and "\\" keep their backslash.
    return Quenby::FolderWithoutBackslash(command);
}

DWORD EntryPriorityClass(int priority, bool win2000OrLater)
{
    if (!win2000OrLater)
        return NORMAL_PRIORITY_CLASS;
    // Priority 0 and any value outside 1 to 4 fall to the default, normal priority.
    switch (priority) {
    case 1: return IDLE_PRIORITY_CLASS;
    case 2: return HIGH_PRIORITY_CLASS;
    case 3: return BELOW_NORMAL_PRIORITY_CLASS;
    case 4: return ABOVE_NORMAL_PRIORITY_CLASS;
    default: return NORMAL_PRIORITY_CLASS;
    }
}

EntryStartPlan PlanEntryStart(const EntryStartInput& entry, const std::wstring& options, bool win2000OrLater)
{
    EntryStartPlan plan;
    // The blank is added even when options are empty, so "a.exe" with no options gives "a.exe " as
    // the command line.
    plan.CmdLine = entry.Command + L" " + options;
    plan.Dir = EntryWorkFolder(entry.Work, entry.Command);
    plan.CreationFlags = EntryPriorityClass(entry.Priority, win2000OrLater);
    plan.Startable = true;
    switch (entry.WindowStyle) {
    case 0:
        plan.ShowCmd = SW_SHOWDEFAULT;
        break;
    case 1:
        plan.ShowCmd = SW_MINIMIZE;
        break;
    case 2:
        plan.ShowCmd = SW_SHOWMAXIMIZED;
        break;
    case 3:
        plan.ShowCmd = SW_SHOWDEFAULT;
        plan.X = entry.X;
        plan.Y = entry.Y;
        // Both width and height must be nonzero for a sized placement (mode 3); with either one 0,
        // only the position is used (mode 1).
        if (entry.W != 0 && entry.H != 0) {
            plan.PlaceMode = 3;
            plan.W = entry.W;
            plan.H = entry.H;
        } else {
            plan.PlaceMode = 1;
        }
        break;
    // Startable was set true above, so only an unknown style turns it back off.
    default:
        plan.Startable = false;
        break;
    }
    return plan;
}

} // namespace KovrinExe
