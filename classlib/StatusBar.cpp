#include "classlib/StatusBar.h"

#include <commctrl.h>

namespace classlib {

void StatusBar::Create(Control& parent, int height)
{
    // The layer places the bar; the native bar must not move itself.
    CreateChild(parent, {.height = height, .align = Align::Bottom},
                {.className = STATUSCLASSNAMEW, .style = SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN});
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
}

void StatusBar::SetSimpleText(const std::wstring& text)
{
    simpleText_ = text;
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}

} // namespace classlib
