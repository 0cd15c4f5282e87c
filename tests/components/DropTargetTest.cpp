// The file-drop target and the hook under it: drops reach OnFileDrop with
// whole paths and the client point, every drop is finished, a handler's
// exception reaches the error box, the hook follows a re-created window and
// gives the window its own procedure back.
//
// Wine hands a drop from another process over as garbage, so the tests build
// the drop (a DROPFILES block in global memory) as the shell does and send it
// to the hooked window.
#include "kovrin/components/DROPDST.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Form.h"
#include "classlib/Panel.h"

#include "support/DropBlocks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <shlobj.h>
#include <string>
#include <vector>

using namespace classlib;
using CTLHOOK::TControlHook;
using CTLHOOK::THookTarget;
using DROPDST::TDropDst;

namespace {

class DropForm : public Form {
public:
    DropForm() : Form({.caption = L"ドロップ先", .clientWidth = 300, .clientHeight = 200}) { DoCreate(); }

    // What a change of the border style does to a form: its window goes and a
    // new one with the new style takes its place.
    void RecreateWindow(DWORD style)
    {
        DestroyWindow(Handle());
        CreateTopLevel(L"ドロップ先", style, 0, nullptr, RECT{100, 100, 400, 300});
    }
};

// A drop as the shell hands it to a window: the file names after a DROPFILES
// header, each ended by a NUL, the list by a second one.
HDROP MakeDrop(const std::vector<std::wstring>& files, POINT point)
{
    size_t chars = 1;
    for (const auto& f : files)
        chars += f.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = point;
    header->fNC = FALSE;
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
    for (const auto& f : files) {
        std::copy(f.begin(), f.end(), names);
        names += f.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Whether DragFinish gave the drop's memory back.
bool Freed(HDROP drop)
{
    return GlobalFlags(drop) == GMEM_INVALID_HANDLE;
}

bool AcceptsFiles(HWND window)
{
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

struct Drop {
    std::vector<std::wstring> files;
    int x = -1;
    int y = -1;
};

void Record(TDropDst& target, std::vector<Drop>& drops)
{
    target.OnFileDrop = [&drops](const std::vector<std::wstring>& files, int x, int y) {
        drops.push_back({files, x, y});
    };
}

class ExceptionRecorder {
public:
    ExceptionRecorder()
    {
        App().OnException = [this](const std::exception& e) { messages.push_back(ExceptionMessage(e)); };
    }
    ~ExceptionRecorder() { App().OnException = nullptr; }
    std::vector<std::wstring> messages;
};

TEST(DropTarget, FormTargetTakesThreeFilesInOrderWithTheClientPoint)
{
    DropForm form;
    TDropDst target(&form);
    target.SetTarget(THookTarget::htForm);
    EXPECT_EQ(target.HookTarget(), &form);
    EXPECT_TRUE(AcceptsFiles(form.Handle()));
    std::vector<Drop> drops;
    Record(target, drops);

    const std::vector<std::wstring> files{L"C:\\a\\eins.txt", L"C:\\b\\zwei.exe", L"Z:\\tmp\\三.kovrin"};
    HDROP drop = MakeDrop(files, POINT{17, 42});
    EXPECT_EQ(SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].files, files);
    EXPECT_EQ(drops[0].x, 17);
    EXPECT_EQ(drops[0].y, 42);
    EXPECT_TRUE(Freed(drop));
}

TEST(DropTarget, PathLongerThanMaxPathArrivesWhole)
{
    DropForm form;
    TDropDst target(&form);
    target.SetTarget(THookTarget::htForm);
    std::vector<Drop> drops;
    Record(target, drops);

    std::wstring longPath = L"C:\\";
    while (longPath.size() < 300)
        longPath += L"verzeichnis\\";
    longPath += L"datei.txt";
    HDROP drop = MakeDrop({L"C:\\kurz.txt", longPath}, POINT{1, 2});
    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    ASSERT_EQ(drops.size(), 1u);
    ASSERT_EQ(drops[0].files.size(), 2u);
    EXPECT_EQ(drops[0].files[1].size(), longPath.size());
    EXPECT_EQ(drops[0].files[1], longPath);
}

// A drop that names no file, as any program can post one: the header and an
// empty list (the two NULs that end a list), in wide or ANSI characters.
HDROP MakeDropOfNoFile(bool wide)
{
    const size_t charSize = wide ? sizeof(wchar_t) : 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + 2 * charSize);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{5, 5};
    header->fWide = wide;
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// So does a drop whose list does not end inside its block: nothing of the
// memory past the block reaches the handler, which would take it for file
// names; the block is read only within its own size.
TEST(DropTarget, ADropThatNamesNoFileIsFinishedWithoutACallAndTheNextDropWorks)
{
    DropForm form;
    TDropDst target(&form);
    target.SetTarget(THookTarget::htForm);
    std::vector<Drop> drops;
    Record(target, drops);
    std::vector<std::pair<std::string, HDROP>> cases{{"an empty wide list", MakeDropOfNoFile(true)},
                                                     {"an empty ANSI list", MakeDropOfNoFile(false)}};
    for (const test::DropOfNoFile& c : test::DropsOfNoFile())
        cases.emplace_back(c.name, test::DropWithBytesPastItsEnd(c.block, c.pastTheEnd));
    for (const auto& [name, drop] : cases) {
        SCOPED_TRACE(name);
        ASSERT_NE(drop, nullptr);
        drops.clear();
        EXPECT_EQ(SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
        EXPECT_TRUE(Freed(drop));
        if (!drops.empty()) {
            ADD_FAILURE() << "the handler was called with " << drops[0].files.size() << " name(s), the first \""
                          << test::WideToUtf8(drops[0].files.empty() ? L"" : drops[0].files[0]) << "\"";
        }
        drops.clear();
        HDROP next = MakeDrop({L"C:\\danach.txt"}, POINT{});
        SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(next), 0);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0].files, std::vector<std::wstring>{L"C:\\danach.txt"});
    }
}

TEST(DropTarget, DropWithoutHandlerIsOnlyFinished)
{
    DropForm form;
    TDropDst target(&form);
    target.SetTarget(THookTarget::htForm);
    bool formSawDrop = false;
    form.OnMessage = [&](Message& m) {
        formSawDrop |= m.msg == WM_DROPFILES;
        return false;
    };
    HDROP drop = MakeDrop({L"C:\\x.txt"}, POINT{});
    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_TRUE(Freed(drop));
    EXPECT_FALSE(formSawDrop);   // the target takes the drop, the form never sees it
}

TEST(DropTarget, ThrowingHandlerShowsTheErrorBoxAndTheNextDropWorks)
{
    DropForm form;
    form.Show();
    TDropDst target(&form);
    target.SetTarget(THookTarget::htForm);
    int calls = 0;
    std::vector<std::wstring> second;
    target.OnFileDrop = [&](const std::vector<std::wstring>& files, int, int) {
        if (++calls == 1)
            throw Exception(L"ファイルを読み込めません。");
        second = files;
    };
    test::BoxAnswerer answerer(App().Title(), IDOK, GetCurrentProcessId());
    HDROP first = MakeDrop({L"C:\\eins.txt"}, POINT{});
    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(first), 0);
    ASSERT_EQ(answerer.Count(), 1u) << "no error box was answered";
    EXPECT_EQ(answerer.Texts()[0], L"ファイルを読み込めません。.");   // the error box ends every message with a full stop
    EXPECT_TRUE(Freed(first));

