// Path and text pieces the entry dialog and its picker take apart: the
// folder and file name of a path, its extension for comparing, and a field's
// text without its surrounding blanks.
#pragma once

#include <string>

namespace KovrinAddWiz {

// The folder part with its trailing backslash; empty when there is none.
std::wstring FolderPart(const std::wstring& path);

// The file name without its folder.
std::wstring FileNamePart(const std::wstring& path);

// The last extension with its dot, in lower case ("" when there is none).
std::wstring LowerExtension(const std::wstring& path);

// A folder without its trailing backslash; a drive's root keeps it, since
// "C:" alone would mean the drive's current folder.
std::wstring WithoutTrailingBackslash(std::wstring folder);

// The folder of a file as a working folder: without its trailing backslash
// but for a drive's root.
std::wstring FolderWithoutBackslash(const std::wstring& path);

// Blanks and control characters at both ends go.
std::wstring Trim(const std::wstring& s);

} // namespace KovrinAddWiz
