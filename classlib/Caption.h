// Captions with an accelerator mark: "&" underlines the next letter, "&&"
// stands for one "&". Every control that shows such a caption reads it here.
#pragma once

#include <string>

namespace classlib {

// The caption as it is drawn, without its marks.
std::wstring ShownCaption(const std::wstring& caption);

// The caption marks `key` (compared without case) as its accelerator.
bool CaptionHasMnemonic(const std::wstring& caption, wchar_t key);

} // namespace classlib
