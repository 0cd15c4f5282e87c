// Tab through the editor's forms as the user does: the focus follows the
// screen, top to bottom and left to right, except inside the entry dialog's
// command-line group, whose order is its own.
#include "AddWizFixture.h"

#include "kovrin/editor/IconSel.h"
#include "kovrin/editor/Ver.h"

#include "classlib/Edit.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <sstream>
#include <thread>

using namespace addwiz_test;
using namespace classlib;

namespace {

struct FormCase {
    const char* name;
    std::function<std::unique_ptr<Form>()> make;
    // The control that has the focus when the form opens (the walk starts
    // there), the one that closes it, the controls the walk must pass, and
    // the parents whose order is given rather than read off the screen.
    std::function<Control&(Form&)> opensOn;
    std::function<Control&(Form&)> closer;
    std::function<std::vector<Control*>(Form&)> reached;
    std::function<std::vector<HWND>(Form&)> givenOrder;
};

// Shows the form and walks Tab from the control that has the focus when it
// opens, or from `start` when one is given; closes it with `closer`.
std::vector<HWND> Walk(Form& form, Control& closer, Control* start = nullptr, HWND* openedOn = nullptr)
{
    std::vector<HWND> walk;
    ShowDialog(form, {{[&] { return IsWindowVisible(form.Handle()) != FALSE; }, [&] {
                           SetForegroundWindow(form.Handle());
                           if (openedOn)
                               *openedOn = GetFocus();
                           if (start)
                               start->SetFocus();
                           walk = test::TabWalk();
                           Click(closer);
                       }}});
    return walk;
}

std::string Names(const std::vector<HWND>& walk)
{
    std::ostringstream names;
    for (HWND w : walk)
        names << '"' << test::WideToUtf8(test::WindowText(w)) << "\" ";
    return names.str();
}

// Two edits one above the other: the smallest form a Tab walk goes round.
class TwoEdits : public Form {
public:
    TwoEdits() : Form({.caption = L"タブ順", .left = 120, .top = 120, .clientWidth = 200, .clientHeight = 80})
    {
        Upper.Create(*this, {.left = 10, .top = 10, .width = 120, .height = 21});
        Lower.Create(*this, {.left = 10, .top = 45, .width = 120, .height = 21});
        DoCreate();
    }
    Edit Upper;
    Edit Lower;

    void ShowInFront()
    {
        Show();
        SetForegroundWindow(Handle());
        Upper.SetFocus();
    }
};

// Leaves the system's toggle of Tab on, as a program before does that ends
// after an odd number of Tab presses.
void LeaveTabToggledOn()
{
    TwoEdits form;
    form.ShowInFront();
    test::KeyReleases tabs(VK_TAB);
    // After one press this thread's key state follows the system's; a second
    // press turns the toggle on if the first turned it off.
    for (int press = 0; press < 2; ++press) {
        const int arrived = tabs.Count();
        test::PressKey(VK_TAB);
        ASSERT_TRUE(test::PumpUntil([&] { return tabs.Count() > arrived; }, 10000))
            << "the Tab key's release did not reach this thread within 10 s";
        if (GetKeyState(VK_TAB) & 1)
            return;
    }
    FAIL() << "two Tab presses left the system's toggle of Tab off";
}

TKovrinAddWizForm& AsEntry(Form& f) { return static_cast<TKovrinAddWizForm&>(f); }
IconSel::TIconSelForm& AsPicker(Form& f) { return static_cast<IconSel::TIconSelForm&>(f); }

} // namespace

