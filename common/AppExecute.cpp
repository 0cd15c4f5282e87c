#include "common/AppExecute.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "common/QuenbyWindows.h"
#include "common/Wow64.h"

#include <exception>

namespace AppExecute {

decltype(&GetStartupInfoW) ReadOwnStartupInfo = GetStartupInfoW;

HWND ExecMainWindow = nullptr;
HWND ExecTopWindow = nullptr;
bool ExecAbort = false;

// The window-enumeration callbacks: EnumMainWindowProc finds ExecMainWindow,
// EnumProcessWindowProc serves FindProcessWindow. LParam points to a search.
BOOL CALLBACK EnumMainWindowProc(HWND Wnd, LPARAM LParam);
BOOL CALLBACK EnumProcessWindowProc(HWND Wnd, LPARAM LParam);

namespace {

// How long a started program may take to become ready for input.
constexpr DWORD InputIdleTimeoutMs = 60000;

constexpr DWORD PriorityClassFlags = IDLE_PRIORITY_CLASS | BELOW_NORMAL_PRIORITY_CLASS | NORMAL_PRIORITY_CLASS |
                                     ABOVE_NORMAL_PRIORITY_CLASS | HIGH_PRIORITY_CLASS | REALTIME_PRIORITY_CLASS;

// Start-up flags that describe how the caller itself was started, from a
// shortcut: its hot key (in hStdInput), its title as the shortcut's name or as
// an application id (the title is not handed on), and no pinning of that
// shortcut. A program the caller starts would take them as its own.
constexpr DWORD OwnStartOnlyFlags =
    STARTF_USEHOTKEY | STARTF_TITLEISLINKNAME | STARTF_TITLEISAPPID | STARTF_PREVENTPINNING;

// A window search handed to the enumeration callbacks.
struct WindowSearch {
    DWORD ProcessId = 0;
    HWND Found = nullptr;
};

// The handles of a started process, closed on every path; the program itself
// keeps running.
class StartedProcess {
public:
    explicit StartedProcess(const PROCESS_INFORMATION& info) : info_(info) {}
    ~StartedProcess()
    {
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;
    HANDLE Process() const { return info_.hProcess; }
    DWORD ProcessId() const { return info_.dwProcessId; }

private:
    PROCESS_INFORMATION info_;
};

DWORD WindowProcessId(HWND wnd)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(wnd, &processId);
    return processId;
}

PROCESS_INFORMATION StartProcess(const std::wstring& cmdLine, const std::wstring& dir, DWORD creationFlags,
                                 STARTUPINFOW& startup)
{
    std::wstring commandLine = cmdLine; // CreateProcessW may write into it
    // An empty folder means the caller's own; the system would refuse it.
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        creationFlags | CREATE_DEFAULT_ERROR_MODE, nullptr, dir.empty() ? nullptr : dir.c_str(),
                        &startup, &info))
        throw classlib::Exception(cmdLine + L"を起動できません。");
    return info;
}

bool WaitUntilReadyForInput(HANDLE process) { return WaitForInputIdle(process, InputIdleTimeoutMs) == 0; }

