// What a name in the file system holds, as far as the system can tell: a file
// or folder, nothing, or no answer at all (a network share that dropped for a
// moment, a card reader without its card, a folder the user may not read).
// Only the system's "file not found" and "path not found" mean that nothing
// is there: a name that cannot be looked at may hold the user's file, and is
// never taken for a free one.
#pragma once

#include <string>

namespace classlib {

enum class NameHolds {
    Nothing,     // the system says no file or folder has the name
    Something,   // a file or folder is there (`attributes`)
    Unknown,     // the system cannot tell (`error`)
};

struct NameLookup {
    NameHolds holds = NameHolds::Unknown;
    unsigned long attributes = 0;
    unsigned long error = 0;

    // A file (not a folder) is there.
    bool HoldsFile() const;
};

NameLookup LookUpName(const std::wstring& path);

// The system's look-up behind LookUpName, with GetFileAttributesW's contract
// (INVALID_FILE_ATTRIBUTES with the last error set). A test stands in for a
// share or a drive that answers as no drive here can.
extern unsigned long (*NameAttributesStep)(const std::wstring& path);

} // namespace classlib
