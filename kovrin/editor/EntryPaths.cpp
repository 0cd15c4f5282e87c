/*
 * Trims a field's text: characters up to and including the space go from both ends, and an
 * all-blank text gives an empty string.
 */
#include "kovrin/editor/EntryPaths.h"

#include "common/QuenbyFiles.h"

namespace KovrinAddWiz {

std::wstring Trim(const std::wstring& s)
{
    size_t first = 0;
    while (first < s.size() && s[first] <= L' ')
        ++first;
    size_t last = s.size();
    while (last > first && s[last - 1] <= L' ')
        --last;
    return s.substr(first, last - first);
}

} // namespace KovrinAddWiz