TEST_F(AddWizTest, TabFollowsTheScreenInTheEditorsForms)
{
    const FormCase cases[] = {
        {"entry dialog",
         [] {
             EntryFields e = ValidEntry();
             e.StartWait = e.StartWaitSW = true;
             Store(e);
             return std::make_unique<TKovrinAddWizForm>();
         },
         [](Form& f) -> Control& { return AsEntry(f).TXTTitle; },
         [](Form& f) -> Control& { return AsEntry(f).BTCancel; },
         [](Form& f) {
             TKovrinAddWizForm& d = AsEntry(f);
             return std::vector<Control*>{&d.TXTTitle, &d.BtnIcon, &d.TXTExe, &d.TXTWork, &d.BtnRefW,
                                          &d.CHKWExec, &d.CHKEndWait, &d.CHKStartWaitSW, &d.RBStartTime2,
                                          &d.RGPriority.Button(0), &d.RGWinStyle.Button(0), &d.CHKAutoClip,
                                          &d.BTOk, &d.BTCancel};
         },
         [](Form& f) { return std::vector<HWND>{AsEntry(f).GroupBox1.Handle()}; }},
        {"icon picker",
         [] {
             IconSel::IconSelFile = ProbePath();
             IconSel::IconSelIndex = 0;
             return std::make_unique<IconSel::TIconSelForm>();
         },
         [](Form& f) -> Control& { return AsPicker(f).ListView; },
         [](Form& f) -> Control& { return AsPicker(f).BTNCancel; },
         [](Form& f) {
             IconSel::TIconSelForm& p = AsPicker(f);
             return std::vector<Control*>{&p.ListView, &p.BTNSansyo, &p.BTNOk, &p.BTNCancel};
         },
         [](Form&) { return std::vector<HWND>{}; }},
        {"about box", [] { return std::make_unique<Ver::TVerForm>(); },
         [](Form& f) -> Control& { return static_cast<Ver::TVerForm&>(f).OKButton; },
         [](Form& f) -> Control& { return static_cast<Ver::TVerForm&>(f).OKButton; },
         [](Form& f) { return std::vector<Control*>{&static_cast<Ver::TVerForm&>(f).OKButton}; },
         [](Form&) { return std::vector<HWND>{}; }},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Form> form = c.make();
        HWND openedOn = nullptr;
        const std::vector<HWND> walk = Walk(*form, c.closer(*form), nullptr, &openedOn);
        EXPECT_EQ(openedOn, c.opensOn(*form).Handle())
            << "the form opened with the focus on \"" << test::WideToUtf8(test::WindowText(openedOn)) << "\"";
        EXPECT_EQ(test::ScreenOrderFaults(walk, c.givenOrder(*form)), "") << "the walk: " << Names(walk);
        for (Control* control : c.reached(*form))
            EXPECT_NE(std::find(walk.begin(), walk.end(), control->Handle()), walk.end())
                << "Tab never reached \"" << test::WideToUtf8(control->Text()) << "\"; the walk: " << Names(walk);
    }
}

// Inside the command-line group the order is the group's own, whatever the
// screen says: the fields first, then the buttons beside them.
TEST_F(AddWizTest, TabWalksTheCommandLineGroupInItsOwnOrder)
{
    Store(ValidEntry());
    TKovrinAddWizForm f;
    // Every button of the group enabled, so the walk passes them all.
    for (Control* c : std::initializer_list<Control*>{&f.BtnFind, &f.BtnReadme, &f.BtnHelp})
        c->SetEnabled(true);
    const std::vector<HWND> walk = Walk(f, f.BTCancel, &f.TXTExe);
    std::vector<HWND> inGroup;
    std::copy_if(walk.begin(), walk.end(), std::back_inserter(inGroup),
                 [&](HWND w) { return IsChild(f.GroupBox1.Handle(), w) != FALSE; });
    const std::vector<HWND> expected{f.TXTExe.Handle(),  f.BtnRef.Handle(),  f.TXTOpt.Handle(),
                                     f.BtnRefF.Handle(), f.BtnFind.Handle(), f.CHKOptQ.Handle(),
                                     f.TXTWork.Handle(), f.BtnRefW.Handle(), f.BtnReadme.Handle(),
                                     f.BtnHelp.Handle()};
    EXPECT_EQ(inGroup, expected) << "the walk: " << Names(walk);
}

// A program that starts after another one left Tab toggled on (its thread's
// key state does not know that toggle yet) still walks its form: every
// press is seen to arrive, the first one too.
TEST(TabWalk, HoldsWhenAnEarlierProgramLeftTabToggledOn)
{
    ASSERT_NO_FATAL_FAILURE(LeaveTabToggledOn());
    // A new thread stands for the new program: it has its own key state.
    std::vector<HWND> walk, expected;
    std::atomic<bool> done{false};
    std::thread program([&] {
        TwoEdits form;
        form.ShowInFront();
        expected = {form.Upper.Handle(), form.Lower.Handle()};
        walk = test::TabWalk(4);
        done = true;
    });
    // The new thread's form takes the foreground from this thread, which
    // must answer the messages that sends meanwhile.
    const bool ended = test::PumpUntil([&] { return done.load(); }, 60000);
    program.join();
    ASSERT_TRUE(ended) << "the walking thread did not end within 60 s";
    EXPECT_EQ(walk, expected) << "the walk: " << Names(walk);
}
