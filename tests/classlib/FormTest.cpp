// Forms: modal results through buttons, Enter, Esc and the close box; key
// preview; handlers that throw; nested message processing inside a handler.
#include "classlib/Application.h"
#include "classlib/Button.h"
#include "classlib/ComboBox.h"
#include "classlib/Edit.h"
#include "classlib/Exception.h"
#include "classlib/Form.h"
#include "classlib/Label.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace classlib;

namespace {

// A dialog with an edit, a combo and three buttons. OK is the default button for Enter and gives
// mrOk. Cancel is the cancel button for Esc and gives mrCancel. No has the mnemonic N and gives
// mrNo. The tests below rely on this layout and on the creation order Edit1, Combo, OK, Cancel,
// No.
class DialogForm : public Form {
public:
    DialogForm()
        : Form({.caption = L"入力テスト", .clientWidth = 320, .clientHeight = 120,
                .border = BorderStyle::Dialog, .position = FormPosition::ScreenCenter})
    {
        Edit1.Create(*this, {.left = 10, .top = 10, .width = 200, .height = 21});
        Combo.Create(*this, {.left = 10, .top = 40, .width = 200, .height = 21});
        BtnOK.Create(*this, {.left = 10, .top = 80, .width = 90, .height = 25, .text = L"O K [Enter]"});
        BtnOK.SetDefault(true);
        BtnOK.SetModalResult(mrOk);
        BtnCancel.Create(*this, {.left = 110, .top = 80, .width = 90, .height = 25, .text = L"キャンセル[Esc]"});
        BtnCancel.SetCancel(true);
        BtnCancel.SetModalResult(mrCancel);
        BtnNo.Create(*this, {.left = 210, .top = 80, .width = 90, .height = 25, .text = L"いいえ(&N)"});
        BtnNo.SetModalResult(mrNo);
        // Called only after all five controls are created and configured.
        DoCreate();
    }
    Edit Edit1;
    ComboBox Combo;
    Button BtnOK;
    Button BtnCancel;
    Button BtnNo;
};

// Runs ShowModal with `act` run as soon as the form is shown (it posts the
// messages that should end the loop); `extra` sees the form's messages too.
// A watchdog timer on the form gives up loudly if nothing ends the loop.
int ShowModalWith(DialogForm& form, const std::function<void()>& act,
                  const std::function<bool(Message&)>& extra = nullptr)
{
    // Timer id used only to recognise this timer's WM_TIMER in OnMessage below.
    constexpr UINT_PTR Watchdog = 0xD06;
    bool timedOut = false;
    // The timer starts when the form shows, so the 5 s count covers the modal loop. `act` runs
    // from inside that loop, so whatever it posts is dispatched by ShowModal itself.
    form.OnShow = [&] {
        SetTimer(form.Handle(), Watchdog, 5000, nullptr);
        act();
    };
    // The watchdog tick marks the run as timed out and ends the loop with -1. Every other message
    // goes to `extra`; with no `extra` it returns false.
    form.OnMessage = [&](Message& m) {
        if (m.msg == WM_TIMER && m.wParam == Watchdog) {
            timedOut = true;
            form.SetModalResult(-1);
            return true;
        }
        return extra && extra(m);
    };
    // The handlers capture `act`, `extra` and `timedOut` by reference, so they are cleared once
    // the loop returns. Later messages or a later showing then cannot reach these locals after
    // this function has returned.
    int result = form.ShowModal();
    KillTimer(form.Handle(), Watchdog);
    form.OnMessage = nullptr;
    form.OnShow = nullptr;
    EXPECT_FALSE(timedOut) << "the modal loop did not end within 5 s";
    return result;
}

// One way out of the modal loop. `target` is a function because the handles exist only once the
// form is constructed. `expected` is the result ShowModal should return.
struct ModalCase {
    const char* name;
    std::function<HWND(DialogForm&)> target;
    UINT msg;
    WPARAM wParam;
    int expected;
};

TEST(Form, ShowModalReturnsTheResultOfTheWayOut)
{
    const ModalCase cases[] = {
        {"click OK", [](DialogForm& f) { return f.BtnOK.Handle(); }, BM_CLICK, 0, mrOk},
        {"click No", [](DialogForm& f) { return f.BtnNo.Handle(); }, BM_CLICK, 0, mrNo},
        {"click Cancel", [](DialogForm& f) { return f.BtnCancel.Handle(); }, BM_CLICK, 0, mrCancel},
        {"Enter in the edit", [](DialogForm& f) { return f.Edit1.Handle(); }, WM_KEYDOWN, VK_RETURN, mrOk},
        {"Esc in the edit", [](DialogForm& f) { return f.Edit1.Handle(); }, WM_KEYDOWN, VK_ESCAPE, mrCancel},
        {"Enter on a focused button", [](DialogForm& f) { return f.BtnNo.Handle(); }, WM_KEYDOWN, VK_RETURN, mrNo},
        {"Enter in the combo's edit field",
         [](DialogForm& f) { return GetWindow(f.Combo.Handle(), GW_CHILD); }, WM_KEYDOWN, VK_RETURN, mrOk},
        {"close box", [](DialogForm& f) { return f.Handle(); }, WM_CLOSE, 0, mrCancel},
    };
    // Each case builds its own form, so one case's result or state cannot carry into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogForm form;
        HWND target = c.target(form);
        // A null handle fails the case here instead of posting to nowhere. GetWindow returns null,
        // for example, when the combo has no child window.
        ASSERT_NE(target, nullptr);
        // Posted rather than sent, so the message reaches the target through the modal loop's
        // queue.
        int result = ShowModalWith(form, [&] { PostMessageW(target, c.msg, c.wParam, 0); });
        EXPECT_EQ(result, c.expected);
        // Whichever way the loop ended, the form must come out hidden and no longer modal.
        EXPECT_FALSE(form.Visible());
        EXPECT_FALSE(form.Modal());
    }
}

