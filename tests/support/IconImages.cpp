/*
 * Builds icon files byte by byte: single-entry files whose image is either a bitmap in an icon's
 * layout (header, palette or masks, pixel rows, then an AND mask) or a PNG whose pixels sit in
 * stored, uncompressed zlib blocks. SoundIconFiles gives one well-formed file per bit depth plus a
 * 256-pixel PNG, each returned with the colour it is filled with; LyingHeaderIconFiles gives files
 * whose header fields or sizes disagree with the bytes present. Bitmap and directory fields are
 * written little-endian by PutWord and PutDoubleWord, PNG's chunk fields and the zlib checksum
 * big-endian.
 */
#include "support/IconImages.h"

#include <cstdint>

namespace test {

namespace {

// Writes the low 16 bits little-endian over two existing bytes; at + 1 must already lie inside the
// string.
void PutWord(std::string& s, std::size_t at, std::uint32_t value)
{
    s[at] = static_cast<char>(value & 0xFF);
    s[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void PutDoubleWord(std::string& s, std::size_t at, std::uint32_t value)
{
    // Low word first, so 0x12345678 lands as 78 56 34 12.
    PutWord(s, at, value & 0xFFFF);
    PutWord(s, at + 2, value >> 16);
}

void AppendBigEndian(std::string& s, std::uint32_t value)
{
    // Most significant byte first: 13 gives 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>(value >> shift & 0xFF);
}

std::uint32_t Crc32(const std::string& bytes)
{
    // Bitwise CRC in reflected form, started at all ones and complemented at the end, as PNG chunk
    // checksums are.
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

std::string PngChunk(const char* type, const std::string& data)
{
    std::string chunk;
    AppendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the four type bytes and the data, not the length in front of them.
    const std::string typed = std::string(type, 4) + data;
    chunk += typed;
    AppendBigEndian(chunk, Crc32(typed));
    return chunk;
}

// A zlib stream of stored (uncompressed) blocks.
std::string StoredZlib(const std::string& raw)
{
    std::string out("\x78\x01", 2);
    std::size_t at = 0;
    do {
        // A stored block's 16-bit length allows at most 0xFFFF bytes; the do-while still emits one
        // empty final block for empty input.
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 0xFFFF);
        const bool last = at + length == raw.size();
        // The block's first byte is 1 on the final block and 0 before it; the type bits stay zero,
        // meaning stored.
        out += static_cast<char>(last ? 1 : 0);
        std::string lengths(4, '\0');
        PutWord(lengths, 0, static_cast<std::uint32_t>(length));
        // LEN then its complement NLEN, each little-endian: length 5 gives 05 00 FA FF.
        PutWord(lengths, 2, static_cast<std::uint32_t>(~length & 0xFFFF));
        out += lengths + raw.substr(at, length);
        at += length;
    } while (at < raw.size());
    // The Adler-32 checksum zlib ends with: a sums the bytes from 1, b sums the running a, both
    // mod 65521, written big-endian with b in the high half.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    AppendBigEndian(out, b << 16 | a);
    return out;
}

// A bitmap image header as an icon holds it: the height counts the mask.
std::string InfoHeader(std::int32_t width, std::int32_t height, int bits, DWORD compression = BI_RGB)
{
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    info.biCompression = compression;
    return std::string(reinterpret_cast<const char*>(&info), sizeof info);
}

std::size_t RowBytes(int width, int bits)
{
    // Rows are padded to whole 32-bit words: 32 pixels at 1 bit take 4 bytes, 5 pixels at 24 bits
    // take (120 + 31) / 32 * 4 = 16.
    return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// An icon file whose one entry holds exactly `image`.
std::string OneEntryFile(const std::string& image)
{
    // The entry claims 32 by 32 at 32 bits whatever image holds, so only the image's own header
    // can disagree.
    return SingleImageIconFile(image, 32, 32);
}

// A sound 32 x 32 bitmap image, changed at one field of its header.
std::string ChangedHeader(std::size_t at, std::uint32_t value, bool doubleWord = true)
{
    std::string image = BitmapIconImage(32, 32, RGB(0x40, 0x80, 0xC0));
    // The field is changed before the image is wrapped, so the directory still gives the image's
    // true byte size.
    doubleWord ? PutDoubleWord(image, at, value) : PutWord(image, at, value);
    return OneEntryFile(image);
}

} // namespace

std::string BitmapIconImage(int side, int bits, COLORREF colour)
{
    const BYTE red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
    // The height is doubled because an icon's header counts colour rows and AND mask rows
    // together; 16-bit images take BI_BITFIELDS so the masks below fix the layout.
    std::string image = InfoHeader(side, side * 2, bits, bits == 16 ? BI_BITFIELDS : BI_RGB);
    if (bits <= 8) {
        // Index 0 stays black and index 1 holds the colour in blue, green, red order; every pixel
        // written below uses index 1.
        const std::size_t colours = std::size_t{1} << bits;
        std::string palette(colours * 4, '\0');
        palette[4] = static_cast<char>(blue), palette[5] = static_cast<char>(green), palette[6] = static_cast<char>(red);
        image += palette;
    } else if (bits == 16) {
        std::string masks(12, '\0');
        // Red, green and blue masks for 5-6-5 pixels.
        PutDoubleWord(masks, 0, 0xF800), PutDoubleWord(masks, 4, 0x07E0), PutDoubleWord(masks, 8, 0x001F);
        image += masks;
    }
    std::string row(RowBytes(side, bits), '\0');
    for (int x = 0; x < side; ++x) {
        switch (bits) {
        case 1: row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8)); break;
        case 4: row[static_cast<std::size_t>(x / 2)] |= static_cast<char>(x % 2 ? 0x01 : 0x10); break;
        case 8: row[static_cast<std::size_t>(x)] = 1; break;
        case 16: {
            // RGB(0xF8, 0x40, 0x00) gives 0x1F << 11 | 0x10 << 5 = 0xFA00.
            const std::uint32_t pixel = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
            PutWord(row, static_cast<std::size_t>(x) * 2, pixel);
            break;
        }
        case 24:
        case 32: {
            const std::size_t at = static_cast<std::size_t>(x) * (static_cast<std::size_t>(bits) / 8);
            // Bytes go blue, green, red; 32-bit pixels add an opaque alpha byte.
            row[at] = static_cast<char>(blue), row[at + 1] = static_cast<char>(green), row[at + 2] = static_cast<char>(red);
            if (bits == 32)
                row[at + 3] = '\xFF';
            break;
        }
        }
    }
    // Every row is the same, so the image is one solid colour.
    for (int y = 0; y < side; ++y)
        image += row;
    // An all-zero AND mask, one bit per pixel in 4-byte rows, leaves every pixel shown.
    image += std::string(RowBytes(side, 1) * static_cast<std::size_t>(side), '\0');
    return image;
}

std::string PngIconImage(int side, COLORREF colour)
{
    std::string header;
    AppendBigEndian(header, static_cast<std::uint32_t>(side));
    AppendBigEndian(header, static_cast<std::uint32_t>(side));
    header += std::string("\x08\x06\x00\x00\x00", 5);   // 8 bits, RGBA, deflate, no filter choice, no interlace
    std::string row(1, '\0');   // filter type none
    // Each row is a filter byte then side RGBA pixels, 1 + 4 × side bytes: 1025 for a 256-pixel
    // side.
    for (int x = 0; x < side; ++x)
        row += {static_cast<char>(GetRValue(colour)), static_cast<char>(GetGValue(colour)),
                static_cast<char>(GetBValue(colour)), '\xFF'};
    std::string raw;
    for (int y = 0; y < side; ++y)
        raw += row;
    // Signature, then the header chunk, the one data chunk and an empty end chunk.
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", StoredZlib(raw)) +
           PngChunk("IEND", "");
}

std::string SingleImageIconFile(const std::string& image, int side, int bits)
{
    // Six bytes of directory header and one 16-byte entry; the image follows at offset 22.
    std::string file(6 + 16, '\0');
    PutWord(file, 2, 1);   // an icon
    PutWord(file, 4, 1);   // one image
    // Width and height are one byte each, where 0 stands for 256.
    file[6] = file[7] = static_cast<char>(side >= 256 ? 0 : side);
    // Planes 1 and the bit count, then the image's byte size and its offset 22.
    PutWord(file, 10, 1);
    PutWord(file, 12, static_cast<std::uint32_t>(bits));
    PutDoubleWord(file, 14, static_cast<std::uint32_t>(image.size()));
    PutDoubleWord(file, 18, 6 + 16);
    return file + image;
}

std::vector<SoundIcon> SoundIconFiles()
{
    std::vector<SoundIcon> icons;
    const struct { const wchar_t* name; int bits; COLORREF colour; } bitmaps[] = {
        {L"1-bit.ico", 1, RGB(0xFF, 0xFF, 0xFF)}, {L"4-bit.ico", 4, RGB(0x80, 0x00, 0x80)},
        {L"8-bit.ico", 8, RGB(0x20, 0xA0, 0x60)},  {L"16-bit-bitfields.ico", 16, RGB(0xF8, 0x40, 0x00)},
        {L"24-bit.ico", 24, RGB(0x10, 0x60, 0xE0)}, {L"32-bit.ico", 32, RGB(0xE0, 0xC0, 0x10)},
    };
    for (const auto& b : bitmaps)
        icons.push_back({b.name, SingleImageIconFile(BitmapIconImage(32, b.bits, b.colour), 32, b.bits), b.colour});
    const COLORREF pngColour = RGB(0x30, 0x90, 0xD0);
    // A 256 side makes the directory write 0 for width and height.
    icons.push_back({L"png-256.ico", SingleImageIconFile(PngIconImage(256, pngColour), 256, 32), pngColour});
    return icons;
}

std::vector<MalformedIcon> LyingHeaderIconFiles()
{
    // BITMAPINFOHEADER's fields: size 0, width 4, height 8, planes 12, bit
    // count 14, compression 16, colours used 32.
    const std::string sound = BitmapIconImage(32, 32, RGB(0x40, 0x80, 0xC0));
    // The sound image without its 32 four-byte mask rows, while the header still claims height 64.
    std::string noMask = sound.substr(0, sound.size() - RowBytes(32, 1) * 32);
    std::string png = PngIconImage(32, RGB(1, 2, 3));
    std::string hugePng = png;
    // Bytes 16 to 23 are the IHDR width and height, after 8 signature, 4 length and 4 type bytes;
    // written little-endian as 0xFFFFFF7F, each reads 0x7FFFFFFF.
    PutDoubleWord(hugePng, 16, 0xFFFFFF7F), PutDoubleWord(hugePng, 20, 0xFFFFFF7F);   // 0x7FFFFFFF, big-endian
    // pixels-beyond-entry pairs a 64 by 64 header with the 32 by 32 pixels and mask found after
    // byte 40; the cut cases keep 24 of 40 header bytes, or 20 PNG bytes, which end after the
    // width.
    return {
        // Size 56 at offset 22: the header and 16 bytes, all inside the file.
        {L"huge-sides.ico", OneEntryFile(InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 32) + std::string(16, '\0'))},
        {L"huge-width.ico", ChangedHeader(4, 0x7FFFFFFF)},
        {L"huge-height.ico", ChangedHeader(8, 0x7FFFFFFF)},
        {L"zero-width.ico", ChangedHeader(4, 0)},
        {L"zero-height.ico", ChangedHeader(8, 0)},
        {L"negative-height.ico", ChangedHeader(8, static_cast<std::uint32_t>(-64))},
        {L"header-size-huge.ico", ChangedHeader(0, 0x7FFFFFFF)},
        {L"header-size-unknown.ico", ChangedHeader(0, 64)},
        {L"header-size-zero.ico", ChangedHeader(0, 0)},
        {L"two-planes.ico", ChangedHeader(12, 2, false)},
        {L"bit-count-7.ico", ChangedHeader(14, 7, false)},
        {L"bit-count-zero.ico", ChangedHeader(14, 0, false)},
        {L"run-length-compressed.ico", ChangedHeader(16, BI_RLE8)},
        {L"colours-beyond-bit-count.ico", OneEntryFile([] {
             std::string image = BitmapIconImage(32, 8, RGB(1, 2, 3));
             // Colours used, at offset 32, claims 0x7FFFFFFF palette entries where an 8-bit image
             // has 256.
             PutDoubleWord(image, 32, 0x7FFFFFFF);
             return image;
         }())},
        {L"pixels-beyond-entry.ico", OneEntryFile(InfoHeader(64, 128, 32) + sound.substr(40))},
        {L"mask-beyond-entry.ico", OneEntryFile(noMask)},
        {L"header-beyond-entry.ico", OneEntryFile(sound.substr(0, 24))},
        {L"png-header-beyond-entry.ico", OneEntryFile(png.substr(0, 20))},
        {L"png-huge-sides.ico", OneEntryFile(hugePng)},
    };
}

} // namespace test
