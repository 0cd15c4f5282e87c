// Text on the system clipboard, as Unicode text. The clipboard is held only
// for the one call and always let go again.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace classlib {

// Opens the clipboard for one operation and lets it go on every path.
// Another program may hold it for a moment (a clipboard viewer reading a
// change), so a few tries are made.
class ClipboardScope {
public:
    explicit ClipboardScope(HWND owner);
    ~ClipboardScope();
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    bool Open() const { return open_; }

private:
    bool open_ = false;
};

// Whether the clipboard offers text (the system converts between its text
// formats, so any of them counts).
bool ClipboardHasText();
// The clipboard's text; nothing when it holds none or cannot be opened.
std::optional<std::wstring> GetClipboardText(HWND owner);
// Puts the text on the clipboard in place of everything there; false when
// the clipboard could not be opened or the memory not allocated.
bool SetClipboardText(HWND owner, const std::wstring& text);

} // namespace classlib
