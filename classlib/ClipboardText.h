// Text on the system clipboard, as Unicode text. The clipboard is held only
// for the one call and always let go again.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace classlib {

// Whether the clipboard offers text (the system converts between its text
// formats, so any of them counts).
bool ClipboardHasText();
// The clipboard's text; nothing when it holds none or cannot be opened.
std::optional<std::wstring> GetClipboardText(HWND owner);
// Puts the text on the clipboard in place of everything there; false when
// the clipboard could not be opened or the memory not allocated.
bool SetClipboardText(HWND owner, const std::wstring& text);

} // namespace classlib
