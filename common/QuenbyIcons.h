// Icon-source helpers of unit Quenby: what a file is to the system's icon
// calls (ExtractIcon, ExtractAssociatedIcon, SHGetFileInfo), judged before any
// of them sees it. Those calls parse icon directories and modules with little
// checking of their own: a damaged icon file can crash inside them (an icon
// directory that claims more entries than the file holds is read far past its
// end). Every icon look-up of the suite asks here first. Like the other Quenby
// helpers these switch no redirection: the Wow64 icon calls use them inside
// their own bracket.
#pragma once

#include <cstdint>
#include <string>

namespace Quenby {

enum class IconSource {
    Missing,   // no such file, or none the icon calls can be given
    Usable,    // an icon file whose directory fits the file, a module that
               // loads as data, or a document (its icon is its program's)
    Unusable,  // holds, or claims by its name to hold, icons that cannot be
               // read safely: never handed to an icon call
};

// The state of a file for the icon calls.
IconSource ExamineIconSource(const std::wstring& FileName);

// Whether the first bytes of an icon or cursor file (header and directory, at
// least) describe images that all lie inside a file of FileSize bytes: a
// header with type 1 or 2, at least one entry, the whole directory present and
// each entry's image non-empty, behind the directory and within the file.
bool IconDirectoryFits(const std::string& Head, std::uint64_t FileSize);

// The form of a path that the system's icon calls can take: they stop at
// MAX_PATH characters, so a longer path goes as its short form. Empty when the
// file has no form that fits (a missing file with a long path, or a volume
// without short names).
std::wstring IconCallPath(const std::wstring& FileName);

} // namespace Quenby