    HDROP next = MakeDrop({L"C:\\zwei.txt"}, POINT{});
    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(next), 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(second, std::vector<std::wstring>{L"C:\\zwei.txt"});
    EXPECT_TRUE(Freed(next));
    EXPECT_EQ(answerer.Count(), 1u);
    form.Hide();
}

TEST(DropTarget, RecreatedWindowAcceptsDropsAgain)
{
    DropForm form;
    TDropDst target(&form);
    target.SetTarget(THookTarget::htForm);
    std::vector<Drop> drops;
    Record(target, drops);
    HWND old = form.Handle();

    form.RecreateWindow(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    HWND fresh = form.Handle();
    ASSERT_NE(fresh, nullptr);
    ASSERT_FALSE(IsWindow(old));
    EXPECT_EQ(target.HookedWindow(), fresh);
    EXPECT_TRUE(AcceptsFiles(fresh));

    HDROP drop = MakeDrop({L"C:\\neu.txt"}, POINT{5, 6});
    SendMessageW(fresh, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].files, std::vector<std::wstring>{L"C:\\neu.txt"});
    EXPECT_TRUE(Freed(drop));
}

TEST(DropTarget, AcceptDropSwitchesTheWindowsRegistration)
{
    DropForm form;
    TDropDst target(&form);
    target.SetTarget(THookTarget::htForm);
    EXPECT_TRUE(target.AcceptDrop());
    target.SetAcceptDrop(false);
    EXPECT_FALSE(AcceptsFiles(form.Handle()));
    target.SetAcceptDrop(false);
    EXPECT_FALSE(AcceptsFiles(form.Handle()));
    target.SetAcceptDrop(true);
    EXPECT_TRUE(AcceptsFiles(form.Handle()));
}

