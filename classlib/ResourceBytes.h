// The bytes of one resource of a loaded module, read in place: they belong to
// the module's mapping and stay valid while the module stays loaded.
#pragma once

#include <windows.h>

#include <string_view>

namespace classlib {

// Empty when the module has no such resource.
std::string_view ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type);

} // namespace classlib
