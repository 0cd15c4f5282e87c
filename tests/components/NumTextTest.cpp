// The numeric edit's text operations as tables: the display text, the filter
// that keeps the valid start of any text, the removal of leading zeros, and
// the two together as setting a text does.
#include "kovrin/components/NumText.h"

#include <gtest/gtest.h>

#include <string>

using namespace KoNumEdit;

namespace {

// Each rule set names only the fields it changes and leaves the rest at their defaults. Fixed3
// pads to three decimals, so three is the default decimal length.
const TextRules Defaults{};
const TextRules Fixed3{.DecimalFixed = true};
const TextRules NoComma{.Comma = false};
const TextRules Fixed0{.DecimalLength = 0, .DecimalFixed = true};
const TextRules Marked{.LeftMark = L"約", .RightMark = L" ms"};
const TextRules MarkedFixed{.DecimalLength = 2, .DecimalFixed = true, .LeftMark = L"$", .RightMark = L"!"};
const TextRules NoMinus{.Minus = false};
const TextRules Int3{.IntegerLength = 3};
const TextRules Dec2{.DecimalLength = 2};
const TextRules Dec0{.DecimalLength = 0};
const TextRules Int0{.IntegerLength = 0};

// Holds a reference to one of the rule constants above, which live for the whole program.
struct Case {
    const char* name;
    const TextRules& rules;
    std::wstring input;
    std::wstring expected;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

} // namespace

// Commas group the integer digits in threes from the right and never the decimals. Fixed decimals
// pad or cut to the length and turn an empty or sign-only text into a zero. Marks appear only when
// there is something to display.
TEST(NumTextFormat, DisplayTextOfRawText)
{
    const Case cases[] = {
        {"negative with decimals", Defaults, L"-1234.5", L"-1,234.5"},
        {"fixed decimals padded", Fixed3, L"-1234.5", L"-1,234.500"},
        {"trailing point kept", Defaults, L"5.", L"5."},
        {"trailing point padded", Fixed3, L"5.", L"5.000"},
        {"lone sign", Defaults, L"-", L"-"},
        {"lone sign fixed", Fixed3, L"-", L"-0.000"},
        {"empty stays empty", Defaults, L"", L""},
        {"empty fixed", Fixed3, L"", L"0.000"},
        {"groups of three", Defaults, L"12345", L"12,345"},
        {"three digits ungrouped", Defaults, L"123", L"123"},
        {"seven digits", Defaults, L"1234567", L"1,234,567"},
        {"six digits", Defaults, L"-123456", L"-123,456"},
        {"decimals never grouped", Defaults, L"1.23456", L"1.23456"},
        {"grouping off", NoComma, L"12345", L"12345"},
        {"fixed without decimals ends in a point", Fixed0, L"12", L"12."},
        {"fixed cuts extra decimals", Fixed3, L"1.23456", L"1.234"},
        {"fixed point only", Fixed3, L".", L"0.000"},
        {"marks around the number", Marked, L"-5", L"約-5 ms"},
        {"no marks on empty", Marked, L"", L""},
        {"marks with fixed empty", MarkedFixed, L"", L"$0.00!"},
        {"marks with grouping", MarkedFixed, L"-1234", L"$-1,234.00!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatValText(c.rules, c.input), c.expected) << c;
}

// FilterText returns the longest valid start of the text. Commas are skipped, but a skipped comma
// still stops a sign from counting as in front. Integer digits beyond the length are cut, as in
// "12345" to "123", unless a point follows them: "12345.6" gives "".
TEST(NumTextFilter, LongestValidStart)
{
    const Case cases[] = {
        {"plain number", Defaults, L"123", L"123"},
        {"commas skipped", Defaults, L"12,345", L"12345"},
        {"full-width digits", Defaults, L"\xFF11\xFF12\xFF13", L"123"},
        {"full-width sign, point and comma", Defaults, L"\xFF0D\xFF11\xFF0C\xFF12\xFF0E\xFF15", L"-12.5"},
        {"letters give nothing", Defaults, L"abc", L""},
        {"stops at a letter", Defaults, L"12a3", L"12"},
        {"sign not allowed", NoMinus, L"-5", L""},
        {"sign only in front", Defaults, L"5-3", L"5"},
        {"sign after a comma is not in front", Defaults, L",-5", L""},
        {"second point stops", Defaults, L"1.2.3", L"1.2"},
        {"point with whole numbers stops", Dec0, L"1.5", L"1"},
        {"integer digits cut", Int3, L"12345", L"123"},
        {"integer digits cut with sign", Int3, L"-12345", L"-123"},
        {"too long integer part with point", Int3, L"12345.6", L""},
        {"integer part just fits with point", Int3, L"123.4", L"123.4"},
        {"decimals cut", Dec2, L"1.2345", L"1.23"},
        {"leading zeros stay", Defaults, L"007", L"007"},
        {"lone point", Defaults, L".", L"."},
        {"point first", Defaults, L".5", L".5"},
        {"lone sign", Defaults, L"-", L"-"},
        {"blank stops", Defaults, L" 12", L""},
        {"no integer digits allowed", Int0, L"5", L""},
        {"empty", Defaults, L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterText(c.rules, c.input), c.expected) << c;
}

// NormalizeText takes no rules: it only drops leading zeros and puts a 0 before a leading point.
TEST(NumTextNormalize, LeadingZerosGo)
{
    const Case cases[] = {
        {"zeros before digits", Defaults, L"007", L"7"},
        {"only zeros", Defaults, L"000", L"0"},
        {"single zero", Defaults, L"0", L"0"},
        {"signed with decimals", Defaults, L"-00.50", L"-0.50"},
        {"point first", Defaults, L".5", L"0.5"},
        {"zero and point", Defaults, L"0.", L"0."},
        {"signed point", Defaults, L"-.", L"-0."},
        {"lone sign", Defaults, L"-", L"-"},
        {"empty", Defaults, L"", L""},
        {"inner zeros stay", Defaults, L"1005", L"1005"},
        {"decimal zeros stay", Defaults, L"1.000", L"1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeText(c.input), c.expected) << c;
}

// Setting a text filters and then normalises it.
TEST(NumTextSetText, FilteredThenNormalised)
{
    // The order matters: with three integer digits, "0001" is first cut to "000" and then
    // normalised to "0", not "1".
    const Case cases[] = {
        {"grouped input", Defaults, L"12,345", L"12345"},
        {"zeros", Defaults, L"000", L"0"},
        {"point first", Defaults, L".5", L"0.5"},
        {"zeros cut by length first", Int3, L"0001", L"0"},
        {"signed zeros", Defaults, L"-007.10", L"-7.10"},
        {"whole numbers", Dec0, L"1.5", L"1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeText(FilterText(c.rules, c.input)), c.expected) << c;
}
