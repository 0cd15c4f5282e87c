// Bold that shows. A face can carry a bold member that draws exactly like its
// regular one (Wine's own Tahoma Bold at dialog sizes does), so a caption
// asked for in bold would look plain; CreateFontHandle then draws such a
// font in the message font's face, whose bold the system draws heavier. The
// Font value keeps the face that was asked for.
#pragma once

#include "classlib/Graphics.h"

#include <string>

namespace classlib {

// The pixels a one-line text sets when drawn in the font as it is asked
// (black on white); 0 when nothing could be drawn.
int TextInk(const Font& font, const std::wstring& text);

// The font is bold and its face draws bold heavier than regular; asked once
// per face and height.
bool DrawsBold(const Font& font);

} // namespace classlib
