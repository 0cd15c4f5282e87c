// Dozary: after a fixed pause, turns the monitor off or on, or starts the
// screen saver, as its one argument says. No window, no console, no output.
#include <windows.h>
#include <shellapi.h>

#include <string_view>

namespace {

// Lets the batch run go on (and the runner's own window settle) before the
// display changes.
constexpr DWORD PauseMs = 3000;

constexpr LPARAM MonitorOff = 2;
constexpr LPARAM MonitorOn = -1;

std::wstring_view FirstArgument(int argc, wchar_t** argv)
{
    return argc > 1 && argv ? std::wstring_view(argv[1]) : std::wstring_view();
}

void DozaryMain(std::wstring_view action)
{
    Sleep(PauseMs);
    // Sent, not posted: every top-level window has handled the command when
    // the send returns. The results tell nothing useful and are ignored.
    if (action == L"/off")
        SendMessageW(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, MonitorOff);
    if (action == L"/on")
        SendMessageW(HWND_BROADCAST, WM_SYSCOMMAND, SC_MONITORPOWER, MonitorOn);
    if (action == L"/scr")
        SendMessageW(GetDesktopWindow(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    DozaryMain(FirstArgument(argc, argv));
    LocalFree(argv);
    return 0;
}
