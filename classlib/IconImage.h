// A picture control that shows one icon stretched over its whole area.
#pragma once

#include "classlib/Control.h"
#include "classlib/Handles.h"

namespace classlib {

class IconImage : public Control {
public:
    IconImage() = default;
    void Create(Control& parent, const ControlSpec& init);
    // Shows a copy of the icon (nullptr: nothing); the caller keeps its own.
    void SetIcon(HICON icon);
    // Shows an icon made for it (nullptr: nothing) and owns it from now on;
    // spares the copy, which costs as much as making the icon.
    void TakeIcon(HICON icon);
    HICON Icon() const { return icon_.Get(); }

protected:
    LRESULT WndProc(Message& m) override;

private:
    IconHandle icon_;
};

} // namespace classlib
