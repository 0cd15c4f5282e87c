// The text side of the numeric edit: what may stand in its raw text and how
// the raw text is shown. Pure functions of a text and a few settings, so the
// control and its tests share one definition.
//
// A raw text is empty, a lone "-", or an optional leading "-", digits and
// optionally "." with decimals (the point may stand last).
#pragma once

#include <string>

namespace KoNumEdit {

// The settings the text operations read.
struct TextRules {
    bool Minus = true;         // negative numbers allowed
    int IntegerLength = 9;     // most integer digits, the sign not counted
    int DecimalLength = 3;     // most decimals; 0 = whole numbers only
    bool Comma = true;         // group integer digits by three in the display
    bool DecimalFixed = false; // the display shows exactly DecimalLength decimals
    std::wstring LeftMark;     // shown in front of a non-empty display text
    std::wstring RightMark;    // shown behind it
};

// The display text of a raw text: grouping, fixed decimals, sign and marks.
// An empty result stays empty, without marks.
std::wstring FormatValText(const TextRules& rules, const std::wstring& s);

// The longest valid raw text at the start of any text: full-width digits,
// sign and point become ASCII, commas are skipped, the limits cut the rest.
// Leading zeros stay; nothing is added.
std::wstring FilterText(const TextRules& rules, const std::wstring& s);

// Removes leading zeros of the integer part ("007" gives "7", "000" gives
// "0") and puts "0" before a leading point; the sign stays in front.
std::wstring NormalizeText(const std::wstring& s);

} // namespace KoNumEdit
