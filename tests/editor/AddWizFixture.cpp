#include "AddWizFixture.h"

namespace addwiz_test {

namespace {

// How often a waiting step looks again: the system's shortest timer, so a
// step runs as soon after its condition as the loop allows.
constexpr UINT StepTickMs = USER_TIMER_MINIMUM;

struct Script {
    classlib::Form* form = nullptr;
    std::vector<Step> steps;
    size_t next = 0;
    bool running = false;
    bool deadlinePassed = false;
};
Script script;

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    // A step may open a nested loop (a message box) that ticks again.
    if (script.running)
        return;
    if (script.next >= script.steps.size()) {
        KillTimer(nullptr, id);
        return;
    }
    Step& step = script.steps[script.next];
    if (step.ready && !step.ready())
        return;
    ++script.next;
    script.running = true;
    step.action();
    script.running = false;
}

void CALLBACK Deadline(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    script.deadlinePassed = true;
    // A box, file dialog or menu still open in front of the dialog holds the
    // thread in its own loop: it goes first.
    test::CancelModalWindowsOfThisThread();
    if (script.form) {
        // Whatever keeps the dialog open, it must not hang the test run.
        script.form->OnCloseQuery = nullptr;
        PostMessageW(script.form->Handle(), WM_CLOSE, 0, 0);
    }
}

} // namespace

int ShowDialog(classlib::Form& form, std::vector<Step> steps, DWORD deadlineMs)
{
    script = Script{};
    script.form = &form;
    script.steps = std::move(steps);
    UINT_PTR tick = SetTimer(nullptr, 0, StepTickMs, Tick);
    UINT_PTR deadline = SetTimer(nullptr, 0, deadlineMs, Deadline);
    int result = form.ShowModal();
    KillTimer(nullptr, tick);
    KillTimer(nullptr, deadline);
    EXPECT_FALSE(script.deadlinePassed) << "the dialog was still open after " << deadlineMs
                                        << " ms, waiting at step " << script.next + 1 << " of "
                                        << script.steps.size();
    EXPECT_EQ(script.next, script.steps.size()) << "not every step ran";
    script = Script{};
    return result;
}

NestedSteps::NestedSteps(std::vector<Step> steps) : steps_(std::move(steps))
{
    current_ = this;
    id_ = SetTimer(nullptr, 0, StepTickMs, Tick);
}

NestedSteps::~NestedSteps()
{
    KillTimer(nullptr, id_);
    current_ = nullptr;
}

void CALLBACK NestedSteps::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    NestedSteps* self = current_;
    if (!self || self->running_ || self->next_ >= self->steps_.size())
        return;
    Step& step = self->steps_[self->next_];
    if (step.ready && !step.ready())
        return;
    ++self->next_;
    self->running_ = true;
    step.action();
    self->running_ = false;
}

void AddWizTest::SetUp()
{
    // Leftovers of earlier tests (posted keys, timers) must not reach this one.
    test::PumpPending();
    EntryBuffer = KovrinAddWiz::NewEntryValues();
    KovrinAddWiz::ImportMode = false;
    ME::AutoInput = true;
    savedVersion_ = KovrinAddWiz::WindowsMajorVersion;
    savedOpen_ = KovrinAddWiz::OpenWithShell;
    savedFolder_ = KovrinAddWiz::KovrinFolder;
}

void AddWizTest::TearDown()
{
    KovrinAddWiz::ImportMode = false;
    KovrinAddWiz::WindowsMajorVersion = savedVersion_;
    KovrinAddWiz::OpenWithShell = savedOpen_;
    KovrinAddWiz::KovrinFolder = savedFolder_;
}

std::wstring ProbePath() { return test::BinPath(L"probe.exe"); }

std::wstring BinFolder()
{
    std::wstring dir = test::BinDir();
    dir.pop_back();
    return dir;
}

EntryFields ValidEntry()
{
    EntryFields e = KovrinAddWiz::NewEntryValues();
    e.Title = L"プローブ";
    e.Command = ProbePath();
    e.Option = L"/stay 1";
    e.Work = BinFolder();
    e.IconFile = ProbePath();
    return e;
}

} // namespace addwiz_test
