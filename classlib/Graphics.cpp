#include "classlib/Graphics.h"

#include "classlib/BoldFont.h"

namespace classlib {

COLORREF ColorToRGB(Color color)
{
    if (color & 0x80000000u)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

namespace {

int ScreenDpi()
{
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

NONCLIENTMETRICSW NonClientMetrics()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return metrics;
}

} // namespace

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

std::wstring MenuFontName() { return NonClientMetrics().lfMenuFont.lfFaceName; }

std::wstring MessageFontName() { return NonClientMetrics().lfMessageFont.lfFaceName; }

std::wstring IconFontName()
{
    LOGFONTW lf{};
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0);
    return lf.lfFaceName;
}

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
