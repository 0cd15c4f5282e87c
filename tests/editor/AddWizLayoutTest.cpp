// The entry dialog's frames are drawn whole: no control reaches over the
// frame of the group it sits in, nor out of its parent or the form, where
// the parent would cut it off (a frame's bottom edge going missing).
#include "AddWizFixture.h"

#include "classlib/TextMeasure.h"

#include <sstream>

using namespace addwiz_test;
using namespace classlib;

namespace {

class AddWizLayoutTest : public AddWizTest {};

// The control's rectangle in its parent's client coordinates.
RECT RectInParent(const Control& c)
{
    return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}

std::string Describe(const RECT& r)
{
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
    return s.str();
}

std::string Name(const Control& c)
{
    std::ostringstream s;
    wchar_t cls[64]{};
    GetClassNameW(c.Handle(), cls, 64);
    s << test::WideToUtf8(cls) << " \"" << test::WideToUtf8(test::WindowText(c.Handle())) << "\"";
    return s.str();
}

// The part of a group's client area that lies inside its frame: the
// etched lines are two pixels wide, and the top one runs through the middle
// of the caption's line.
RECT InsideFrame(const GroupBox& g)
{
    const int captionHeight = TextMeasure(g.Handle(), g.GetFontHandle()).LineHeight();
    return {2, captionHeight / 2 + 2, g.ClientWidth() - 2, g.ClientHeight() - 2};
}

bool Within(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Every visible control below `parent`: wholly inside the parent's client
// area, and inside the frame where the parent is a group. One line per fault.
void CollectFaults(const Control& parent, std::vector<std::string>& faults)
{
    const auto* group = dynamic_cast<const GroupBox*>(&parent);
    const RECT client{0, 0, parent.ClientWidth(), parent.ClientHeight()};
    for (Control* c : parent.Controls()) {
        if (!c->Handle() || !c->Visible())
            continue;
        const RECT r = RectInParent(*c);
        if (!Within(r, client))
            faults.push_back(Name(*c) + " at " + Describe(r) + " leaves its parent's client area " +
                             Describe(client) + " (" + Name(parent) + ")");
        else if (group && !Within(r, InsideFrame(*group)))
            faults.push_back(Name(*c) + " at " + Describe(r) + " covers the frame of " + Name(parent) +
                             ", whose inside is " + Describe(InsideFrame(*group)));
        CollectFaults(*c, faults);
    }
}

} // namespace

TEST_F(AddWizLayoutTest, EveryControlLiesInsideItsParentAndInsideTheFrameOfItsGroup)
{
    Store(ValidEntry());
    TKovrinAddWizForm f;
    std::vector<std::string> faults;
    RECT options{}, optionsClient{}, formClient{};
    std::vector<RECT> blocks;
    ShowDialog(f, {{{}, [&] {
                       CollectFaults(f, faults);
                       options = RectInParent(f.GroupBox2);
                       optionsClient = {0, 0, f.GroupBox2.ClientWidth(), f.GroupBox2.ClientHeight()};
                       formClient = {0, 0, f.ClientWidth(), f.ClientHeight()};
                       for (const GroupBox* b : {static_cast<GroupBox*>(&f.GroupBox8), &f.GroupBox4,
                                                 static_cast<GroupBox*>(&f.RGPriority)})
                           blocks.push_back(RectInParent(*b));
                       Click(f.BTCancel);
                   }}});
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;

    // The start/end options group and its three blocks by name: each lies whole
    // inside its parent.
    EXPECT_TRUE(Within(options, formClient)) << "the group at " << Describe(options);
    for (const RECT& block : blocks) {
        EXPECT_TRUE(Within(block, optionsClient)) << "a block at " << Describe(block) << " in the group's client area "
                                                  << Describe(optionsClient);
        RECT onForm = block;
        OffsetRect(&onForm, options.left, options.top);
        EXPECT_TRUE(Within(onForm, formClient)) << "a block at " << Describe(onForm) << " on the form";
    }
}
