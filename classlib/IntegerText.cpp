/*
 * Parses optional blanks, a sign, an optional "$" or "0x" prefix and digits into sign, base and
 * magnitude, refusing empty digit strings and any stray character.
 */
#include "classlib/IntegerText.h"

#include <limits>

namespace classlib {

bool ScanInteger(const std::wstring& text, int bits, LeadingBlanks blanks, IntegerDigits& digits)
{
    std::size_t i = 0;
    if (blanks == LeadingBlanks::Skipped)
        while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
            ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    unsigned base = 10;
    if (i < text.size() && text[i] == L'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return false;
    // Shifting a 64-bit value by 64 is undefined, so the full-width maximum is taken from
    // numeric_limits.
    const std::uint64_t unsignedMax = bits == 64 ? std::numeric_limits<std::uint64_t>::max()
                                                 : (std::uint64_t{1} << bits) - 1;
    // With bits = 32 this gives 2147483647 for positive decimal, 2147483648 for negative decimal
    // (so "-2147483648" fits), and 4294967295 for hexadecimal.
    const std::uint64_t limit = base == 16 ? unsignedMax
                                           : (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        unsigned digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return false;
        // Checked before multiplying, so magnitude * base + digit can never exceed limit or wrap
        // around.
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    digits.negative = negative;
    digits.hexadecimal = base == 16;
    digits.magnitude = magnitude;
    return true;
}

} // namespace classlib
