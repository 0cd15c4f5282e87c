// A push button with a small picture beside its caption (or the picture
// alone). The picture comes from a bitmap resource whose magenta pixels are
// transparent.
#pragma once

#include "classlib/Button.h"

#include <commctrl.h>

namespace classlib {

class BitBtn : public Button {
public:
    BitBtn() = default;
    ~BitBtn() override;
    // Loads the bitmap resource `id` of the program file as the picture; a
    // program file without it shows the caption alone.
    void SetGlyph(HINSTANCE module, int id);

private:
    HIMAGELIST images_ = nullptr;
};

} // namespace classlib
