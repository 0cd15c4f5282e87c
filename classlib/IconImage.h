// A picture control that shows one icon stretched over its whole area.
#pragma once

#include "classlib/Control.h"

namespace classlib {

class IconImage : public Control {
public:
    IconImage() = default;
    ~IconImage() override;
    void Create(Control& parent, const ControlSpec& init);
    // Shows a copy of the icon (nullptr: nothing); the caller keeps its own.
    void SetIcon(HICON icon);
    HICON Icon() const { return icon_; }

protected:
    LRESULT WndProc(Message& m) override;

private:
    HICON icon_ = nullptr;
};

} // namespace classlib