TEST(Form, EnterDoesNotReachTheEditAsACharacter)
{
    DialogForm form;
    form.Edit1.SetText(L"abc");
    int changes = 0;
    form.Edit1.OnChange = [&] { ++changes; };
    // Enter acts as the default button. The checks below show the key was not also delivered to
    // the edit as a character: the text is unchanged and OnChange never fired.
    int result = ShowModalWith(form, [&] { PostMessageW(form.Edit1.Handle(), WM_KEYDOWN, VK_RETURN, 0); });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(form.Edit1.Text(), L"abc");
    EXPECT_EQ(changes, 0);
}

TEST(Form, ButtonSetsModalResultBeforeItsHandlerRuns)
{
    DialogForm form;
    int seen = -1;
    // Reads the result from inside the handler, which proves the button set mrOk before calling
    // OnClick.
    form.BtnOK.OnClick = [&] { seen = form.ModalResult(); };
    EXPECT_EQ(ShowModalWith(form, [&] { PostMessageW(form.BtnOK.Handle(), BM_CLICK, 0, 0); }), mrOk);
    EXPECT_EQ(seen, mrOk);
}

TEST(Form, CloseQueryCanKeepAModalFormOpen)
{
    DialogForm form;
    int queries = 0;
    // Trace: the OK click sets mrOk and query 1 refuses it, posting a click on No. That click sets
    // mrNo and query 2 allows it. So the loop ends with mrNo, and OnClose runs only for the
    // accepted close.
    form.OnCloseQuery = [&](bool& canClose) {
        ++queries;
        canClose = queries > 1;
        if (queries == 1)
            PostMessageW(form.BtnNo.Handle(), BM_CLICK, 0, 0);   // the second try
    };
    int closes = 0;
    form.OnClose = [&](CloseAction&) { ++closes; };
    EXPECT_EQ(ShowModalWith(form, [&] { PostMessageW(form.BtnOK.Handle(), BM_CLICK, 0, 0); }), mrNo);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(closes, 1);
}

TEST(Form, AModalFormCanBeShownAgain)
{
    DialogForm form;
    // Rounds 0, 1 and 2 click Cancel, OK and Cancel and expect mrCancel, mrOk and mrCancel. This
    // reuses one form for every showing.
    for (int round = 0; round < 3; ++round) {
        int expected = round % 2 ? mrOk : mrCancel;
        HWND button = round % 2 ? form.BtnOK.Handle() : form.BtnCancel.Handle();
        EXPECT_EQ(ShowModalWith(form, [&] { PostMessageW(button, BM_CLICK, 0, 0); }), expected);
    }
}

