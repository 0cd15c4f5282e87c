// Colours and fonts as the forms name them. A Color is either an RGB value or
// a system colour (high bit set, low byte the COLOR_ index), so a form that
// says "button face" follows the user's scheme. A Font is a plain value; the
// controls turn it into a GDI font of their own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace classlib {

using Color = std::uint32_t;

constexpr Color SystemColor(int index) { return 0x80000000u | static_cast<Color>(index); }

constexpr Color clBlack = RGB(0, 0, 0);
constexpr Color clWhite = RGB(255, 255, 255);
constexpr Color clRed = RGB(255, 0, 0);
constexpr Color clLime = RGB(0, 255, 0);
constexpr Color clBlue = RGB(0, 0, 255);
constexpr Color clYellow = RGB(255, 255, 0);
constexpr Color clAqua = RGB(0, 255, 255);
constexpr Color clFuchsia = RGB(255, 0, 255);
constexpr Color clGray = RGB(128, 128, 128);
constexpr Color clSilver = RGB(192, 192, 192);
constexpr Color clNavy = RGB(0, 0, 128);
constexpr Color clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr Color clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr Color clWindow = SystemColor(COLOR_WINDOW);
constexpr Color clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr Color clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr Color clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);
constexpr Color clGrayText = SystemColor(COLOR_GRAYTEXT);

// The RGB value a colour stands for now.
COLORREF ColorToRGB(Color color);

struct Font {
    std::wstring name;
    // LOGFONT height: negative is the character height in pixels.
    int height = -12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // A bold that must be seen (a heading, a link): where this face's bold
    // draws like its regular, the font is drawn in a face whose bold shows.
    // Off elsewhere, since finding that face draws text in several faces.
    bool boldMustShow = false;
    // DEFAULT_CHARSET lets the font mapper find a face with the text's
    // glyphs; an ANSI (0) character set loses Japanese under some mappers.
    BYTE charset = DEFAULT_CHARSET;
    Color color = clWindowText;

    int Size() const;              // in points at the screen's resolution
    void SetSize(int points);
    LOGFONTW ToLogFont() const;
    bool operator==(const Font&) const = default;
};

// Face names of the system's fonts, for forms that take over the user's choice.
std::wstring MenuFontName();
std::wstring IconFontName();
std::wstring MessageFontName();
// The system's fonts are read once and kept; a change of the user's settings
// (the system tells every top-level window) makes the next request read them again.
void ForgetSystemFonts();

// The font a new form starts with: the system's message font face, 12 pixels.
Font DefaultFont();

// Owner of one GDI object (font, brush, bitmap, pen): deleted with the owner.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle h) : handle_(h) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        if (this != &other) {
            Reset(other.handle_);
            other.handle_ = nullptr;
        }
        return *this;
    }
    void Reset(Handle h = nullptr)
    {
        if (handle_)
            DeleteObject(handle_);
        handle_ = h;
    }
    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
private:
    Handle handle_ = nullptr;
};

using FontHandle = GdiObject<HFONT>;
using BrushHandle = GdiObject<HBRUSH>;
using BitmapHandle = GdiObject<HBITMAP>;

// A GDI font made from a Font value.
FontHandle CreateFontHandle(const Font& font);

} // namespace classlib
