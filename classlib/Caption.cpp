/*
 * Reads captions in which "&" marks the next character as the accelerator and "&&" stands for a
 * single "&".
 */
#include "classlib/Caption.h"

#include <cwctype>

namespace classlib {

std::wstring ShownCaption(const std::wstring& caption)
{
    std::wstring shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        // A lone "&" at the end is kept. Otherwise the mark is dropped and the next character is
        // kept, so "A&&B" gives "A&B".
        if (caption[i] == L'&' && i + 1 < caption.size())
            ++i;
        shown.push_back(caption[i]);
    }
    return shown;
}

bool CaptionHasMnemonic(const std::wstring& caption, wchar_t key)
{
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        // Only the first single mark counts.
        return std::towupper(caption[i + 1]) == std::towupper(key);
    }
    return false;
}

} // namespace classlib
