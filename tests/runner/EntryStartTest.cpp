// The rules that turn a batch entry into what the system is handed: command
// line, working folder, priority class, show command and placement.
#include "kovrin/runner/EntryStart.h"

#include <gtest/gtest.h>

namespace {

using KovrinExe::EntryStartInput;
using KovrinExe::PlanEntryStart;

// The command and the parameters are joined by exactly one blank, even when the parameters are
// empty, and a path with spaces is not put in quotes, so callers must quote parameters themselves.
TEST(EntryStart, CommandLineIsNeverQuotedAndAlwaysHasTheBlank)
{
    EntryStartInput e;
    e.Command = L"C:\\Program Files\\Tool\\x.exe";
    EXPECT_EQ(PlanEntryStart(e, L"", true).CmdLine, L"C:\\Program Files\\Tool\\x.exe ");
    EXPECT_EQ(PlanEntryStart(e, L"/a \"b c\"", true).CmdLine, L"C:\\Program Files\\Tool\\x.exe /a \"b c\"");
}

TEST(EntryStart, WorkingFolder)
{
    // With no stored folder, the command's folder is used: a drive root keeps its backslash
    // ("C:\"), a UNC path stops at the share, and a bare file name gives an empty folder.
    struct Case { const wchar_t* work; const wchar_t* command; const wchar_t* folder; } cases[] = {
        {L"", L"D:\\apps\\x.exe", L"D:\\apps"},
        {L"", L"C:\\x.exe", L"C:\\"},
        {L"", L"\\\\server\\share\\x.exe", L"\\\\server\\share"},
        {L"", L"C:\\a b\\c\\x.exe", L"C:\\a b\\c"},
        {L"E:\\work", L"D:\\apps\\x.exe", L"E:\\work"},
        {L"E:\\work\\", L"D:\\apps\\x.exe", L"E:\\work\\"},  // a stored folder is used as it is
        {L"", L"x.exe", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KovrinExe::EntryWorkFolder(c.work, c.command), c.folder) << c.command;
}

TEST(EntryStart, PriorityClassByValueFromWindows2000On)
{
    // Values 1 to 4 pick their class by number. Out-of-range values such as 5 or -1 fall back to
    // NORMAL_PRIORITY_CLASS.
    struct Case { int priority; DWORD cls; } cases[] = {
        {0, NORMAL_PRIORITY_CLASS}, {1, IDLE_PRIORITY_CLASS}, {2, HIGH_PRIORITY_CLASS},
        {3, BELOW_NORMAL_PRIORITY_CLASS}, {4, ABOVE_NORMAL_PRIORITY_CLASS},
        {5, NORMAL_PRIORITY_CLASS}, {-1, NORMAL_PRIORITY_CLASS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KovrinExe::EntryPriorityClass(c.priority, true), c.cls) << c.priority;
        // With the flag false, every value, mapped or not, gives NORMAL_PRIORITY_CLASS.
        EXPECT_EQ(KovrinExe::EntryPriorityClass(c.priority, false), static_cast<DWORD>(NORMAL_PRIORITY_CLASS)) << c.priority;
    }
}

TEST(EntryStart, ShowCommandAndPlacementByWindowStyle)
{
    // Style 3 with a zero width or height still starts, but with PlaceMode 1 and a zero size
    // instead of 3. Styles 4, 5 and -1 are not startable.
    struct Case { int style, w, h; bool startable; int show, mode, pw, ph; } cases[] = {
        {0, 500, 300, true, SW_SHOWDEFAULT, 0, 0, 0},
        {1, 500, 300, true, SW_MINIMIZE, 0, 0, 0},
        {2, 500, 300, true, SW_SHOWMAXIMIZED, 0, 0, 0},
        {3, 500, 300, true, SW_SHOWDEFAULT, 3, 500, 300},
        {3, 0, 300, true, SW_SHOWDEFAULT, 1, 0, 0},
        {3, 500, 0, true, SW_SHOWDEFAULT, 1, 0, 0},
        {4, 500, 300, false, 0, 0, 0, 0},
        {5, 500, 300, false, 0, 0, 0, 0},
        {-1, 500, 300, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EntryStartInput e;
        e.Command = L"C:\\x.exe";
        e.WindowStyle = c.style;
        e.X = 40; e.Y = 50; e.W = c.w; e.H = c.h;
        auto plan = PlanEntryStart(e, L"", true);
        SCOPED_TRACE(testing::Message() << "style " << c.style << " w " << c.w << " h " << c.h);
        EXPECT_EQ(plan.Startable, c.startable);
        // An unstartable plan's other fields carry no rule, so they are not checked.
        if (!c.startable)
            continue;
        EXPECT_EQ(plan.ShowCmd, c.show);
        EXPECT_EQ(plan.PlaceMode, c.mode);
        // X and Y are only checked when a placement mode is set; with mode 0 they are left
        // unchecked.
        if (c.mode != 0) {
            EXPECT_EQ(plan.X, 40);
            EXPECT_EQ(plan.Y, 50);
        }
        EXPECT_EQ(plan.W, c.pw);
        EXPECT_EQ(plan.H, c.ph);
    }
}

} // namespace
