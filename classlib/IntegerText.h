// The integer text that settings and batch files hold: decimal, or
// hexadecimal after "$" or "0x", with an optional sign.
#pragma once

#include <cstdint>
#include <string>

namespace classlib {

struct IntegerDigits {
    bool negative = false;
    bool hexadecimal = false;
    std::uint64_t magnitude = 0;
};

// Whether blanks and tabs may stand before the number.
enum class LeadingBlanks { Refused, Skipped };

// Reads the whole text as a number of an integer `bits` wide (32 or 64). A
// decimal magnitude must fit the signed range; a hexadecimal one stands for a
// bit pattern and may take the whole unsigned range. False when the text is
// no such number; the caller turns sign and magnitude into its value.
bool ScanInteger(const std::wstring& text, int bits, LeadingBlanks blanks, IntegerDigits& digits);

} // namespace classlib
