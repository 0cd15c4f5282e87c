// The input box: a modal dialog centred on the screen's work area with a prompt, one edit
// line of at most 255 characters, OK and Cancel ("キャンセル"). Owned like the
// message boxes (Application::BoxOwner), so the program waits behind it.
#pragma once

#include <string>

namespace classlib {

// Shows the box with `defaultValue` in its edit line. OK answers the edited
// text, Cancel (or closing the box) answers `defaultValue`. The prompt is
// shown with accelerator processing, as a label shows its caption.
std::wstring InputBox(const std::wstring& caption, const std::wstring& prompt, const std::wstring& defaultValue);

} // namespace classlib
