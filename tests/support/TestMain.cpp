// Test entry point: the process is set up as the programs set themselves up
// (COM on this thread, common controls), then GoogleTest runs under the
// watchdog that names a case that hangs.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "support/Watchdog.h"

int wmain(int argc, wchar_t** argv)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_USEREX_CLASSES};
    InitCommonControlsEx(&icc);
    testing::InitGoogleTest(&argc, argv);
    test::InstallWatchdog();
    int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
