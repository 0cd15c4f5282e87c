// A path taken apart as text, without asking the file system: its folder and
// its file name. "\", "/" and a drive's ":" all end a folder, as they do for
// the system's own file calls.
#pragma once

#include <string>

namespace Quenby {

// The folder part with its trailing separator; empty when there is none.
std::wstring FolderPart(const std::wstring& path);

// The file name without its folder.
std::wstring FileNamePart(const std::wstring& path);

// A folder without its trailing backslash; a drive's root and "\\" keep it,
// since "C:" alone would mean the drive's current folder.
std::wstring WithoutTrailingBackslash(std::wstring folder);

// The folder of a file as a working folder: without its trailing backslash
// but for a drive's root.
std::wstring FolderWithoutBackslash(const std::wstring& path);

// Whether the file name's extension is one of a program that the suite
// starts: .EXE, .LNK, .COM, .BAT, .PIF or .CMD in any letter case.
bool HasProgramExtension(const std::wstring& path);

} // namespace Quenby
