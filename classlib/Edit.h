// A single-line edit field over the system's EDIT class. OnChange follows
// every change of the text, the user's and the code's alike (once per
// change, never for a text set to what it already is).
#pragma once

#include "classlib/Control.h"

#include <functional>

namespace classlib {

class Edit : public Control {
public:
    Edit() = default;
    Edit(Control& parent, const ControlSpec& init) { Create(parent, init); }
    void Create(Control& parent, const ControlSpec& init);

    void SetText(const std::wstring& text) override;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // The most characters the user can type; 0 = no limit of ours.
    void SetMaxLength(int length);
    void SelectAll();

    std::function<void()> OnChange;

protected:
    bool Reflect(Message& m) override;

private:
    bool settingText_ = false;
};

} // namespace classlib
