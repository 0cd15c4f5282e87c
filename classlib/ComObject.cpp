/*
 * Turns a failed HRESULT into an EOleError exception. The message is the system's text with the
 * code in hexadecimal appended, or a fixed text plus the code when the system has no text for it.
 */
#include "classlib/ComObject.h"

namespace classlib {

void OleCheck(HRESULT hr)
{
    if (SUCCEEDED(hr))
        return;
    const std::wstring text = SystemResultText(hr);
    wchar_t code[16];
    wsprintfW(code, L"0x%08X", static_cast<unsigned>(hr));
    throw EOleError(text.empty() ? std::wstring(L"OLE エラー ") + code : text + L" (" + code + L")");
}

std::wstring SystemResultText(HRESULT hr)
{
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
    LocalFree(buffer);
    // Trims the trailing line break and blanks so that the code OleCheck appends follows the text
    // directly.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

} // namespace classlib
