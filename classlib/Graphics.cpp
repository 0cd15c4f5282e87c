#include "classlib/Graphics.h"

#include "classlib/BoldFont.h"

#include <mutex>
#include <optional>

namespace classlib {

COLORREF ColorToRGB(Color color)
{
    if (color & 0x80000000u)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

namespace {

// The screen's resolution as this process sees it: fixed for the process's
// life, so it is asked once instead of through a device context each time.
int ScreenDpi()
{
    static const int dpi = [] {
        HDC dc = GetDC(nullptr);
        int value = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
        if (dc)
            ReleaseDC(nullptr, dc);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

// The user's font choices, kept once read: asking the system for them makes
// it build and measure its menu and caption fonts every time, and every
// control starts from them. A change of the user's settings drops them.
struct SystemFonts {
    NONCLIENTMETRICSW metrics{};
    LOGFONTW iconTitle{};
};

std::mutex& SystemFontsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<SystemFonts>& KeptSystemFonts()
{
    static std::optional<SystemFonts> fonts;
    return fonts;
}

SystemFonts CurrentSystemFonts()
{
    std::lock_guard lock(SystemFontsMutex());
    std::optional<SystemFonts>& kept = KeptSystemFonts();
    if (!kept) {
        SystemFonts fonts;
        fonts.metrics.cbSize = sizeof fonts.metrics;
        const bool read = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof fonts.metrics, &fonts.metrics, 0) &&
                          SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof fonts.iconTitle, &fonts.iconTitle, 0);
        if (!read)
            return fonts;   // not kept: asked again next time
        kept = fonts;
    }
    return *kept;
}

} // namespace

void ForgetSystemFonts()
{
    std::lock_guard lock(SystemFontsMutex());
    KeptSystemFonts().reset();
}

int Font::Size() const
{
    int pixels = height < 0 ? -height : height;
    return MulDiv(pixels, 72, ScreenDpi());
}

void Font::SetSize(int points) { height = -MulDiv(points, ScreenDpi(), 72); }

LOGFONTW Font::ToLogFont() const
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    lstrcpynW(lf.lfFaceName, name.c_str(), LF_FACESIZE);
    return lf;
}

std::wstring MenuFontName() { return CurrentSystemFonts().metrics.lfMenuFont.lfFaceName; }

std::wstring MessageFontName() { return CurrentSystemFonts().metrics.lfMessageFont.lfFaceName; }

std::wstring IconFontName() { return CurrentSystemFonts().iconTitle.lfFaceName; }

Font DefaultFont()
{
    Font font;
    font.name = MessageFontName();
    return font;
}

FontHandle CreateFontHandle(const Font& font)
{
    LOGFONTW lf = font.ToLogFont();
    if (font.bold && font.boldMustShow)
        lstrcpynW(lf.lfFaceName, BoldFace(font).c_str(), LF_FACESIZE);
    return FontHandle(CreateFontIndirectW(&lf));
}

} // namespace classlib
