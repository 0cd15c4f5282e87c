// Tab through the editor's forms as the user does: the focus follows the
// screen, top to bottom and left to right, except inside the entry dialog's
// command-line group, whose order is its own.
#include "AddWizFixture.h"

#include "kovrin/editor/IconSel.h"
#include "kovrin/editor/Ver.h"

#include <algorithm>
#include <memory>
#include <sstream>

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
