// A status bar with one simple text panel, at the bottom of its parent.
#pragma once

#include "classlib/Control.h"

#include <string>

namespace classlib {

class StatusBar : public Control {
public:
    StatusBar() = default;
    void Create(Control& parent, int height);

    const std::wstring& SimpleText() const { return simpleText_; }
    void SetSimpleText(const std::wstring& text);

private:
    std::wstring simpleText_;
};

} // namespace classlib
