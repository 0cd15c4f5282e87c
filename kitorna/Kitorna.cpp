// Kitorna's entry point: a program without a window. COM is there for the
// shortcut; anything that escapes counts as a failure, never as success.
#include "kitorna/Setup.h"

#include <windows.h>
#include <objbase.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    int code = Kitorna::Failed;
    try {
        code = Kitorna::Run(GetCommandLineW());
    } catch (...) {
        code = Kitorna::Failed;
    }
    if (com)
        CoUninitialize();
    return code;
}
