// Bold that shows: the face a bold font is drawn in lays down visibly more
// ink than its regular weight, and never loses a character that the face
// asked for draws (Latin, kana, kanji).
#include "classlib/BoldFont.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace classlib;

namespace {

const std::wstring Sample = L"Kovrin 7.03 @ バージョン情報 実行 ﾃｽﾄ";

// The characters of the sample the font's face has no glyph for.
std::wstring Missing(const Font& font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const LOGFONTW lf = font.ToLogFont();
    FontHandle handle(CreateFontIndirectW(&lf));
    HGDIOBJ old = SelectObject(dc, handle.Get());
    std::vector<WORD> glyphs(Sample.size(), 0xFFFF);
    GetGlyphIndicesW(dc, Sample.c_str(), static_cast<int>(Sample.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteDC(dc);
    std::wstring missing;
    for (size_t i = 0; i < Sample.size(); ++i) {
        if (glyphs[i] == 0xFFFF)
            missing += Sample[i];
    }
    return missing;
}

TEST(BoldFont, TheFaceDrawnShowsBoldOrIsTheOneAskedForAndLosesNoCharacter)
{
    struct Case {
        const char* name;
        Font font;
    } cases[] = {
        {"Tahoma for the about box's links", {.name = L"Tahoma", .height = -13, .bold = true}},
        {"Tahoma for the about box's titles", {.name = L"Tahoma", .height = -15, .bold = true}},
        {"a Japanese face, any character set", {.name = L"MS UI Gothic", .height = -13, .bold = true}},
        {"a Japanese face for Shift-JIS", {.name = L"MS UI Gothic", .height = -19, .bold = true,
                                           .charset = SHIFTJIS_CHARSET}},
        {"the message font's face", {.name = MessageFontName(), .height = -12, .bold = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font drawn = c.font;
        drawn.name = BoldFace(c.font);
        SCOPED_TRACE("drawn in " + test::WideToUtf8(drawn.name));
        const std::wstring askedLacks = Missing(c.font);
        std::wstring lost;
        for (wchar_t ch : Missing(drawn)) {
            if (askedLacks.find(ch) == std::wstring::npos)
                lost += ch;
        }
        EXPECT_EQ(test::WideToUtf8(lost), "") << "characters the face asked for draws and the face drawn lacks";
        if (drawn.name != c.font.name) {
            Font regular = drawn;
            regular.bold = false;
            EXPECT_GE(TextInk(drawn, L"Kovrin Version 7.03"), VisiblyBolder * TextInk(regular, L"Kovrin Version 7.03"))
                << "a face was put in whose bold does not show either";
        }
    }
}

} // namespace
