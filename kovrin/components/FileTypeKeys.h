// The registry keys that make ".kovrin" files Kovrin's: the setup program
// writes them with their texts; the editor creates them before it asks the
// setup program to, so that both always speak of the same keys.
#pragma once

#include <string>
#include <vector>

namespace FileTypeKeys {

// A key below the classes root and its default text (empty: the key keeps
// no text of its own).
struct FileTypeValue {
    std::wstring key;
    std::wstring data;
};

// The registration: the extension names its type; the type carries a name,
// Kovrin's icon, "open" as the default verb and the two further verbs.
// Program paths are quoted so that folders with blanks work. `folder` is the
// programs' folder, ending in "\".
std::vector<FileTypeValue> FileTypeValues(const std::wstring& folder);

} // namespace FileTypeKeys
