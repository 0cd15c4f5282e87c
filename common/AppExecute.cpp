#include "common/AppExecute.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "common/QuenbyWindows.h"
#include "common/Wow64.h"

#include <exception>

namespace AppExecute {

decltype(&GetStartupInfoW) ReadOwnStartupInfo = GetStartupInfoW;
StartCalls Calls = {CreateProcessW, WaitForInputIdle, ShowWindow, MoveWindow};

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

// Start-up flags that describe how the caller itself was started, and that a
// program it starts would take as its own: from a shortcut, its hot key (in
// hStdInput), its title as the shortcut's name or as an application id (the
// title is not handed on) and no pinning of that shortcut; the position,
// size, console size and colours the caller was given, which would put every
// program without a placement of its own where the caller was put; and that
// the caller came from an untrusted source.
constexpr DWORD OwnStartOnlyFlags = STARTF_USEHOTKEY | STARTF_TITLEISLINKNAME | STARTF_TITLEISAPPID |
                                    STARTF_PREVENTPINNING | STARTF_USEPOSITION | STARTF_USESIZE |
                                    STARTF_USECOUNTCHARS | STARTF_USEFILLATTRIBUTE | STARTF_UNTRUSTEDSOURCE;

// A window search handed to the enumeration callbacks.
struct WindowSearch {
    DWORD ProcessId = 0;
    HWND Found = nullptr;
};

// The handles of a started process, closed on every path; the program itself
// keeps running. A start through the shell gives no thread handle, and no
// process handle either where the shell handed the program to a running one.
class StartedProcess {
public:
    explicit StartedProcess(const PROCESS_INFORMATION& info) : info_(info) {}
    ~StartedProcess()
    {
        if (info_.hThread)
            CloseHandle(info_.hThread);
        if (info_.hProcess)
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

// Creates the process; 0 or the system's error. Redirection is off for this
// call alone, where the system opens the program file: the waits and window
// calls after it let messages sent to the caller's windows in, and a library
// loaded for them (another program's hook, an input method) must be looked for
// where redirection sends it, or its load fails for the rest of the process.
DWORD CreateWithRedirectionOff(const std::wstring& cmdLine, const std::wstring& dir, DWORD creationFlags,
                               STARTUPINFOW& startup, PROCESS_INFORMATION& info)
{
    std::wstring commandLine = cmdLine; // CreateProcessW may write into it
    Wow64::RedirectionOff off;
    // An empty folder means the caller's own; the system would refuse it.
    if (Calls.CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                            creationFlags | CREATE_DEFAULT_ERROR_MODE, nullptr, dir.empty() ? nullptr : dir.c_str(),
                            &startup, &info))
        return 0;
    const DWORD error = GetLastError();
    return error ? error : ERROR_GEN_FAILURE;
}

PROCESS_INFORMATION StartProcess(const std::wstring& cmdLine, const std::wstring& dir, DWORD creationFlags,
                                 STARTUPINFOW& startup, const ShellStart* asShellStart = nullptr,
                                 int showCmd = SW_SHOWNORMAL)
{
    PROCESS_INFORMATION info{};
    const DWORD error = CreateWithRedirectionOff(cmdLine, dir, creationFlags, startup, info);
    if (error == 0)
        return info;
    // The system creates no process that asks for more rights than the caller
    // has; the shell asks the user for them and starts it.
    if (error == ElevationRequired && asShellStart) {
        const Wow64::ShellProcess shell =
            Wow64::Wow64ExecuteFileMainProcess(asShellStart->File, asShellStart->Params, dir, showCmd);
        if (shell.Started) {
            info.hProcess = shell.Process;
            info.dwProcessId = shell.Process ? GetProcessId(shell.Process) : 0;
            return info;
        }
    }
    throw classlib::Exception(cmdLine + L"を起動できません。");
}

bool WaitUntilReadyForInput(HANDLE process) { return Calls.WaitForInputIdle(process, InputIdleTimeoutMs) == 0; }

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
            Calls.MoveWindow(window, x, y, w, h, TRUE);
        break;
    case 2:
        if (w != width || h != height)
            Calls.MoveWindow(window, left, top, width, height, TRUE);
        break;
    case 3:
        if (left != x || top != y || w != width || h != height)
            Calls.MoveWindow(window, x, y, width, height, TRUE);
        break;
    default:
        break;
    }
}

// Programs that ignore the start-up information are brought to the show state
// asked for; the maximise goes to the top window, minimise and restore to the
// main window (a framework program's application window minimises its forms).
// The calls' failures are not looked at: Windows refuses them on a window of
// higher rights (a program started with administrator rights), and then the
// window stays as its program put it.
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
            Calls.ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    case SW_MINIMIZE:
        if (!IsIconic(window))
            Calls.ShowWindow(ExecMainWindow, SW_SHOWMINIMIZED);
        break;
    case SW_SHOWDEFAULT:
        if (IsZoomed(window)) {
            Calls.ShowWindow(ExecMainWindow, SW_RESTORE);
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
// or once a handler has set ExecAbort. A redirection bracket that the caller
// holds around the call is suspended meanwhile: the handlers load libraries,
// start programs through the shell and test files in brackets of their own.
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

// The show command for the start-up information. SW_SHOWDEFAULT means "as
// the start-up information says" and is no value for it: a program handing its
// wShowWindow on to ShowWindow would be referred back to itself. The normal
// show stands in its place.
WORD StartupShow(int showCmd)
{
    return static_cast<WORD>(showCmd == SW_SHOWDEFAULT ? SW_SHOWNORMAL : showCmd);
}

// The caller's own start-up information as far as a program it starts may
// take it over: without what describes the caller's own start, and without
// its title and the fields only the system fills. Its standard handles are
// not handed on either: the start inherits no handle, so the program would
// hold handle values with nothing of its own behind them.
STARTUPINFOW OwnStartupToHandOn()
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    ReadOwnStartupInfo(&si);
    si.cb = sizeof si;
    si.dwFlags &= ~(OwnStartOnlyFlags | STARTF_USESTDHANDLES);
    si.lpReserved = nullptr;
    si.lpDesktop = nullptr;
    si.lpTitle = nullptr;
    si.dwX = si.dwY = si.dwXSize = si.dwYSize = 0;
    si.dwXCountChars = si.dwYCountChars = si.dwFillAttribute = 0;
    si.wShowWindow = StartupShow(si.wShowWindow);
    si.cbReserved2 = 0;
    si.lpReserved2 = nullptr;
    si.hStdInput = si.hStdOutput = si.hStdError = nullptr;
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
    si.wShowWindow = StartupShow(showCmd);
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
                    int PlaceMode, int X, int Y, int Width, int Height, bool Wait, const ShellStart* AsShellStart)
{
    ExecMainWindow = nullptr;
    ExecTopWindow = nullptr;
    STARTUPINFOW startup = StartupFor(ShowCmd, PlaceMode, X, Y, Width, Height);
    StartedProcess started(StartProcess(CmdLine, Dir, CreationFlags, startup, AsShellStart, ShowCmd));
    // The shell handed the program to one already running: nothing to wait for.
    if (!started.Process())
        return;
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
