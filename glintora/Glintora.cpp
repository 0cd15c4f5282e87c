// Glintora's entry point: the icon launcher for one batch file.
#include "classlib/Application.h"
#include "glintora/Startup.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The last safety net: whatever happens, the process ends with code 0.
    try {
        Main::GlintoraMain(Main::FirstCommandLineArgument());
    } catch (...) {
        classlib::App().HandleException(std::current_exception());
    }
    return 0;
}
