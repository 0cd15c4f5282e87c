// Captions that a form shows cut: each caption's text measured in its
// control's own font against the room the control gives it, where the
// control's parents do not cut the control itself first. For the test
// executables that link the class library.
#pragma once

#include "classlib/Button.h"
#include "classlib/Caption.h"
#include "classlib/CheckBox.h"
#include "classlib/Control.h"
#include "classlib/GroupBox.h"
#include "classlib/Label.h"
#include "classlib/ListView.h"
#include "classlib/TextMeasure.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace test {

// Room a control keeps beside its caption, in pixels: the check box or
// radio circle and its gap, a push button's frame, a group box's indent and
// the gaps around its caption, a column header's margins.
constexpr int CheckRoom = 13 + 6;
constexpr int ButtonRoom = 2 * 4;
constexpr int GroupRoom = 8 + 8 + 4;
constexpr int HeaderRoom = 2 * 6;

// The right edge (in screen pixels) up to which a control can be seen: its
// own and its parents' client areas, up to the form.
inline int VisibleRight(const classlib::Control& c)
{
    RECT r{};
    GetWindowRect(c.Handle(), &r);
    int right = r.right;
    for (const classlib::Control* p = c.Parent(); p; p = p->Parent()) {
        RECT client{};
        GetClientRect(p->Handle(), &client);
        // A group box draws its frame inside its client area.
        POINT corner{client.right - (dynamic_cast<const classlib::GroupBox*>(p) ? 2 : 0), 0};
        ClientToScreen(p->Handle(), &corner);
        right = std::min<int>(right, corner.x);
    }
    return right;
}

inline void CollectClippedCaptions(const classlib::Control& parent, std::vector<std::string>& out)
{
    for (classlib::Control* c : parent.Controls()) {
        if (!(GetWindowLongW(c->Handle(), GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT r{};
        GetWindowRect(c->Handle(), &r);
        const int room = VisibleRight(*c) - r.left;
        const std::wstring shown = classlib::ShownCaption(c->Text());
        int needed = 0;
        int kept = 0;
        if (dynamic_cast<classlib::Button*>(c))
            kept = ButtonRoom;
        else if (dynamic_cast<classlib::ButtonControl*>(c))
            kept = CheckRoom;
        else if (dynamic_cast<classlib::GroupBox*>(c))
            kept = GroupRoom;
        // A label as tall as two lines wraps its text instead of cutting it.
        const bool wraps = dynamic_cast<classlib::Label*>(c) && r.bottom - r.top >= 2 * std::abs(c->GetFont().height);
        if ((kept || dynamic_cast<classlib::Label*>(c)) && !wraps) {
            if (!shown.empty()) {
                classlib::TextMeasure measure(c->Handle());
                needed = measure.Width(shown) + kept;
            }
            if (needed > room)
                out.push_back(WideToUtf8(shown) + ": needs " + std::to_string(needed) + " px, shows " +
                              std::to_string(room));
        }
        if (auto* list = dynamic_cast<classlib::ListView*>(c)) {
            HWND header = reinterpret_cast<HWND>(SendMessageW(list->Handle(), 0x101F /* LVM_GETHEADER */, 0, 0));
            classlib::TextMeasure measure(header ? header : list->Handle());
            for (int i = 0; i < list->ColumnCount(); ++i) {
                const std::wstring caption = list->ColumnCaption(i);
                const int need = measure.Width(caption) + HeaderRoom;
                if (need > list->ColumnWidth(i))
                    out.push_back("column " + WideToUtf8(caption) + ": needs " + std::to_string(need) +
                                  " px, is " + std::to_string(list->ColumnWidth(i)));
            }
        }
        CollectClippedCaptions(*c, out);
    }
}

// Every caption of the form (or part of it) that shows cut, with what it
// needs and what it gets; empty when all fit.
inline std::vector<std::string> ClippedCaptions(const classlib::Control& root)
{
    std::vector<std::string> out;
    CollectClippedCaptions(root, out);
    return out;
}

// The same as one text, a line per cut caption; empty when all fit.
inline std::string ClippedCaptionReport(const classlib::Control& root)
{
    std::string report;
    for (const std::string& c : ClippedCaptions(root))
        report += "\n  " + c;
    return report;
}

} // namespace test
