// Bold that shows. A face can carry a bold member that draws like its regular
// one (Wine's own Tahoma Bold at dialog sizes does), or have no bold member
// at all, so that the system thickens the regular strokes by a fraction of a
// pixel (a grey fringe rather than a heavier letter). A caption asked for in
// bold would then look plain; CreateFontHandle draws such a font in a face
// whose bold really is heavier. The Font value keeps the face that was asked
// for.
#pragma once

#include "classlib/Graphics.h"

#include <string>

namespace classlib {

// How much more ink bold must lay down than regular to be seen as bold. A
// real bold cut at dialog sizes lays down nearly twice as much; the system's
// thickening of a face without one about a fifth more.
constexpr double VisiblyBolder = 1.4;

// The ink a one-line text lays down when drawn in the font as it is asked
// (black on white), in whole black pixels: a grey pixel counts by its
// darkness. 0 when nothing could be drawn.
int TextInk(const Font& font, const std::wstring& text);

// The font is bold and its face draws bold visibly heavier than regular;
// asked once per face, height and character set.
bool DrawsBold(const Font& font);

// The face a bold font is drawn in: the face asked for when its bold shows;
// else the first that shows bold of the message font's face and a few faces
// with a real bold member that the system has under their own name for the
// font's character set, among those that draw every Latin, kana and kanji
// character the face asked for draws; else, when none does, the face asked
// for. Asked once per face, height and character set.
std::wstring BoldFace(const Font& font);

} // namespace classlib
