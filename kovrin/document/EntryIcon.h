// The pictures of an entry's icon, as the editor's list, the entry dialog's
// icon image and the runner's list show them. An icon file that is not a
// usable icon source (Quenby::ExamineIconSource) is never read: it shows the
// error picture.
#pragma once

#include "classlib/ImageList.h"
#include "kovrin/document/ME.h"

#include <windows.h>

#include <string>

namespace EntryIcon {

// The picture of a missing program or an unusable icon file: Kovrin's own,
// or the system's error icon in a program file without our pictures. Shared:
// never destroyed.
HICON ErrorPicture();

// The icon of an icon file at the low 16 bits of Index (the file's own, or its
// associated program's), owned by the caller: a copy of ErrorPicture for a
// file that is not a usable icon source; nullptr when the file gives none.
HICON IconFileIcon(const std::wstring& IconFile, int Index);

// Fills Images with one picture per entry of Doc, picture n - 1 for entry n,
// so that no row shows a neighbour's icon: the icon file's icon when that
// file exists, else (or when it gives none) the program's shell icon, and the
// error picture for a missing program or an unusable icon file. Each distinct
// program, icon file and index is read and drawn once per call; its further
// rows copy the drawn picture.
void FillListPictures(classlib::ImageList& Images, const ME::BatchDocument& Doc);

// How FillListPictures reads the icon of one entry's row, owned by the
// caller; nullptr where the row shows the error picture. A test puts a reader
// here that fails, to see that a failure while a list is built loses nothing.
extern HICON (*ReadRowIcon)(const ME::BatchEntry& Entry);

} // namespace EntryIcon
