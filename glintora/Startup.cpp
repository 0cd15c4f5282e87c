/*
 * Takes the first argument and runs Glintora's window on it; a failed suite start ends with 0
 * before any window is built.
 */
#include "glintora/Startup.h"

#include "classlib/Application.h"
#include "common/SuiteStart.h"
#include "glintora/Main.h"

#include <windows.h>
#include <shellapi.h>

namespace Main {

std::wstring FirstCommandLineArgument()
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args)
        return L"";
    // Index 0 is the program path, so only a second entry counts; the array is freed with
    // LocalFree before returning.
    std::wstring first = count > 1 ? args[1] : L"";
    LocalFree(args);
    return first;
}

int GlintoraMain(const std::wstring& firstArgument)
{
    if (!Quenby::StartSuiteApplication(L"Glintora"))
        return 0;
    TMainForm form(firstArgument);
    classlib::App().SetMainForm(form);
    classlib::App().Run();
    return 0;
}

} // namespace Main
