// Alt and a caption's marked letter, as a dialog answers them. A letter that
// one control alone marks acts on it: a button (push, check or radio) or a
// tool button is clicked, a label leads to its control and a group's caption
// into the group. A letter that several controls mark only moves the focus
// on to the next of them in tab order, so each of them can be reached and
// none is clicked by surprise.
#include "classlib/Form.h"

#include "classlib/Button.h"
#include "classlib/Caption.h"
#include "classlib/GroupBox.h"
#include "classlib/Label.h"
#include "classlib/ToolBar.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace classlib {

namespace {

// One place a marked letter leads to.
struct MnemonicTarget {
    // The control that takes the focus when several share the letter;
    // nullptr for a tool button, which never takes the focus.
    Control* focus;
    std::function<void()> act;
};

// Every control of the form in tab order, children after their parent.
void CollectInTabOrder(const Control& parent, std::vector<Control*>& out)
{
    std::vector<Control*> children = parent.Controls();
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->TabOrder() < b->TabOrder(); });
    for (Control* c : children) {
        out.push_back(c);
        CollectInTabOrder(*c, out);
    }
}

void AddTargets(Control* c, wchar_t key, std::vector<MnemonicTarget>& out)
{
    if (auto* button = dynamic_cast<ButtonControl*>(c)) {
        if (button->CanFocus() && button->HasMnemonic(key))
            out.push_back({button, [button] { button->Click(); }});
    } else if (auto* label = dynamic_cast<Label*>(c)) {
        Control* target = label->FocusControl;
        if (target && target->CanFocus() && label->HasMnemonic(key))
            out.push_back({target, [target] { target->SetFocus(); }});
    } else if (auto* group = dynamic_cast<GroupBox*>(c)) {
        // A group's caption leads into the group, as a label leads to its control.
        if (group->CanFocus() && group->HasMnemonic(key))
            out.push_back({group, [group] { group->FocusFirstChild(); }});
    } else if (auto* bar = dynamic_cast<ToolBar*>(c)) {
        if (!bar->CanFocus())
            return;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            ToolButton* button = &bar->Button(i);
            if (button->Enabled() && CaptionHasMnemonic(button->Caption(), key))
                out.push_back({nullptr, [button] { button->Click(); }});
        }
    }
}

bool HoldsFocus(const Control& c, HWND focus)
{
    return focus && (c.Handle() == focus || IsChild(c.Handle(), focus));
}

} // namespace

bool Form::Mnemonic(wchar_t key)
{
    std::vector<Control*> controls;
    CollectInTabOrder(*this, controls);
    std::vector<MnemonicTarget> targets;
    for (Control* c : controls)
        AddTargets(c, key, targets);
    if (targets.empty())
        return false;
    if (targets.size() == 1) {
        targets.front().act();
        return true;
    }
    std::vector<Control*> stops;
    for (const MnemonicTarget& t : targets) {
        if (t.focus && std::find(stops.begin(), stops.end(), t.focus) == stops.end())
            stops.push_back(t.focus);
    }
    if (stops.empty()) {
        // Tool buttons alone share the letter: the first one answers it.
        targets.front().act();
        return true;
    }
    // The focus goes on from the owner that holds it now (the innermost one,
    // when a group holds the control), else to the first owner.
    const HWND focus = GetFocus();
    size_t next = 0;
    for (size_t i = stops.size(); i-- > 0;) {
        if (HoldsFocus(*stops[i], focus)) {
            next = (i + 1) % stops.size();
            break;
        }
    }
    Control* target = stops[next];
    if (auto* group = dynamic_cast<GroupBox*>(target))
        group->FocusFirstChild();
    else
        target->SetFocus();
    return true;
}

} // namespace classlib
