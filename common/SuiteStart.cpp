/*
 * Runs the suite's shared start-up: the application-data folder is created first, and only when
 * that succeeds is the application initialised and configured.
 */
#include "common/SuiteStart.h"

#include "classlib/Application.h"
#include "common/QuenbyFolders.h"

namespace Quenby {

bool StartSuiteApplication(const std::wstring& title)
{
    // Glintora keeps its settings beside Kovrin's.
    if (!CreateAppDataFolder(L"Kovrin", false))
        return false;
    classlib::Application& app = classlib::App();
    app.Initialize();
    app.MainFormOnTaskBar = true;
    app.SetTitle(title);
    app.HelpFile = L"Kovrin.chm";
    return true;
}

} // namespace Quenby
