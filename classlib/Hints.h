// Hints: the small pop-up texts shown while the mouse rests on a control. One
// Hints object serves one form; each control gets its text with SetHint.
#pragma once

#include "classlib/Control.h"

#include <map>
#include <string>

namespace classlib {

class Hints {
public:
    Hints() = default;
    ~Hints();
    Hints(const Hints&) = delete;
    Hints& operator=(const Hints&) = delete;

    // Creates the tip window for the form; call once its controls exist.
    void Create(Control& form);
    // Sets (or, with an empty text, removes) the hint of a control.
    void SetHint(Control& control, const std::wstring& text);
    std::wstring Hint(const Control& control) const;

private:
    HWND tips_ = nullptr;
    HWND owner_ = nullptr;
    std::map<HWND, std::wstring> texts_;
};

} // namespace classlib
