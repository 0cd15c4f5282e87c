#include "classlib/BoldFont.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

namespace classlib {

namespace {

// A memory device context, released on every way out.
struct MemoryDc {
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryDc()
    {
        if (dc)
            DeleteDC(dc);
    }
    MemoryDc() = default;
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
};

// Selects an object into a device context for a scope.
struct Selected {
    HDC dc;
    HGDIOBJ old;
    Selected(HDC d, HGDIOBJ object) : dc(d), old(SelectObject(d, object)) {}
    ~Selected() { SelectObject(dc, old); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
};

// A font made exactly as the value asks (no face put in for bold), selected
// into a memory device context of its own for a scope.
struct FontOnMemoryDc {
    MemoryDc memory;
    FontHandle handle;
    std::optional<Selected> selected;
    explicit FontOnMemoryDc(const Font& font)
    {
        const LOGFONTW asked = font.ToLogFont();
        handle = FontHandle(CreateFontIndirectW(&asked));
        if (memory.dc && handle)
            selected.emplace(memory.dc, handle.Get());
    }
    bool Ready() const { return selected.has_value(); }
    HDC Dc() const { return memory.dc; }
};

constexpr const wchar_t* SampleText = L"Kovrin Version 7.03 @";

// Latin letters, kana and kanji: a face put in for another must draw every
// one of them that the other draws.
constexpr const wchar_t* CoverageText = L"Kovrin 7.03 @ バージョン情報 実行";

// Faces with a real bold member, tried after the message font's face when the
// face asked for shows no bold. Windows has the first four; a Linux system
// under Wine usually the last two.
constexpr const wchar_t* FacesWithBold[] = {L"Segoe UI", L"Tahoma", L"Verdana", L"Arial", L"DejaVu Sans",
                                            L"Liberation Sans"};

using FontKey = std::tuple<std::wstring, int, BYTE>;

FontKey KeyOf(const Font& font) { return {font.name, font.height, font.charset}; }

// Forms can be made on more than one thread.
std::mutex cacheLock;

// The face the system really draws for the font (a substitute's own name
// when the face asked for is not there or lacks the character set).
std::wstring DrawnFace(const Font& font)
{
    const FontOnMemoryDc drawing(font);
    if (!drawing.Ready())
        return {};
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(drawing.Dc(), LF_FACESIZE, face);
    return face;
}

bool MeasureDrawsBold(const Font& font)
{
    Font regular = font;
    regular.bold = false;
    const int regularInk = TextInk(regular, SampleText);
    return regularInk > 0 && TextInk(font, SampleText) >= VisiblyBolder * regularInk;
}

bool HasOwnFace(const Font& font)
{
    return CompareStringOrdinal(DrawnFace(font).c_str(), -1, font.name.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Which characters of the coverage text the font's face has glyphs for.
std::vector<bool> Coverage(const Font& font)
{
    const std::wstring text = CoverageText;
    std::vector<bool> has(text.size(), false);
    const FontOnMemoryDc drawing(font);
    if (!drawing.Ready())
        return has;
    std::vector<WORD> glyphs(text.size(), 0xFFFF);
    if (GetGlyphIndicesW(drawing.Dc(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return has;
    for (size_t i = 0; i < text.size(); ++i)
        has[i] = glyphs[i] != 0xFFFF;
    return has;
}

// The candidate draws every character of the coverage text that the face
// asked for draws.
bool CoversAsMuch(const std::vector<bool>& asked, const Font& candidate)
{
    const std::vector<bool> has = Coverage(candidate);
    for (size_t i = 0; i < asked.size(); ++i) {
        if (asked[i] && !has[i])
            return false;
    }
    return true;
}

} // namespace

int TextInk(const Font& font, const std::wstring& text)
{
    const FontOnMemoryDc drawing(font);
    if (!drawing.Ready())
        return 0;
    const HDC dc = drawing.Dc();
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (size.cx <= 0 || size.cy <= 0)
        return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return 0;
    Selected canvas(dc, bitmap.Get());
    RECT all{0, 0, size.cx, size.cy};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    // Smoothed or cleartype text leaves grey pixels at the strokes' edges:
    // each counts by how dark it is, so a fringe does not pass for a stroke.
    long long darkness = 0;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (long i = 0; i < static_cast<long>(size.cx) * size.cy; ++i) {
        const DWORD p = pixels[i];
        darkness += 3 * 255 - static_cast<int>((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF));
    }
    return static_cast<int>((darkness + 3 * 255 / 2) / (3 * 255));
}

bool DrawsBold(const Font& font)
{
    if (!font.bold)
        return false;
    static std::map<FontKey, bool> known;
    const FontKey key = KeyOf(font);
    {
        std::lock_guard lock(cacheLock);
        if (auto found = known.find(key); found != known.end())
            return found->second;
    }
    const bool heavier = MeasureDrawsBold(font);
    std::lock_guard lock(cacheLock);
    known.emplace(key, heavier);
    return heavier;
}

std::wstring BoldFace(const Font& font)
{
    static std::map<FontKey, std::wstring> chosen;
    const FontKey key = KeyOf(font);
    {
        std::lock_guard lock(cacheLock);
        if (auto found = chosen.find(key); found != chosen.end())
            return found->second;
    }
    Font bold = font;
    bold.bold = true;
    std::wstring face = font.name;
    if (!DrawsBold(bold)) {
        // The message font's face is the system's own choice (often a name
        // that stands for another face), so it is taken as the system draws
        // it; the others only where the system has them under their name
        // for the font's character set. None is put in that lacks characters
        // the face asked for draws: plain but whole text beats bold boxes.
        const std::vector<bool> asked = Coverage(bold);
        Font candidate = bold;
        candidate.name = MessageFontName();
        bool found = CoversAsMuch(asked, candidate) && DrawsBold(candidate);
        for (const wchar_t* name : FacesWithBold) {
            if (found)
                break;
            candidate.name = name;
            found = HasOwnFace(candidate) && CoversAsMuch(asked, candidate) && DrawsBold(candidate);
        }
        if (found)
            face = candidate.name;
    }
    std::lock_guard lock(cacheLock);
    chosen.emplace(key, face);
    return face;
}

} // namespace classlib
