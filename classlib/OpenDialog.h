// The system's open-file dialog with the settings the programs use.
#pragma once

#include <windows.h>

#include <string>

namespace classlib {

class OpenDialog {
public:
    std::wstring Title;
    // "description|pattern" pairs joined by "|", e.g. "Texts|*.txt|All|*.*".
    std::wstring Filter;
    std::wstring InitialDir;
    // In: the name shown at first; out: the chosen file's full path.
    std::wstring FileName;
    bool HideReadOnly = true;
    bool PathMustExist = true;
    bool FileMustExist = true;
    bool EnableSizing = true;

    // Shows the dialog modally; true and FileName set when the user chose a
    // file, false when the dialog was cancelled.
    bool Execute(HWND owner);

    // The filter in the system's form: each "|" a NUL, ending in two NULs.
    static std::wstring SystemFilter(const std::wstring& filter);
};

} // namespace classlib
