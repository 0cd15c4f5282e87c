/*
 * Shows the wait cursor while the object lives, then restores the previous cursor.
 */
#include "classlib/WaitCursor.h"

namespace classlib {

WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}

WaitCursor::~WaitCursor()
{
    SetCursor(previous_ ? previous_ : LoadCursorW(nullptr, IDC_ARROW));
}

} // namespace classlib
