// The message box under every box of the suite: MessageBoxW with the suite's
// button texts ("OK", "キャンセル", "はい(&Y)", "いいえ(&N)") whatever the
// system's language. It knows nothing of the application (the caller names
// the owner), so the application and the message dialogs both build on it.
#pragma once

#include <windows.h>

#include <string>

namespace classlib {

// A modal box owned by `owner`, which the system disables while it is open.
// With `accelChars` the text is shown with accelerator processing ("&&"
// reads as "&"); without, every character is shown as it is.
int ShowSuiteBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags, bool accelChars);

} // namespace classlib
