#include "glintora/Startup.h"

#include "classlib/Application.h"
#include "common/QuenbyFolders.h"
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
    std::wstring first = count > 1 ? args[1] : L"";
    LocalFree(args);
    return first;
}

int GlintoraMain(const std::wstring& firstArgument)
{
    if (!Quenby::CreateAppDataFolder(L"Kovrin", false))
        return 0;
    classlib::Application& app = classlib::App();
    app.Initialize();
    app.MainFormOnTaskBar = true;
    app.SetTitle(L"Glintora");
    app.HelpFile = L"Kovrin.chm";
    TMainForm form(firstArgument);
    app.SetMainForm(form);
    app.Run();
    return 0;
}

} // namespace Main
