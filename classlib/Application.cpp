#include "classlib/Application.h"

#include "classlib/Exception.h"

namespace classlib {

Application& App()
{
    static Application app;
    return app;
}

void Application::ProcessMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit for the main loop that owns it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Application::HandleException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            if (OnException)
                OnException(e);
            else
                MessageBoxW(nullptr, ExceptionMessage(e).c_str(), L"エラー", MB_OK | MB_ICONERROR);
        } catch (...) {
            Exception unknown(L"不明な例外が発生しました。");
            if (OnException)
                OnException(unknown);
            else
                MessageBoxW(nullptr, unknown.Message().c_str(), L"エラー", MB_OK | MB_ICONERROR);
        }
    } catch (...) {
        // The handler itself failed: nothing sensible is left to do.
    }
}

} // namespace classlib
