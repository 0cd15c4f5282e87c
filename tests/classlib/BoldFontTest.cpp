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
    // A Latin face's characters are drawn by a face with a real bold on every
    // system (Windows' own Tahoma; DejaVu Sans where Wine's Tahoma Bold draws
    // the regular strokes), so its bold must show. A Japanese face may find
    // none that draws its kana and kanji and keep its own thickened strokes.
    struct Case {
        const char* name;
        Font font;
        bool boldShows;
    } cases[] = {
        {"Tahoma for the about box's links", {.name = L"Tahoma", .height = -13, .bold = true}, true},
        {"Tahoma for the about box's titles", {.name = L"Tahoma", .height = -15, .bold = true}, true},
        {"a Japanese face, any character set", {.name = L"MS UI Gothic", .height = -13, .bold = true}, false},
        {"a Japanese face for Shift-JIS",
         {.name = L"MS UI Gothic", .height = -19, .bold = true, .charset = SHIFTJIS_CHARSET}, false},
        {"the message font's face", {.name = MessageFontName(), .height = -12, .bold = true}, false},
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
        Font regular = drawn;
        regular.bold = false;
        const int boldInk = TextInk(drawn, L"Kovrin Version 7.03");
        const int regularInk = TextInk(regular, L"Kovrin Version 7.03");
        EXPECT_GT(boldInk, regularInk) << "the bold drawn lays down no more ink than the regular";
        if (c.boldShows || drawn.name != c.font.name) {
            EXPECT_GE(boldInk, VisiblyBolder * regularInk)
                << "the bold drawn does not show: " << boldInk << " against " << regularInk << " regular";
        }
    }
}

} // namespace
