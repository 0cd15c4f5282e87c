// Glintora's window state inside the batch file: section "Glintora" with the
// state at the last close, the geometry of the last normal close and the
// close-after-start choice.
#pragma once

#include <string>

namespace Main {

enum WindowStateCode { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };

struct WindowStateValues {
    int State = StateNormal;
    int Top = 0;
    int Left = 0;
    int Width = 540;
    int Height = 380;
    bool Close = true;

    bool operator==(const WindowStateValues&) const = default;
};

// The stored values; a missing key, section or file gives its default. A file
// that exists but cannot be read raises the class library's file error.
WindowStateValues ReadWindowState(const std::wstring& fileName);

// Writes the section when `current` differs from what is stored, and answers
// whether it wrote. The geometry counts, and is written, only for the normal
// state: closed minimised or maximised, the section keeps the geometry of the
// last normal close, so a different geometry then is no change. The rest of
// the file comes back as it was, the whole file in UTF-16 LE with a
// byte-order mark. A file that is gone is not created again (false). A failed
// write raises the file error and leaves the file as it was.
bool WriteWindowStateIfChanged(const std::wstring& fileName, const WindowStateValues& current);

} // namespace Main
