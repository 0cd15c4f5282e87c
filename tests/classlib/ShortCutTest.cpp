/*
 * Checks both directions between a shortcut's text and its TShortCut value: text is parsed into a
 * value, every value that has text reads back unchanged, text always puts modifiers in one order,
 * and a value splits back into key and modifiers. As the cases show, Shift is 0x2000, Ctrl 0x4000
 * and Alt 0x8000, OR-ed with the key code.
 */
#include "classlib/ShortCut.h"

#include <gtest/gtest.h>

#include <string>

using namespace classlib;

namespace {

// One parse case: `name` becomes the test's name, and `value` is what `text` must give, scNone
// where the text names no key.
struct TextCase {
    const char* name;
    std::wstring text;
    TShortCut value;
};

class ShortCutText : public testing::TestWithParam<TextCase> {};

TEST_P(ShortCutText, ReadsTheValueTheTextNames)
{
    EXPECT_EQ(TextToShortCut(GetParam().text), GetParam().value);
}

// Each case is named by its `name` field, so a failure reports "ShortCut/ShortCutText.CtrlF11" and
// not an index.
INSTANTIATE_TEST_SUITE_P(
    ShortCut, ShortCutText,
    testing::Values(
        TextCase{"CtrlF11", L"Ctrl+F11", 0x4000 | VK_F11},
        TextCase{"AllThreeModifiers", L"Shift+Ctrl+Alt+A", 0xE000 | 'A'},
        TextCase{"ModifiersInAnyOrder", L"Alt+Shift+Z", 0xA000 | 'Z'},
        TextCase{"CaseIgnored", L"ALT+F4", 0x8000 | VK_F4},
        TextCase{"LowerCaseLetterIsTheKey", L"ctrl+n", 0x4000 | 'N'},
        TextCase{"Digit", L"Ctrl+0", 0x4000 | '0'},
        TextCase{"BareFunctionKey", L"F1", VK_F1},
        TextCase{"HighestFunctionKey", L"F24", VK_F24},
        TextCase{"NamedKey", L"Shift+Del", 0x2000 | VK_DELETE},
        TextCase{"Enter", L"Enter", VK_RETURN},
        TextCase{"PageDown", L"Ctrl+PgDn", 0x4000 | VK_NEXT},
        TextCase{"Empty", L"", scNone},
        TextCase{"ModifierWithoutKey", L"Ctrl+", scNone},
        TextCase{"ModifierWordAlone", L"Ctrl", scNone},
        TextCase{"UnknownKeyName", L"Ctrl+Foo", scNone},
        TextCase{"KeyBeforeModifier", L"F11+Ctrl", scNone},
        TextCase{"TwoLetters", L"Ctrl+AB", scNone},
        TextCase{"NoFunctionKeyZero", L"F0", scNone},
        TextCase{"NoLeadingZero", L"F011", scNone},
        TextCase{"FunctionKeyPastTheLast", L"F25", scNone},
        TextCase{"BlankIsNotAKey", L"Ctrl+ A", scNone}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ShortCut, TextOfEveryNamedValueReadsBackAsTheSameValue)
{
    int named = 0;
    // Every key code from 1 to 0xFF is tried; keys with no text, such as VK_LWIN, give an empty
    // string and are skipped.
    for (unsigned key = 1; key < 0x100; ++key) {
        for (ShiftState shift : {0u, 1u, 2u, 4u, 5u, 7u}) {
            TShortCut sc = ShortCut(static_cast<WORD>(key), shift);
            std::wstring text = ShortCutToText(sc);
            if (text.empty())
                continue;
            ++named;
            EXPECT_EQ(TextToShortCut(text), sc) << "key " << key << " text " << std::string(text.begin(), text.end());
        }
    }
    // letters, digits, 24 function keys and the named keys, each with six modifier sets
    EXPECT_EQ(named, (26 + 10 + 24 + 15) * 6);
}

TEST(ShortCut, TextPutsTheModifiersInOneOrder)
{
    // The modifiers are read in any order but written as Shift, Ctrl, Alt.
    EXPECT_EQ(ShortCutToText(TextToShortCut(L"Alt+Ctrl+Shift+F11")), L"Shift+Ctrl+Alt+F11");
    EXPECT_EQ(ShortCutToText(0x4000 | 'N'), L"Ctrl+N");
    EXPECT_EQ(ShortCutToText(scNone), L"");
    EXPECT_EQ(ShortCutToText(0x4000 | VK_LWIN), L"");
}

TEST(ShortCut, SplitsIntoKeyAndModifiers)
{
    WORD key = 0;
    ShiftState shift = 0;
    ShortCutToKey(TextToShortCut(L"Ctrl+F11"), key, shift);
    EXPECT_EQ(key, VK_F11);
    EXPECT_EQ(shift, ShiftState{ssCtrl});
    ShortCutToKey(TextToShortCut(L"Shift+Alt+Home"), key, shift);
    EXPECT_EQ(key, VK_HOME);
    EXPECT_EQ(shift, ShiftState{ssShift | ssAlt});
    // VK_F11 is 0x7A, and adding the Ctrl bit 0x4000 gives 0x407A.
    EXPECT_EQ(ShortCut(VK_F11, ssCtrl), 0x407A);
}

} // namespace
