// Icon-source helpers of unit Quenby: what a file is to the system's icon
// calls (ExtractIcon, ExtractAssociatedIcon, SHGetFileInfo), judged before any
// of them sees it. Those calls parse icon directories and modules with little
// checking of their own: a damaged icon file can crash inside them (an icon
// directory that claims more entries than the file holds is read far past its
// end, and an image header that claims 0x7FFFFFFF pixels square ends the
// program during the call). Every icon look-up of the suite asks here first. Like the other Quenby
// helpers these switch no redirection: the Wow64 icon calls use them inside
// their own bracket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Quenby {

enum class IconSource {
    Missing,   // no such file, or none the icon calls can be given
    Usable,    // an icon file whose directory fits the file and whose images
               // each fit their entry, a module that loads as data and whose
               // icon images fit their resources, or a document (its icon is
               // its program's)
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

// The bytes of an image's beginning that IconImageFits reads: the largest
// bitmap header, longer than a PNG image's signature and header chunk.
constexpr std::size_t IconImageHeadBytes = 124;

// Whether one image of an icon (a directory entry's or an icon resource's
// EntryBytes bytes, whose first bytes up to IconImageHeadBytes are ImageHead)
// is one the icon calls can read safely. A PNG image: its signature and header
// chunk inside the entry, a width and a height of 1 to 1024. A bitmap: a
// header of a known size inside the entry, a width of 1 to 1024, a height
// that counts the mask too (2 to 2048, twice the image's rows), one plane, 1,
// 4, 8, 16, 24 or 32 bits a pixel, uncompressed or with bit-field masks (16
// and 32 bits), a colour count the bit count allows; and the header, masks,
// palette, pixel rows and mask rows all inside the entry.
bool IconImageFits(const std::string& ImageHead, std::uint64_t EntryBytes);

// The form of a path that the system's icon calls can take: they stop at
// MAX_PATH characters, so a longer path goes as its short form. Empty when the
// file has no form that fits (a missing file with a long path, or a volume
// without short names).
std::wstring IconCallPath(const std::wstring& FileName);

} // namespace Quenby
