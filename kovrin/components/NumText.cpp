/*
 * Three pure functions of the numeric edit's text, which read only their arguments and a TextRules
 * value and keep no state, so they can be called in any order. FilterText turns any input into the
 * longest valid raw text at its start. NormalizeText strips leading zeros from a raw text.
 * FormatValText turns a raw text into what the control displays. The input routines of the edit
 * normalize candidate texts with NormalizeText, and widths are measured on the formatted display.
 */
#include "kovrin/components/NumText.h"

#include <algorithm>

namespace KoNumEdit {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Digit groups of three from the right: 1234567 -> 1,234,567.
std::wstring GroupThousands(const std::wstring& digits)
{
    // For "1234567", n is 7, so commas go before indexes 1 and 4, giving "1,234,567"; three digits
    // or fewer get none.
    std::wstring out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += L',';
        out += digits[i];
    }
    return out;
}

// Full-width digits, hyphen-minus and full stop as their ASCII forms; the
// full-width comma is dropped, every other character kept as it is.
std::wstring AsciiForms(const std::wstring& s)
{
    std::wstring out;
    out.reserve(s.size());
    for (wchar_t c : s) {
        if (c >= 0xFF10 && c <= 0xFF19)
            out += static_cast<wchar_t>(L'0' + (c - 0xFF10));
        else if (c == 0xFF0D)
            out += L'-';
        else if (c == 0xFF0E)
            out += L'.';
        else if (c != 0xFF0C)
            out += c;
    }
    return out;
}

} // namespace

std::wstring FormatValText(const TextRules& rules, const std::wstring& s)
{
    std::wstring text = s;
    bool negative = false;
    // The first minus anywhere is removed and put back in front of the result.
    if (size_t minus = text.find(L'-'); minus != std::wstring::npos) {
        negative = true;
        text.erase(minus, 1);
    }
    size_t point = text.find(L'.');
    bool hasPoint = point != std::wstring::npos;
    std::wstring integer = hasPoint ? text.substr(0, point) : text;
    std::wstring decimals = hasPoint ? text.substr(point + 1) : std::wstring();

    if (rules.Comma)
        integer = GroupThousands(integer);
    int fixed = std::max(rules.DecimalLength, 0);
    // Fixed decimals are padded with zeros or cut, never rounded: with 2 decimals "12.5" shows
    // "12.50" and "1.234" shows "1.23".
    if (rules.DecimalFixed)
        decimals = (decimals + std::wstring(static_cast<size_t>(fixed), L'0')).substr(0, static_cast<size_t>(fixed));
    if (hasPoint || rules.DecimalFixed)
        decimals.insert(0, 1, L'.');
    // With fixed decimals an empty raw text displays as "0.00" with marks (2 decimals); without
    // them it stays empty.
    if (rules.DecimalFixed && integer.empty())
        integer = L"0";

    std::wstring result = (negative ? L"-" : L"") + integer + decimals;
    if (result.empty())
        return result;
    return rules.LeftMark + result + rules.RightMark;
}

std::wstring FilterText(const TextRules& rules, const std::wstring& s)
{
    std::wstring text = AsciiForms(s);

    std::wstring out;
    bool pointTaken = false;
    // The scan stops at the first character that cannot continue a valid text: a second point, a
    // point when whole numbers only, a minus anywhere but the very first character, or any other
    // non-digit. Commas are skipped wherever they stand.
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L',')
            continue;
        if (c == L'.') {
            if (rules.DecimalLength == 0 || pointTaken)
                break;
            pointTaken = true;
        } else if (c == L'-') {
            if (!rules.Minus || i != 0)
                break;
        } else if (!IsDigit(c)) {
            break;
        }
        out += c;
    }
    if (out.empty())
        return out;

    size_t signLength = out[0] == L'-' ? 1 : 0;
    size_t point = out.find(L'.');
    size_t integerLength = static_cast<size_t>(std::max(rules.IntegerLength, 0));
    if (point != std::wstring::npos) {
        size_t decimalLength = static_cast<size_t>(std::max(rules.DecimalLength, 0));
        // Extra decimals are cut: with 2 decimals "1.2345" keeps "1.23".
        if (out.size() - point - 1 > decimalLength)
            out.erase(point + 1 + decimalLength);
        // A number whose integer part is too long cannot be cut without
        // changing its value beyond recognition: nothing of it stays.
        if (point - signLength > integerLength)
            out.clear();
    } else if (out.size() - signLength > integerLength) {
        // Without a point the leading digits stay: with IntegerLength 3, "-12345" gives "-123".
        out.erase(signLength + integerLength);
    }
    return out;
}

std::wstring NormalizeText(const std::wstring& s)
{
    std::wstring text = s;
    bool negative = false;
    if (text.find(L'-') != std::wstring::npos) {
        negative = true;
        // Any minus counts as a sign, and the first character is removed, which relies on the sign
        // standing first.
        text.erase(0, 1);
    }
    size_t zeros = 0;
    while (zeros < text.size() && text[zeros] == L'0')
        ++zeros;
    // An all-zero integer part keeps one zero: "000" becomes "0", and "-007.5" becomes "-7.5".
    if (zeros > 0) {
        text.erase(0, zeros);
        if (text.empty())
            text = L"0";
    }
    // Removing zeros can leave a leading point, as "0.5" becomes ".5"; one zero goes back in
    // front.
    if (!text.empty() && text[0] == L'.')
        text.insert(0, 1, L'0');
    return negative ? L"-" + text : text;
}

} // namespace KoNumEdit