TEST(Form, FirstControlInTabOrderHasTheFocusWhenShown)
{
    DialogForm form;
    // Moves the combo ahead of Edit1, which was created first.
    form.Combo.SetTabOrder(0);
    HWND focused = nullptr;
    // Read the focus once the showing has settled, then leave.
    ShowModalWith(
        form, [&] { PostMessageW(form.Handle(), WM_APP, 0, 0); },
        [&](Message& m) {
            if (m.msg != WM_APP)
                return false;
            focused = GetFocus();
            form.SetModalResult(mrOk);
            return true;
        });
    // FromHandle maps the focused window back to its control, so the check is on the object rather
    // than on a raw handle.
    EXPECT_EQ(Control::FromHandle(focused), &form.Combo);
}

TEST(Form, TabMovesTheFocusInTabOrder)
{
    DialogForm form;
    form.Show();
    form.Edit1.SetFocus();
    // Sent, not posted, so the focus has moved before the next line reads it. From Edit1 the tab
    // order goes to Combo, the next control created.
    SendMessageW(form.Edit1.Handle(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(Control::FromHandle(GetFocus()), &form.Combo);
    // The order becomes No, Edit1, Combo, OK, Cancel, so Tab from Combo now lands on OK.
    form.BtnNo.SetTabOrder(0);
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(Control::FromHandle(GetFocus()), &form.BtnOK);
    form.Hide();
}

TEST(Form, KeyPreviewLetsTheFormSeeKeysFirst)
{
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "key preview on" : "key preview off");
        DialogForm form;
        form.KeyPreview = preview;
        std::wstring formSaw;
        std::vector<WORD> formKeys;
        // The key is recorded before it is changed. Setting it to 0 swallows it; replacing it
        // changes what the edit receives.
        form.OnKeyPress = [&](wchar_t& key) {
            formSaw += key;
            if (key == L'p')
                key = 0;   // used up by the form
            else if (key == L'x')
                key = L'y';
        };
        form.OnKeyDown = [&](WORD& key, ShiftState) { formKeys.push_back(key); };
        form.Show();
        for (wchar_t ch : std::wstring(L"apx"))
            SendMessageW(form.Edit1.Handle(), WM_CHAR, ch, 0);
        SendMessageW(form.Edit1.Handle(), WM_KEYDOWN, VK_F5, 0);
        // With preview on, the form sees a, p and x. 'p' is swallowed and 'x' arrives as 'y', so
        // the edit holds "ay". F5 reaches OnKeyDown. With preview off, the form sees nothing and
        // the edit gets "apx" unchanged.
        if (preview) {
            EXPECT_EQ(formSaw, L"apx");
            EXPECT_EQ(form.Edit1.Text(), L"ay");
            EXPECT_EQ(formKeys, std::vector<WORD>{VK_F5});
        } else {
            EXPECT_EQ(formSaw, L"");
            EXPECT_EQ(form.Edit1.Text(), L"apx");
            EXPECT_TRUE(formKeys.empty());
        }
        form.Hide();
    }
}

TEST(Form, FormWithoutFocusedControlGetsItsOwnKeys)
{
    DialogForm form;
    std::wstring saw;
    form.OnKeyPress = [&](wchar_t& key) { saw += key; };
    form.Show();
    // Sent to the form itself, which has no focused control here. The check is that the key
    // reaches OnKeyPress exactly once.
    SendMessageW(form.Handle(), WM_CHAR, L'z', 0);
    EXPECT_EQ(saw, L"z");   // once, although the form is also its own preview
    form.Hide();
}

TEST(Form, AltMnemonicClicksTheButton)
{
    DialogForm form;
    int clicks = 0;
    form.BtnNo.OnClick = [&] { ++clicks; };
    form.Show();
    // A lowercase 'n' sent as WM_SYSCHAR to the edit must match the button's uppercase mnemonic N.
    SendMessageW(form.Edit1.Handle(), WM_SYSCHAR, L'n', 0);
    EXPECT_EQ(clicks, 1);
    form.Hide();
}

