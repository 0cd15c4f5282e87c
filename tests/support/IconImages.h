// Icon files built byte by byte, for the tests of every road that hands an
// icon file to the system's icon calls: sound ones of each usual kind, and
// ones whose image headers lie about what the entry holds.
#pragma once

#include "support/TestSupport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace test {

// One image of an icon in the bitmap form: a BITMAPINFOHEADER with the height
// counting the mask too, a palette for 8 bits a pixel or fewer (colour 1 is
// the given one), three bit-field masks for 16 bits, the pixel rows filled
// with the colour, and an all-clear mask.
std::string BitmapIconImage(int side, int bits, COLORREF colour);

// One image of an icon in the PNG form: a side x side picture of one opaque
// colour, stored uncompressed.
std::string PngIconImage(int side, COLORREF colour);

// An icon file with one directory entry for the image, of the given side
// (256 is written as 0, as the format wants).
std::string SingleImageIconFile(const std::string& image, int side, int bits);

// Sound icon files of each usual kind, each of one colour throughout.
struct SoundIcon {
    std::wstring name;   // a file name ending in ".ico"
    std::string bytes;
    COLORREF colour;
};
std::vector<SoundIcon> SoundIconFiles();

// Icon files whose directory fits the file but whose one image's header lies
// (huge, zero or negative sides, an unknown header size, two planes, an
// unknown bit count, a compression icons never use, more colours than the bit
// count allows, pixels or mask beyond the entry, a PNG header cut off or with
// huge sides). The first is the 0x7FFFFFFF-square bitmap that ended the
// program inside the icon calls.
std::vector<MalformedIcon> LyingHeaderIconFiles();

} // namespace test
