/*
 * Finds, loads and locks one resource and returns its bytes in place; each step runs only when the
 * one before succeeded.
 */
#include "classlib/ResourceBytes.h"

namespace classlib {

std::string_view ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(module, name, type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const char*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = found ? SizeofResource(module, found) : 0;
    // A missing resource and one of zero size both give the empty view.
    if (!bytes || size == 0)
        return {};
    return {bytes, size};
}

} // namespace classlib
