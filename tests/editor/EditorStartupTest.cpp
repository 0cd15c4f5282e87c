// Kovrin started as the editor: without arguments a new document, with "/e"
// and a file that file; closing the window ends the process.
#include "EditorFiles.h"

#include <commctrl.h>

namespace {

using namespace editortest;

// The editor's list in another process's window: the report list view.
HWND FindList(HWND top)
{
    return FindWindowExW(top, nullptr, WC_LISTVIEWW, nullptr);
}

TEST(EditorStartup, TheEditorOpensWithAndWithoutAFileAndClosingItEndsTheProcess)
{
    test::TempDir temp;
    std::wstring batch = temp / L"two.kovrin";
    ME::BatchDocument doc;
    doc.BatchFileName = batch;
    doc.EntryCount = 2;
    doc.Entry(1) = ProbeEntry(L"one");
    doc.Entry(2) = ProbeEntry(L"two");
    ME::WriteBatchFile(doc);

    struct Case { const wchar_t* args; int rows; } cases[] = {
        {L"", 0},
        {L"/e ", 2},
    };
    for (const Case& c : cases) {
        std::wstring args = c.args;
        if (!args.empty())
            args += test::Quote(batch);
        SCOPED_TRACE(test::WideToUtf8(args.empty() ? L"(none)" : args));
        test::Child kovrin = test::Child::Start(test::Quote(test::BinPath(L"kovrin.exe")) + L" " + args);
        ASSERT_TRUE(kovrin.Started());
        HWND window = nullptr;
        ASSERT_TRUE(test::PumpUntil([&] {
            window = test::WaitForWindow(L"", L"", kovrin.Pid(), 0);
            return window && FindList(window) && IsWindowVisible(window);
        }, 20000)) << "the editor window with its list never showed";
        EXPECT_NE(GetMenu(window), nullptr) << "the editor has a menu bar";
        HWND list = FindList(window);
        ASSERT_TRUE(test::PumpUntil([&] {
            return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) == c.rows;
        }, 5000)) << "rows shown: " << SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 7);
        // The keyboard goes to the list: a Space must never tick an option.
        GUITHREADINFO gui{sizeof gui};
        EXPECT_TRUE(test::PumpUntil([&] {
            return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) && gui.hwndFocus == list;
        }, 5000)) << "the focus is on " << test::WideToUtf8(test::WindowText(gui.hwndFocus)) << ", not on the list";
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(kovrin.WaitExit(10000), 0u) << "closing the editor ends the process";
    }
}

// The editor in this process, as the user meets it: the list has the focus,
// Space there ticks no option, and Tab walks the window as it is laid out,
// from the list down into the options, column by column, and back.
class EditorFocus : public EditorForm {};

TEST_F(EditorFocus, TheListHasTheFocusAtStartAndTabFollowsTheScreen)
{
    Show({ProbeEntry(L"p1")});
    ASSERT_TRUE(form);
    KovrinConfig::TKovrinConfigForm& editor = *form;
    SetForegroundWindow(editor.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetFocus() == editor.ExeList.Handle(); }, 5000))
        << "the focus is on " << test::WideToUtf8(test::WindowText(GetFocus()));

    {
        // The press is handled before its release leaves the queue.
        test::KeyReleases spaces(VK_SPACE);
        test::PressKey(VK_SPACE);
        ASSERT_TRUE(test::PumpUntil([&] { return spaces.Count() > 0; }, 10000)) << "the Space never came";
        ASSERT_TRUE(test::PumpPending());
    }
    EXPECT_FALSE(ME::Document.RunOptions.MostTop) << "Space in the list switched always-on-top on";
    EXPECT_FALSE(editor.CHKMostTop.Checked());

    const std::vector<std::pair<const char*, classlib::Control*>> order = {
        {"CHKMostTop", &editor.CHKMostTop}, {"CHKPause", &editor.CHKPause},   {"ChkWaitMin", &editor.ChkWaitMin},
        {"CHKMin", &editor.CHKMin},         {"ChkHide", &editor.ChkHide},     {"ChkConfirm", &editor.ChkConfirm},
        {"ComboBoxPos", &editor.ComboBoxPos}, {"TXTSpeed", &editor.TXTSpeed}, {"CHKPriHi", &editor.CHKPriHi},
        {"CHKTray", &editor.CHKTray},       {"ExeList", &editor.ExeList},
    };
    for (const auto& [name, control] : order) {
        test::PressKey(VK_TAB);
        EXPECT_TRUE(test::PumpUntil([&] { return GetFocus() == control->Handle(); }, 2000))
            << "Tab did not lead to " << name << "; the focus is on "
            << test::WideToUtf8(test::WindowText(GetFocus()));
    }
}

} // namespace
