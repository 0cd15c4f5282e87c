// What a shortcut file (.lnk) holds, read from its own bytes: Wine's
// shell-link object answers "normal" for every show command after a load.
#pragma once

#include <string>

namespace test {

// The show command in the file's header (offset 0x3C), or -1 when the file
// is too short to hold one.
int StoredShowCommand(const std::wstring& lnk);

} // namespace test