TEST(DropTarget, ControlTargetWithoutControlHooksNothing)
{
    DropForm form;
    TDropDst target(&form);
    EXPECT_NO_THROW(target.SetTarget(THookTarget::htControl));
    EXPECT_EQ(target.HookTarget(), nullptr);
    EXPECT_FALSE(AcceptsFiles(form.Handle()));
}

TEST(DropTarget, FormTargetWithoutAnyFormThrows)
{
    TDropDst target(nullptr);
    try {
        target.SetTarget(THookTarget::htForm);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), L"フック先を特定できません。");
    }
    EXPECT_EQ(target.HookTarget(), nullptr);
}

TEST(DropTarget, ControlTargetHooksTheControlAndFormTargetItsForm)
{
    DropForm form;
    Panel panel(form, {.left = 10, .top = 10, .width = 100, .height = 80});
    TDropDst target(&form);
    target.SetControl(&panel);
    EXPECT_EQ(target.HookTarget(), &panel);
    EXPECT_TRUE(AcceptsFiles(panel.Handle()));
    EXPECT_FALSE(AcceptsFiles(form.Handle()));
    std::vector<Drop> drops;
    Record(target, drops);
    SendMessageW(panel.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\p.txt"}, POINT{3, 4})), 0);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].x, 3);

    target.SetTarget(THookTarget::htForm);   // the form of the control
    EXPECT_EQ(target.HookTarget(), &form);
    EXPECT_TRUE(AcceptsFiles(form.Handle()));
    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\f.txt"}, POINT{})), 0);
    EXPECT_EQ(drops.size(), 2u);
}

TEST(DropTarget, DestroyedTargetGivesTheFormItsOwnProcedureBack)
{
    DropForm form;
    int formDrops = 0;
    form.OnMessage = [&](Message& m) {
        if (m.msg != WM_DROPFILES)
            return false;
        ++formDrops;
        DragFinish(reinterpret_cast<HDROP>(m.wParam));
        return true;
    };
    int targetDrops = 0;
    {
        TDropDst target(&form);
        target.SetTarget(THookTarget::htForm);
        target.OnFileDrop = [&](const std::vector<std::wstring>&, int, int) { ++targetDrops; };
        SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\a"}, POINT{})), 0);
    }
    EXPECT_FALSE(AcceptsFiles(form.Handle()));
    SendMessageW(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\b"}, POINT{})), 0);
    EXPECT_EQ(targetDrops, 1);
    EXPECT_EQ(formDrops, 1);
    // The form still works as before: its own handling of other messages is intact.
    SetWindowTextW(form.Handle(), L"まだ動く");
    EXPECT_EQ(form.Caption(), L"まだ動く");
}

TEST(DropTarget, FreedControlLeavesTheTargetUnhooked)
{
    DropForm form;
    auto panel = std::make_unique<Panel>(form, ControlSpec{.width = 50, .height = 50});
    auto target = std::make_unique<TDropDst>(&form);
    target->SetControl(panel.get());
    ASSERT_EQ(target->HookTarget(), panel.get());
    panel.reset();
    EXPECT_EQ(target->HookTarget(), nullptr);
    EXPECT_EQ(target->HookedWindow(), nullptr);
    target.reset();   // nothing left to give back
    SUCCEED();
}

// A hook of its own that counts what passes it, stacked with a drop target.
class CountingHook : public TControlHook {
public:
    using TControlHook::TControlHook;
    int seen = 0;
    UINT watched = WM_NULL;

protected:
    LRESULT HookWndProc(Message& m) override
    {
        if (m.msg == watched)
            ++seen;
        return TControlHook::HookWndProc(m);
    }
};

TEST(ControlHook, SeesTheMessagesBeforeTheFormAndStacksWithAnotherHook)
{
    ExceptionRecorder recorder;
    DropForm form;
    const UINT probe = WM_APP + 7;
    int formSaw = 0;
    form.OnMessage = [&](Message& m) {
        if (m.msg != probe)
            return false;
        ++formSaw;
        m.result = 99;
        return true;
    };
    CountingHook counter(&form);
    counter.watched = probe;
    counter.SetTarget(THookTarget::htForm);
    {
        TDropDst target(&form);
        target.SetTarget(THookTarget::htForm);
        EXPECT_EQ(SendMessageW(form.Handle(), probe, 0, 0), 99);
        EXPECT_EQ(counter.seen, 1);
        EXPECT_EQ(formSaw, 1);
    }
    EXPECT_EQ(SendMessageW(form.Handle(), probe, 0, 0), 99);
    EXPECT_EQ(counter.seen, 2);
    EXPECT_EQ(formSaw, 2);
    EXPECT_TRUE(recorder.messages.empty());
}

} // namespace
