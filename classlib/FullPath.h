// The full path of a file name, as the system resolves it against the
// current folder; the name itself where the system cannot resolve it.
#pragma once

#include <string>

namespace classlib {

std::wstring FullPathName(const std::wstring& path);

} // namespace classlib