// Routes OnException to a list for one test.
class ExceptionRecorder {
public:
    ExceptionRecorder()
    {
        // The handler is installed on the application for the life of this object. The destructor
        // removes it, so later tests cannot push into a vector that is gone.
        App().OnException = [this](const std::exception& e) { messages.push_back(ExceptionMessage(e)); };
    }
    ~ExceptionRecorder() { App().OnException = nullptr; }
    std::vector<std::wstring> messages;
};

TEST(Form, HandlerExceptionReachesOnExceptionAndTheWindowGoesOn)
{
    ExceptionRecorder recorder;
    DialogForm form;
    int clicks = 0;
    // Only the first click throws. The second click still counts, which shows the button keeps
    // working after the throw.
    form.BtnNo.OnClick = [&] {
        ++clicks;
        if (clicks == 1)
            throw Exception(L"起動できません。");
    };
    // Throws on every change. The text still reads "q" afterwards, so the change happens before
    // OnChange runs.
    form.Edit1.OnChange = [&] { throw std::runtime_error("plain"); };
    form.Show();
    SendMessageW(form.BtnNo.Handle(), BM_CLICK, 0, 0);
    SendMessageW(form.BtnNo.Handle(), BM_CLICK, 0, 0);
    SendMessageW(form.Edit1.Handle(), WM_CHAR, L'q', 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(form.Edit1.Text(), L"q");   // the edit still took the key
    // Both exception types reach OnException, in the order thrown. ExceptionMessage turns the
    // std::runtime_error's narrow text into the same wide text.
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0], L"起動できません。");
    EXPECT_EQ(recorder.messages[1], L"plain");
    form.Hide();
}

TEST(Form, AnAbortEndsTheHandlerWithoutReachingOnException)
{
    ExceptionRecorder recorder;
    DialogForm form;
    int clicks = 0, after = 0;
    // EAbort ends only the first click's handler before `++after`. The second click runs to the
    // end, and nothing is recorded.
    form.BtnNo.OnClick = [&] {
        ++clicks;
        if (clicks == 1)
            throw EAbort();
        ++after;
    };
    form.Show();
    SendMessageW(form.BtnNo.Handle(), BM_CLICK, 0, 0);
    SendMessageW(form.BtnNo.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2) << "the button keeps working after an abort";
    EXPECT_EQ(after, 1) << "the abort ended the first click";
    EXPECT_TRUE(recorder.messages.empty()) << "an abort is silent";
    form.Hide();
}

TEST(Form, ExceptionInCloseQueryKeepsTheModalFormOpen)
{
    ExceptionRecorder recorder;
    DialogForm form;
    int queries = 0;
    // Query 1 posts a Cancel click, then throws, and the throw keeps the form open. Query 2 never
    // touches `canClose`, and the form then closes with mrCancel, so the value it comes in with
    // allows the close.
    form.OnCloseQuery = [&](bool&) {
        if (++queries == 1) {
            PostMessageW(form.BtnCancel.Handle(), BM_CLICK, 0, 0);
            throw Exception(L"保存できません。");
        }
    };
    EXPECT_EQ(ShowModalWith(form, [&] { PostMessageW(form.BtnOK.Handle(), BM_CLICK, 0, 0); }), mrCancel);
    EXPECT_EQ(queries, 2);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], L"保存できません。");
}

TEST(Form, NestedProcessMessagesInsideAHandler)
{
    DialogForm form;
    std::vector<std::string> order;
    // ProcessMessages inside the handler dispatches the posted click and character before the
    // handler continues. The inner click therefore comes between "outer start" and the final
    // entry, and the edit already holds "k".
    form.BtnNo.OnClick = [&] {
        order.push_back("outer start");
        PostMessageW(form.BtnOK.Handle(), BM_CLICK, 0, 0);
        PostMessageW(form.Edit1.Handle(), WM_CHAR, L'k', 0);
        App().ProcessMessages();
        order.push_back(form.Edit1.Text() == L"k" ? "outer saw the key" : "outer missed the key");
    };
    // mrNone takes away OK's result, so the inner click only runs its handler.
    form.BtnOK.SetModalResult(mrNone);
    form.BtnOK.OnClick = [&] { order.push_back("inner click"); };
    form.Show();
    SendMessageW(form.BtnNo.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "inner click", "outer saw the key"}));
    form.Hide();
}

