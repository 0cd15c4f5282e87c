// Unit MakeShortCut: writes and reads shell shortcut files (.lnk) through the
// system's shell-link object: target, arguments, working folder, description
// and how the target's window is shown.
//
// A caller sets SCFileName (and SCSystemPath where needed) and the values,
// then calls SCSave; or sets SCFileName, calls SCLoad and reads the values.
// COM must be initialised on the calling thread; each call creates and
// releases its own shell-link object.
#pragma once

#include <string>

namespace MakeShortCut {

enum class TShowMode { tsNormal, tsMax, tsMin };
using enum TShowMode;

// The folder SCFileName is relative to: none (a full path), the user's
// desktop or the user's Start menu.
enum class TSysPath { tpBlank, tpDesktop, tpStartMenu };
using enum TSysPath;

class TMakeShortCut {
public:
    TMakeShortCut() = default;

    std::wstring SCFileName;
    TShowMode SCShowCmd = tsNormal;
    std::wstring SCDescription;
    std::wstring SCExecFile;
    std::wstring SCArguments;
    std::wstring SCWorkDir;
    TSysPath SCSystemPath = tpBlank;

    // The full name of the shortcut file: SCFileName after the folder that
    // SCSystemPath names (the "Shell Folders" value, else the shell's own
    // folder of that kind, with "\"). Empty when neither names a folder, so
    // nothing is ever written relative to whatever the current folder is.
    std::wstring GetSaveName() const;
    std::wstring GetLoadName() const { return GetSaveName(); }

    // Writes the shortcut file from the values, replacing an existing file.
    // A rejected value or a failed save is not reported; only a shell-link
    // object that cannot be created raises (classlib::EOleError).
    void SCSave();
    // Reads the shortcut file into the values; each text is read whole. A
    // show command other than 1, 3 and 7 shows "Error:致命的エラー(Load)" and
    // leaves SCShowCmd as it was. A missing file is not reported: the values
    // become what the unloaded object reports (empty texts).
    void SCLoad();
};

// The number a shortcut stores for each show mode (1, 3, 7).
int ShowCommandOf(TShowMode mode);

// Sets the maker for a Startup-folder shortcut `linkFile` (a full path) that
// starts `target` plainly: no arguments, the target's folder as working
// folder, the target's path as description, a normal window.
void SetStartupValues(TMakeShortCut& maker, const std::wstring& linkFile, const std::wstring& target);

} // namespace MakeShortCut
