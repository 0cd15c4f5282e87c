// A status bar with several text panels (or one simple text), placed at the
// top or the bottom of its parent, without a size grip.
#pragma once

#include "classlib/Control.h"

#include <string>
#include <vector>

namespace classlib {

class PanelStatusBar : public Control {
public:
    PanelStatusBar() = default;
    // align is Align::Top or Align::Bottom.
    void Create(Control& parent, int height, Align align);

    // One simple panel across the whole bar.
    void SetSimpleText(const std::wstring& text);
    const std::wstring& SimpleText() const { return simpleText_; }

    // Panels with widths in pixels; a right-aligned panel's text keeps to its right edge.
    void SetPanels(const std::vector<int>& widths, const std::vector<bool>& rightAligned);
    int PanelWidth(int index) const;
    void SetPanelText(int index, const std::wstring& text);
    std::wstring PanelText(int index) const;

private:
    void UpdateParts();
    std::wstring simpleText_;
    std::vector<int> widths_;
    std::vector<bool> right_;
    std::vector<std::wstring> texts_;
};

} // namespace classlib
