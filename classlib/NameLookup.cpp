/*
 * Turns the system's attribute look-up into a three-way answer. LookUpName calls whatever
 * NameAttributesStep points at, with critical-error boxes silenced. Only the two not-found errors
 * become Nothing; any other failure becomes Unknown.
 */
#include "classlib/NameLookup.h"

#include "classlib/CriticalErrors.h"

#include <windows.h>

namespace classlib {

namespace {

unsigned long SystemNameAttributes(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str());
}

} // namespace

unsigned long (*NameAttributesStep)(const std::wstring& path) = SystemNameAttributes;

bool NameLookup::HoldsFile() const
{
    return holds == NameHolds::Something && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

NameLookup LookUpName(const std::wstring& path)
{
    NameLookup look;
    DWORD attributes = 0;
    {
        // A look answers; it never asks the user for a disk.
        CriticalErrorsSilenced silenced;
        attributes = NameAttributesStep(path);
        look.error = GetLastError();
    }
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        look.holds = NameHolds::Something;
        look.attributes = attributes;
        // A found name carries error 0, whatever the last error held after the call.
        look.error = 0;
        return look;
    }
    // An error such as ERROR_ACCESS_DENIED therefore gives Unknown, never Nothing.
    look.holds = look.error == ERROR_FILE_NOT_FOUND || look.error == ERROR_PATH_NOT_FOUND ? NameHolds::Nothing
                                                                                          : NameHolds::Unknown;
    return look;
}

} // namespace classlib
