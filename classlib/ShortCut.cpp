/*
 * Converts shortcut values to and from their key and modifier parts and their text. Text goes out
 * as the held modifier prefixes in the fixed order Shift, Ctrl, Alt, then the key's name. Text
 * comes in by stripping known prefixes in any order, then looking up what remains. Both directions
 * name keys the same way: letters and digits by their character, F1 to F24 by number, and the rest
 * from NamedKeys.
 */
#include "classlib/ShortCut.h"

#include <cwctype>
#include <iterator>

namespace classlib {

namespace {

// The three flag bits together; a key code must stay below them to be stored.
constexpr TShortCut ModifierMask = static_cast<TShortCut>(scShift | scCtrl | scAlt);

struct KeyName {
    WORD key;
    const wchar_t* name;
};

// The keys named by a word rather than by their character.
constexpr KeyName NamedKeys[] = {
    {VK_BACK, L"BkSp"},   {VK_TAB, L"Tab"},     {VK_RETURN, L"Enter"}, {VK_ESCAPE, L"Esc"},
    {VK_SPACE, L"Space"}, {VK_PRIOR, L"PgUp"},  {VK_NEXT, L"PgDn"},    {VK_END, L"End"},
    {VK_HOME, L"Home"},   {VK_LEFT, L"Left"},   {VK_UP, L"Up"},        {VK_RIGHT, L"Right"},
    {VK_DOWN, L"Down"},   {VK_INSERT, L"Ins"},  {VK_DELETE, L"Del"},
};

struct ModifierName {
    TShortCut flag;
    const wchar_t* prefix;
};

constexpr ModifierName Modifiers[] = {{scShift, L"Shift+"}, {scCtrl, L"Ctrl+"}, {scAlt, L"Alt+"}};

// True only when exactly `count` characters of `a` from `from` equal `b`, case ignored; a longer
// or shorter stretch fails.
bool SameTextIgnoringCase(const std::wstring& a, size_t from, size_t count, const wchar_t* b)
{
    size_t i = 0;
    for (; b[i]; ++i) {
        if (i >= count || std::towupper(a[from + i]) != std::towupper(b[i]))
            return false;
    }
    return i == count;
}

std::wstring KeyToText(WORD key)
{
    if ((key >= L'A' && key <= L'Z') || (key >= L'0' && key <= L'9'))
        return std::wstring(1, static_cast<wchar_t>(key));
    if (key >= VK_F1 && key <= VK_F24)
        return L"F" + std::to_wstring(key - VK_F1 + 1);
    for (const KeyName& k : NamedKeys) {
        if (k.key == key)
            return k.name;
    }
    return {};
}

// The key that the rest of the text names, or 0.
WORD TextToKey(const std::wstring& text, size_t from)
{
    // Callers pass `from` below text.size(), so count is at least 1.
    const size_t count = text.size() - from;
    if (count == 1) {
        wchar_t c = static_cast<wchar_t>(std::towupper(text[from]));
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))
            return c;
        return 0;
    }
    for (const KeyName& k : NamedKeys) {
        if (SameTextIgnoringCase(text, from, count, k.name))
            return k.key;
    }
    // "F11" gives n = 11 and VK_F1 + 10. A leading zero ("F05") is refused, and so are F0 and F25.
    if (count >= 2 && count <= 3 && std::towupper(text[from]) == L'F') {
        int n = 0;
        for (size_t i = from + 1; i < text.size(); ++i) {
            if (text[i] < L'0' || text[i] > L'9')
                return 0;
            n = n * 10 + (text[i] - L'0');
        }
        if (text[from + 1] != L'0' && n >= 1 && n <= 24)
            return static_cast<WORD>(VK_F1 + n - 1);
    }
    return 0;
}

} // namespace

TShortCut ShortCut(WORD key, ShiftState shift)
{
    // A key code that already has a modifier bit set gives scNone.
    if (key & ModifierMask)
        return scNone;
    TShortCut result = key;
    if (shift & ssShift)
        result |= scShift;
    if (shift & ssCtrl)
        result |= scCtrl;
    if (shift & ssAlt)
        result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut shortCut, WORD& key, ShiftState& shift)
{
    key = static_cast<WORD>(shortCut & ~ModifierMask & 0xFFFF);
    shift = 0;
    if (shortCut & scShift)
        shift |= ssShift;
    if (shortCut & scCtrl)
        shift |= ssCtrl;
    if (shortCut & scAlt)
        shift |= ssAlt;
}

std::wstring ShortCutToText(TShortCut shortCut)
{
    // Only the low byte names the key; other high bits give empty text.
    std::wstring name = KeyToText(static_cast<WORD>(shortCut & 0xFF));
    if (name.empty() || (shortCut & ~ModifierMask & 0xFF00))
        return {};
    std::wstring text;
    for (const ModifierName& m : Modifiers) {
        if (shortCut & m.flag)
            text += m.prefix;
    }
    return text + name;
}

TShortCut TextToShortCut(const std::wstring& text)
{
    TShortCut modifiers = 0;
    size_t at = 0;
    // Passes repeat until one strips nothing, so "Alt+Shift+X" takes Alt, then Shift; a repeated
    // prefix is simply ORed again.
    for (bool found = true; found;) {
        found = false;
        for (const ModifierName& m : Modifiers) {
            size_t len = std::char_traits<wchar_t>::length(m.prefix);
            // The strict > leaves at least one character after a prefix: "Ctrl+" alone is not
            // stripped and gives scNone.
            if (text.size() - at > len && SameTextIgnoringCase(text, at, len, m.prefix)) {
                modifiers |= m.flag;
                at += len;
                found = true;
            }
        }
    }
    WORD key = at < text.size() ? TextToKey(text, at) : 0;
    return key ? static_cast<TShortCut>(key | modifiers) : scNone;
}

} // namespace classlib
