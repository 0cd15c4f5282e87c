// Kovrin's entry point. Everything happens in RunKovrin; this is the last
// safety net, so that no exception leaves the process and the exit code stays 0.
#include "kovrin/startup/Startup.h"

#include "classlib/Application.h"

#include <windows.h>

#include <exception>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try {
        return Kovrin::RunKovrin(GetCommandLineW());
    } catch (...) {
        // A batch file that cannot be read before the message loop runs ends
        // here: the class library's default report, then the end.
        classlib::App().HandleException(std::current_exception());
        return 0;
    }
}
