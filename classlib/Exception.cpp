/*
 * Turns any exception into a wide message: ours carry one, and others have their narrow what()
 * text converted from the ANSI code page.
 */
#include "classlib/Exception.h"

#include <windows.h>

namespace classlib {

std::wstring ExceptionMessage(const std::exception& e)
{
    if (auto* ours = dynamic_cast<const Exception*>(&e))
        return ours->Message();
    const char* text = e.what();
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // `n` counts the closing NUL, so the string gets n−1 characters.
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1)
        MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    return out;
}

} // namespace classlib
