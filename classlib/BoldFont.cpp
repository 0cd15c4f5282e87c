#include "classlib/BoldFont.h"

#include <windows.h>

#include <map>
#include <utility>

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

constexpr const wchar_t* SampleText = L"Kovrin Version 7.03 @";

} // namespace

int TextInk(const Font& font, const std::wstring& text)
{
    MemoryDc memory;
    const LOGFONTW asked = font.ToLogFont();
    FontHandle handle(CreateFontIndirectW(&asked));
    if (!memory.dc || !handle)
        return 0;
    SIZE size{};
    {
        Selected measuring(memory.dc, handle.Get());
        GetTextExtentPoint32W(memory.dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    if (size.cx <= 0 || size.cy <= 0)
        return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    BitmapHandle bitmap(CreateDIBSection(memory.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return 0;
    Selected canvas(memory.dc, bitmap.Get());
    Selected pen(memory.dc, handle.Get());
    RECT all{0, 0, size.cx, size.cy};
    FillRect(memory.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(memory.dc, RGB(0, 0, 0));
    SetBkMode(memory.dc, TRANSPARENT);
    TextOutW(memory.dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    int ink = 0;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (long i = 0; i < static_cast<long>(size.cx) * size.cy; ++i) {
        if ((pixels[i] & 0xFFFFFF) != 0xFFFFFF)
            ++ink;
    }
    return ink;
}

bool DrawsBold(const Font& font)
{
    if (!font.bold)
        return false;
    static std::map<std::pair<std::wstring, int>, bool> known;
    const auto key = std::make_pair(font.name, font.height);
    if (auto found = known.find(key); found != known.end())
        return found->second;
    Font regular = font;
    regular.bold = false;
    const bool heavier = TextInk(font, SampleText) > TextInk(regular, SampleText);
    known.emplace(key, heavier);
    return heavier;
}

} // namespace classlib
