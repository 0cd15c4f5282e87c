// Path and text pieces the entry dialog and its picker take apart: the
// folder and file name of a path, its extension for comparing, and a field's
// text without its surrounding blanks.
#pragma once

#include "common/PathParts.h"
#include "common/QuenbyFiles.h"

#include <string>

namespace KovrinAddWiz {

using Quenby::FileNamePart;
using Quenby::FolderPart;
using Quenby::FolderWithoutBackslash;
using Quenby::LowerExtension;
using Quenby::WithoutTrailingBackslash;

// Blanks and control characters at both ends go.
std::wstring Trim(const std::wstring& s);

} // namespace KovrinAddWiz