TEST(Form, OnActivateComesOncePerShowingNotOnReturnFromAnotherProgram)
{
    DialogForm form;
    int activations = 0;
    form.OnActivate = [&] { ++activations; };
    for (int round = 1; round <= 2; ++round) {
        // Each round posts a switch away and back, then ends the loop with OK. The count must
        // equal the round number: one activation per showing, none for the return.
        ShowModalWith(form, [&] {
            // The user switches to another program and back.
            PostMessageW(form.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
            PostMessageW(form.Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
            PostMessageW(form.BtnOK.Handle(), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(activations, round);
    }
}

// A form that keeps its client height whatever the user does, as a dialog
// that may only be widened does at the end of every move or resize.
class FixedHeightForm : public Form {
public:
    FixedHeightForm() : Form({.caption = L"高さ固定", .clientWidth = 300, .clientHeight = 98}) {}

protected:
    // WM_EXITSIZEMOVE is answered here and never reaches Form::WndProc. Every other message goes
    // to the base.
    LRESULT WndProc(Message& m) override
    {
        if (m.msg == WM_EXITSIZEMOVE) {
            SetClientHeight(98);
            return 0;
        }
        return Form::WndProc(m);
    }
};

TEST(Form, DerivedFormSeesRawMessages)
{
    FixedHeightForm form;
    // From 400 x 150, the message below restores the height to 98 and leaves the width at 400.
    form.SetClientSize(400, 150);
    SendMessageW(form.Handle(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(form.ClientHeight(), 98);
    EXPECT_EQ(form.ClientWidth(), 400);
}

// Another program asks a window of ours to close (WM_CLOSE) while a modal form
// of ours is open: the window must stay until the modal form has ended and
// its result has been taken, and then close as any close does, with its
// close query.
TEST(Form, ACloseRequestWaitsUntilTheModalFormHasEnded)
{
    struct Case {
        const char* name;
        bool allowClose;
    };
    const Case cases[] = {{"the close query allows it", true}, {"the close query refuses it", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner is shown modelessly, and the close request is aimed at it while `dialog` runs
        // modally.
        DialogForm owner;
        owner.Show();
        int queries = 0;
        owner.OnCloseQuery = [&](bool& canClose) {
            ++queries;
            canClose = c.allowClose;
        };
        DialogForm dialog;
        // A private message that only `extra` below answers.
        constexpr UINT Answer = WM_APP + 7;
        bool ownerVisible = false;
        int queriesWhileModal = -1;
        const int result = ShowModalWith(
            dialog,
            [&] {
                // The close request is posted first, so it is handled before Answer arrives. The
                // Answer handler then sees its effects.
                PostMessageW(owner.Handle(), WM_CLOSE, 0, 0);
                // Posted after the close request: it arrives once that is handled.
                PostMessageW(dialog.Handle(), Answer, 0, 0);
            },
            [&](Message& m) {
                if (m.msg != Answer)
                    return false;
                // IsWindowVisible returns a BOOL; comparing with FALSE turns it into a bool.
                ownerVisible = IsWindowVisible(owner.Handle()) != FALSE;
                queriesWhileModal = queries;
                dialog.SetModalResult(mrOk);
                return true;
            });
        EXPECT_EQ(result, mrOk) << "the modal form ends with its own result";
        EXPECT_TRUE(ownerVisible) << "the window closed under the modal form";
        EXPECT_EQ(queriesWhileModal, 0) << "the close query ran while the modal form was open";
        // Even after ShowModal has returned, the close query has still not run.
        EXPECT_EQ(queries, 0) << "the close waits until the caller has taken the result";
        // The deferred close must then arrive while messages are pumped. It runs the query exactly
        // once, and the owner stays visible only if the query refused.
        ASSERT_TRUE(test::PumpUntil([&] { return queries > 0; }, 5000)) << "the close request was forgotten";
        EXPECT_EQ(queries, 1);
        EXPECT_EQ(IsWindowVisible(owner.Handle()) != FALSE, !c.allowClose);
        owner.Hide();
    }
}

TEST(Form, ShowingAVisibleFormModallyIsRefused)
{
    DialogForm form;
    form.Show();
    // ShowModal on a form that is already visible throws instead of entering the loop.
    EXPECT_THROW(form.ShowModal(), Exception);
    form.Hide();
}

// A form whose handlers all note when they run after its own destructor has
// begun, that is when the members they use may be gone. It never calls
// Destroy() itself.
int LateCalls = 0;
// Set in the first step of ~CarelessForm. By the language's order, the body of that destructor
// runs first, then Button1 and Edit1 are destroyed, then the Form base. Any NoteCall after the
// flag is set therefore counts.
bool TearingDown = false;
void NoteCall()
{
    if (TearingDown)
        ++LateCalls;
}

// Every handler and WndProc itself call NoteCall. Each lambda captures nothing, so a late call is
// only counted.
class CarelessForm : public Form {
public:
    CarelessForm() : Form({.caption = L"破棄テスト", .clientWidth = 300, .clientHeight = 100})
    {
        Edit1.Create(*this, {.left = 10, .top = 10, .width = 200, .height = 21});
        Button1.Create(*this, {.left = 10, .top = 50, .width = 90, .height = 25, .text = L"OK"});
        // The handlers of a real form would use its members here.
        OnMessage = [](Message&) { NoteCall(); return false; };
        Edit1.OnMessage = [](Message&) { NoteCall(); return false; };
        Button1.OnMessage = [](Message&) { NoteCall(); return false; };
        OnResize = [] { NoteCall(); };
        OnActivate = [] { NoteCall(); };
        OnDestroy = [] { NoteCall(); };
        DoCreate();
    }
    ~CarelessForm() override { TearingDown = true; }
    Edit Edit1;
    Button Button1;

protected:
    LRESULT WndProc(Message& m) override
    {
        NoteCall();
        return Form::WndProc(m);
    }
};

TEST(Form, DestroyingAFormWithoutDestroyFirstRunsNoHandlerOfItsGoneParts)
{
    LateCalls = 0;
    TearingDown = false;
    HWND form = nullptr, edit = nullptr, button = nullptr;
    {
        CarelessForm f;
        f.Show();
        // The edit holds the focus and pending messages are pumped for 50 ms. The destruction then
        // starts from a focused child with a drained queue.
        SetFocus(f.Edit1.Handle());
        ASSERT_EQ(GetFocus(), f.Edit1.Handle());
        test::PumpFor(50);
        // The handles are saved before the form goes out of scope, so the windows can be checked
        // after it is gone.
        form = f.Handle();
        edit = f.Edit1.Handle();
        button = f.Button1.Handle();
    }
    // Cleared so that any NoteCall after this test is not counted against it.
    TearingDown = false;
    EXPECT_EQ(LateCalls, 0) << "handlers ran while the form's members were being destroyed";
    EXPECT_FALSE(IsWindow(form));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_FALSE(IsWindow(button));
}

TEST(Form, AControlDestroyedWhileItsFormLivesLeavesTheFormWorking)
{
    DialogForm form;
    form.Show();
    // A control owned apart from the form. Resetting the pointer destroys it while the form stays.
    auto extra = std::make_unique<Edit>();
    extra->Create(form, {.left = 220, .top = 10, .width = 90, .height = 21});
    SetFocus(extra->Handle());
    HWND gone = extra->Handle();
    extra.reset();
    EXPECT_FALSE(IsWindow(gone));
    // FromHandle no longer maps the destroyed window's handle to any control.
    EXPECT_EQ(Control::FromHandle(gone), nullptr);
    // The form still handles what it is sent.
    int resized = 0;
    form.OnResize = [&] { ++resized; };
    // The form's own handling still runs after its child is gone: this resize must reach OnResize
    // at least once.
    form.SetClientSize(330, 130);
    EXPECT_GE(resized, 1);
    form.Hide();
}

} // namespace
