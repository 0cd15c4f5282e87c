// A container window: a face-coloured area with an optional raised or
// lowered bevel and a centred caption. Aligned children share the area
// inside the bevel.
#pragma once

#include "classlib/Control.h"

namespace classlib {

enum class Bevel { None, Raised, Lowered };

class Panel : public Control {
public:
    Panel() = default;
    Panel(Control& parent, const ControlSpec& init) { Create(parent, init); }
    void Create(Control& parent, const ControlSpec& init);

    Bevel GetBevel() const { return bevel_; }
    void SetBevel(Bevel bevel);
    void SetText(const std::wstring& text) override;

protected:
    LRESULT WndProc(Message& m) override;
    RECT AlignArea() override;

private:
    void Paint(HDC dc);
    Bevel bevel_ = Bevel::Raised;
};

} // namespace classlib