HWND FindMainWindow(DWORD processId)
{
    WindowSearch search{processId};
    EnumWindows(EnumMainWindowProc, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// The top of the GetParent chain from the process's first top-level window;
// framework programs keep a "TApplication" window above their forms, and then
// the form just below it is the top window.
HWND FindTopWindow(DWORD processId)
{
    HWND below = FindProcessWindow(processId);
    if (!below)
        return nullptr;
    HWND top = below;
    while (HWND parent = GetParent(top)) {
        below = top;
        top = parent;
    }
    wchar_t className[261] = {};
    GetClassNameW(top, className, 261);
    return std::wstring(className) == L"TApplication" ? below : top;
}

void RecordWindows(HANDLE process, DWORD processId, bool searchTopWindow)
{
    if (WaitUntilReadyForInput(process))
        ExecMainWindow = FindMainWindow(processId);
    if (!searchTopWindow || !WaitUntilReadyForInput(process))
        return;
    HWND top = FindTopWindow(processId);
    if (top != ExecMainWindow)
        ExecTopWindow = top;
}

// After a restore, the window is placed as asked where the program placed it
// elsewhere. The rectangle is read after the restore: the maximised rectangle
// would carry the screen's size or corner into the restored window.
void PlaceRestoredWindow(HWND window, int placeMode, int x, int y, int width, int height)
{
    RECT r;
    if (!Quenby::GetWindowRectEx(window, r))
        return;
    const int left = r.left, top = r.top, w = r.right - r.left, h = r.bottom - r.top;
    switch (placeMode) {
    case 1:
        if (left != x || top != y)
            MoveWindow(window, x, y, w, h, TRUE);
        break;
    case 2:
        if (w != width || h != height)
            MoveWindow(window, left, top, width, height, TRUE);
        break;
    case 3:
        if (left != x || top != y || w != width || h != height)
            MoveWindow(window, x, y, width, height, TRUE);
        break;
    default:
        break;
    }
}

// Programs that ignore the start-up information are brought to the show state
// asked for; the maximise goes to the top window, minimise and restore to the
// main window (a framework program's application window minimises its forms).
void FixUpShowAndPlacement(int showCmd, int placeMode, int x, int y, int width, int height)
{
    if (!ExecMainWindow)
        return;
    HWND window = ExecTopWindow ? ExecTopWindow : ExecMainWindow;
    RECT r;
    // A minimised window fails the read, so it is never touched here.
    if (!Quenby::GetWindowRectEx(window, r) || r.right - r.left < 2 || r.bottom - r.top < 2)
        return;
    switch (showCmd) {
    case SW_SHOWMAXIMIZED:
        if (!IsZoomed(window))
            ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    case SW_MINIMIZE:
        if (!IsIconic(window))
            ShowWindow(ExecMainWindow, SW_SHOWMINIMIZED);
        break;
    case SW_SHOWDEFAULT:
        if (IsZoomed(window)) {
            ShowWindow(ExecMainWindow, SW_RESTORE);
            PlaceRestoredWindow(window, placeMode, x, y, width, height);
        }
        break;
    default:
        break;
    }
}

// Waits for the process while the caller's messages keep flowing, so its
// handlers (the one that sets ExecAbort among them) run during the wait. The
// thread sleeps in the system until the process ends or a message arrives,
// instead of polling: a runner waiting for a long program costs no processor
// time. Ends when the process has ended, when the wait on its handle fails,
// or once a handler has set ExecAbort. The caller's redirection bracket (the
// runner's around the start) is suspended meanwhile: the handlers load
// libraries, start programs through the shell and test files in brackets of
// their own.
void WaitForEnd(HANDLE process)
{
    Wow64::RedirectionSuspended suspended;
    while (!ExecAbort) {
        // MWMO_INPUTAVAILABLE: also wake for messages that were already in the
        // queue but left there by a handler's own look at it.
        const DWORD woken = MsgWaitForMultipleObjectsEx(1, &process, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken != WAIT_OBJECT_0 + 1)
            return;   // the process ended, or the wait failed
        classlib::App().ProcessMessages();
    }
}

// The caller's own start-up information as far as a program it starts may
// take it over: without what describes the caller's own start from a
// shortcut, and without its title and the fields only the system fills.
STARTUPINFOW OwnStartupToHandOn()
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    ReadOwnStartupInfo(&si);
    si.cb = sizeof si;
    si.dwFlags &= ~OwnStartOnlyFlags;
    si.lpReserved = nullptr;
    si.lpDesktop = nullptr;
    si.lpTitle = nullptr;
    si.cbReserved2 = 0;
    si.lpReserved2 = nullptr;
    return si;
}

STARTUPINFOW StartupFor(int showCmd, int placeMode, int x, int y, int width, int height)
{
    STARTUPINFOW si = OwnStartupToHandOn();
    const bool position = placeMode == 1 || placeMode == 3;
    const bool size = placeMode == 2 || placeMode == 3;
    if (position) {
        si.dwX = static_cast<DWORD>(x);
        si.dwY = static_cast<DWORD>(y);
    }
    if (size) {
        si.dwXSize = static_cast<DWORD>(width);
        si.dwYSize = static_cast<DWORD>(height);
    }
    if (position || size)
        si.dwFlags = STARTF_USESHOWWINDOW | (position ? STARTF_USEPOSITION : 0) | (size ? STARTF_USESIZE : 0);
    si.wShowWindow = static_cast<WORD>(showCmd);
    return si;
}

} // namespace

BOOL CALLBACK EnumMainWindowProc(HWND Wnd, LPARAM LParam)
{
    try {
        auto& search = *reinterpret_cast<WindowSearch*>(LParam);
        if (!IsWindowVisible(Wnd) || GetWindow(Wnd, GW_OWNER) || WindowProcessId(Wnd) != search.ProcessId)
            return TRUE;
        search.Found = Wnd;
        return FALSE;
    } catch (...) {
        classlib::App().HandleException(std::current_exception());
        return FALSE;
    }
}

BOOL CALLBACK EnumProcessWindowProc(HWND Wnd, LPARAM LParam)
{
    try {
        auto& search = *reinterpret_cast<WindowSearch*>(LParam);
        if (WindowProcessId(Wnd) != search.ProcessId)
            return TRUE;
        search.Found = Wnd;
        return FALSE;
    } catch (...) {
        classlib::App().HandleException(std::current_exception());
        return FALSE;
    }
}

HWND FindProcessWindow(DWORD ProcessId)
{
    WindowSearch search{ProcessId};
    EnumWindows(EnumProcessWindowProc, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

void ExecuteProgram(const std::wstring& CmdLine, const std::wstring& Dir, int ShowCmd, DWORD CreationFlags,
                    int PlaceMode, int X, int Y, int Width, int Height, bool Wait)
{
    ExecMainWindow = nullptr;
    ExecTopWindow = nullptr;
    STARTUPINFOW startup = StartupFor(ShowCmd, PlaceMode, X, Y, Width, Height);
    StartedProcess started(StartProcess(CmdLine, Dir, CreationFlags, startup));
    // Some systems ignore the priority class among the creation flags; setting
    // it on the new process as well gives the same result everywhere.
    if (DWORD priorityClass = CreationFlags & PriorityClassFlags)
        SetPriorityClass(started.Process(), priorityClass);
    RecordWindows(started.Process(), started.ProcessId(), PlaceMode != 0 || ShowCmd != SW_SHOWDEFAULT);
    FixUpShowAndPlacement(ShowCmd, PlaceMode, X, Y, Width, Height);
    if (Wait)
        WaitForEnd(started.Process());
}

void ExecuteAndFindWindow(const std::wstring& CmdLine, const std::wstring& Dir)
{
    ExecMainWindow = nullptr;
    ExecTopWindow = nullptr;
    STARTUPINFOW startup = OwnStartupToHandOn();
    StartedProcess started(StartProcess(CmdLine, Dir, 0, startup));
    RecordWindows(started.Process(), started.ProcessId(), true);
}

} // namespace AppExecute
