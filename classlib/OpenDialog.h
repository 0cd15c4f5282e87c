// The system's open-file and save-file dialogs with the settings the programs
// use. What a form sets stays on the object for its next use, the filter
// index the user last picked included.
#pragma once

#include <windows.h>

#include <string>

namespace classlib {

class FileDialog {
public:
    std::wstring Title;
    // "description|pattern" pairs joined by "|", e.g. "Texts|*.txt|All|*.*".
    std::wstring Filter;
    // In: the filter shown at first (1 = the first pair); out: the one the
    // user chose last.
    int FilterIndex = 1;
    std::wstring InitialDir;
    // In: the name shown at first; out: the chosen file's full path.
    std::wstring FileName;
    // Added to a typed name without an extension ("kovrin", no dot).
    std::wstring DefaultExt;
    bool HideReadOnly = true;
    bool PathMustExist = true;
    bool EnableSizing = true;
    // False: choosing a shortcut (.lnk) yields the shortcut, not its target.
    bool DereferenceLinks = true;

    // The filter in the system's form: each "|" a NUL, ending in two NULs.
    static std::wstring SystemFilter(const std::wstring& filter);

protected:
    FileDialog() = default;
    ~FileDialog() = default;
    // Shows the dialog modally; true and FileName set when the user chose a
    // file, false when the dialog was cancelled.
    bool Run(HWND owner, bool save, DWORD extraFlags);
};

class OpenDialog : public FileDialog {
public:
    bool FileMustExist = true;
    bool Execute(HWND owner);
};

} // namespace classlib
