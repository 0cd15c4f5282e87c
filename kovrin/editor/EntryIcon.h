// The pictures of an entry's icon, as the editor's list and the entry
// dialog's icon image show them. An icon file that is not a usable icon
// source (Quenby::ExamineIconSource) is never read: it shows the error picture.
#pragma once

#include "classlib/Handles.h"
#include "kovrin/document/ME.h"

#include <windows.h>

#include <map>
#include <string>
#include <tuple>

namespace EntryIcon {

// The picture of a missing program or an unusable icon file: Kovrin's own,
// or the system's error icon in a program file without our pictures. Shared:
// never destroyed.
HICON ErrorPicture();

// The icon of an icon file at the low 16 bits of Index (the file's own, or its
// associated program's), owned by the caller: a copy of ErrorPicture for a
// file that is not a usable icon source; nullptr when the file gives none.
HICON IconFileIcon(const std::wstring& IconFile, int Index);

// The pictures of one rebuild of the list. Every row gets one: the icon file's
// icon when that file exists, else (or when it gives none) the program's shell
// icon, and the error picture for a missing program. Each distinct program,
// icon file and index is read once per rebuild.
class RowIcons {
public:
    // Kept by this object: valid while it lives.
    HICON Of(const ME::BatchEntry& Entry);

private:
    std::map<std::tuple<std::wstring, std::wstring, int>, classlib::IconHandle> read_;
};

} // namespace EntryIcon
