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

// The start/end options group takes the height that the rows above and below
// leave it, and the tool bar's rows differ in height from system to system:
// the layout is checked at the form's own height and at two more, where the
// group is higher than here (lower it cannot be: the blocks' contents fill
// them to the frame already). Each of its three blocks
// lies whole inside the group and reaches down to the group's frame, so that
// neither a frame goes missing nor an empty band lies under the blocks.
TEST_F(AddWizLayoutTest, EveryControlLiesInsideItsParentAndInsideTheFrameOfItsGroup)
{
    struct Layout {
        int groupGrowth;   // how much higher the group is made than the form's own
        int measuredGrowth = 0;   // how much higher the group became
        std::vector<std::string> faults;
        RECT options{}, optionsInside{}, formClient{};
        std::vector<RECT> blocks;
    };
    std::vector<Layout> layouts{{0}, {20}, {60}};
    Store(ValidEntry());
    TKovrinAddWizForm f;
    ShowDialog(f, {{{}, [&] {
                       const int formHeight = f.ClientHeight();
                       const int groupHeight = f.GroupBox2.Height();
                       for (Layout& l : layouts) {
                           f.SetClientHeight(formHeight + l.groupGrowth);
                           l.measuredGrowth = f.GroupBox2.Height() - groupHeight;
                           CollectFaults(f, l.faults);
                           l.options = RectInParent(f.GroupBox2);
                           l.optionsInside = InsideFrame(f.GroupBox2);
                           l.formClient = {0, 0, f.ClientWidth(), f.ClientHeight()};
                           for (const GroupBox* b : {static_cast<GroupBox*>(&f.GroupBox8), &f.GroupBox4,
                                                     static_cast<GroupBox*>(&f.RGPriority)})
                               l.blocks.push_back(RectInParent(*b));
                       }
                       Click(f.BTCancel);
                   }}});
    for (const Layout& l : layouts) {
        SCOPED_TRACE(testing::Message() << "the group " << l.groupGrowth << " pixels higher");
        EXPECT_EQ(l.measuredGrowth, l.groupGrowth) << "the group did not take the form's change of height";
        for (const std::string& fault : l.faults)
            ADD_FAILURE() << fault;

        // The start/end options group and its three blocks by name: each lies
        // whole inside its parent, and reaches down to the frame.
        EXPECT_TRUE(Within(l.options, l.formClient)) << "the group at " << Describe(l.options);
        ASSERT_EQ(l.blocks.size(), 3u);
        for (const RECT& block : l.blocks) {
            EXPECT_TRUE(Within(block, l.optionsInside))
                << "a block at " << Describe(block) << " in the group, whose inside is " << Describe(l.optionsInside);
            EXPECT_GE(block.bottom, l.optionsInside.bottom - 4)
                << "a block at " << Describe(block) << " ends short of the frame, whose inside is "
                << Describe(l.optionsInside);
            RECT onForm = block;
            OffsetRect(&onForm, l.options.left, l.options.top);
            EXPECT_TRUE(Within(onForm, l.formClient)) << "a block at " << Describe(onForm) << " on the form";
        }
    }
}
