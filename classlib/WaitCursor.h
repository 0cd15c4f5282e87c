// The hourglass while a long piece of work runs; the previous cursor again
// on every way out, also when the work raises.
#pragma once

#include <windows.h>

namespace classlib {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR previous_;
};

} // namespace classlib
