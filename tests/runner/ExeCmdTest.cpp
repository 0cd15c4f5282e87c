// The option-input dialog, driven as a user drives it: picks from the list,
// typed characters, Enter, Esc, Alt+Down, button clicks and the end of a
// resize, with the history and width files in a temporary application-data
// folder.
#include "kovrin/runner/ExeCmd.h"
#include "kovrin/runner/ExeCmdHistory.h"

#include "classlib/Application.h"
#include "classlib/ClipboardText.h"
#include "classlib/Graphics.h"
#include "classlib/Handles.h"
#include "classlib/MemIniFile.h"
#include "classlib/XmlDocument.h"
#include "common/QuenbyFolders.h"
#include "common/XMLIniFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using ExeCmd::TExeCmdForm;
using Items = std::vector<std::wstring>;

const DWORD DialogDeadlineMs = 10000;

// ---- the files ------------------------------------------------------------

struct ProgramHistory {
    std::wstring key;
    Items items;
};

// "ExeCmd.xml" as an earlier run left it: per program "Count" and the items.
std::string HistoryXml(const std::vector<ProgramHistory>& programs)
{
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n";
    for (const ProgramHistory& p : programs) {
        xml += L"\t<" + p.key + L">\r\n\t\t<Count Type=\"9\">" + std::to_wstring(p.items.size()) + L"</Count>\r\n";
        for (size_t i = 0; i < p.items.size(); ++i) {
            std::wstring name = L"Option" + std::to_wstring(i);
            xml += L"\t\t<" + name + L" Type=\"10\">" + p.items[i] + L"</" + name + L">\r\n";
        }
        xml += L"\t</" + p.key + L">\r\n";
    }
    return test::WideToUtf8(xml + L"</root>\r\n");
}

// What the history file holds for one program element.
struct Stored {
    bool found = false;
    int count = -1;
    XMLIniFiles::TXMLNodeType countType = XMLIniFiles::xdtUnknown;
    Items items;   // Option0 .. Option<count - 1>
};

Stored ReadStored(const std::wstring& path, const std::wstring& key)
{
    Stored s;
    XMLIniFiles::TXMLIniFile xml(path);
    if (!xml.OpenNode(L"/" + key, false))
        return s;
    s.found = true;
    s.count = xml.ReadInteger(L"Count", -1);
    s.countType = xml.GetNodeType(L"Count");
    for (int i = 0; i < s.count; ++i)
        s.items.push_back(xml.ReadString(L"Option" + std::to_wstring(i), L"<missing>"));
    return s;
}

// ---- driving the dialog ---------------------------------------------------

// The combo box's parts: its edit field, arrow button and list.
COMBOBOXINFO PartsOf(TExeCmdForm& form)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(form.ComboBox.Handle(), &info);
    return info;
}

HWND ComboEdit(TExeCmdForm& form) { return PartsOf(form).hwndItem; }

// A pick from the open list: the selection and the list's notification.
void Pick(TExeCmdForm& form, int index)
{
    HWND combo = form.ComboBox.Handle();
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

// Typing into the box: the whole text selected first, so it is replaced.
void Type(TExeCmdForm& form, const std::wstring& text)
{
    HWND edit = ComboEdit(form);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : text)
        SendMessageW(edit, WM_CHAR, c, 1);
}

void PressKey(TExeCmdForm& form, WORD key) { PostMessageW(ComboEdit(form), WM_KEYDOWN, key, 1); }

void Click(classlib::Control& button) { SendMessageW(button.Handle(), BM_CLICK, 0, 0); }

Items ListItems(TExeCmdForm& form)
{
    Items items;
    for (int i = 0; i < form.ComboBox.ItemCount(); ++i)
        items.push_back(form.ComboBox.Item(i));
    return items;
}

struct Outcome {
    int result = 0;
    std::wstring MOpt;
};

std::function<void()> pendingScript;
TExeCmdForm* watchedForm = nullptr;
bool deadlinePassed = false;

BOOL CALLBACK FindShownBox(HWND w, LPARAM p)
{
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (!IsWindowVisible(w) || std::wstring(cls) != L"#32770")
        return TRUE;
    *reinterpret_cast<bool*>(p) = true;
    return FALSE;
}

// The dialog is up for the user: shown, and no message box of this thread
// (an error told while it opens) stands in front of it. The script's timer
// ticks in the box's loop too, where the dialog is not yet filled.
bool DialogIsUp()
{
    bool boxShown = false;
    EnumThreadWindows(GetCurrentThreadId(), FindShownBox, reinterpret_cast<LPARAM>(&boxShown));
    return watchedForm && IsWindowVisible(watchedForm->Handle()) && IsWindowEnabled(watchedForm->Handle()) &&
           !boxShown;
}

void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!DialogIsUp())
        return;
    KillTimer(nullptr, id);
    std::function<void()> script = std::move(pendingScript);
    pendingScript = nullptr;
    if (script)
        script();
}

void CALLBACK Deadline(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    deadlinePassed = true;
    if (watchedForm) {
        // Whatever keeps the dialog open, it must not hang the test run.
        watchedForm->OnCloseQuery = nullptr;
        PostMessageW(watchedForm->Handle(), WM_CLOSE, 0, 0);
    }
}

// Shows the dialog as the runner does (caption, program path, option) and runs
// `script` inside its modal loop, once the dialog is up; the script ends the
// dialog. A dialog still open at the deadline is closed and the test fails.
Outcome ShowDialog(TExeCmdForm& form, const std::wstring& command, const std::wstring& option,
                   std::function<void()> script)
{
    form.SetCaption(L"Kovrin - テストのオプション入力");
    form.EditName.SetText(command);
    form.MOpt = option;
    pendingScript = std::move(script);
    watchedForm = &form;
    deadlinePassed = false;
    UINT_PTR scriptTimer = SetTimer(nullptr, 0, 1, RunScript);
    UINT_PTR deadline = SetTimer(nullptr, 0, DialogDeadlineMs, Deadline);
    Outcome outcome;
    outcome.result = form.ShowModal();
    KillTimer(nullptr, scriptTimer);
    KillTimer(nullptr, deadline);
    watchedForm = nullptr;
    EXPECT_FALSE(deadlinePassed) << "the dialog was still open after " << DialogDeadlineMs << " ms";
    outcome.MOpt = form.MOpt;
    return outcome;
}

class ExeCmdDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Earlier tests in this process may leave messages for the application
        // window queued (a posted restore activates it) and that window shown:
        // the dialog must start from the state a fresh runner has.
        classlib::App().ProcessMessages();
        ShowWindow(classlib::App().Handle(), SW_HIDE);
        saved_ = Quenby::AppDataFolder;
        Quenby::AppDataFolder = dir.Path();
    }
    void TearDown() override { Quenby::AppDataFolder = saved_; }

    std::wstring XmlPath() const { return dir / L"ExeCmd.xml"; }
    void WriteHistory(const std::vector<ProgramHistory>& programs)
    {
        ASSERT_TRUE(test::WriteBytes(XmlPath(), HistoryXml(programs)));
    }

    test::TempDir dir;

private:
    std::wstring saved_;
};

// ---- the form as designed ---------------------------------------------------

TEST_F(ExeCmdDialog, FormHasItsComponentsCaptionsAndGeometry)
{
    TExeCmdForm form;
    EXPECT_EQ(form.Caption(), L"Kovrin - コマンドラインオプションを入力");
    EXPECT_EQ(form.BtnDel.Text(), L"削除(&D)");
    EXPECT_EQ(form.BtnOK.Text(), L"O K [Enter]");
    EXPECT_EQ(form.BtnCancel.Text(), L"キャンセル[Esc]");
    EXPECT_EQ(form.ClientWidth(), 632);
    EXPECT_EQ(form.GetFont().name, classlib::MenuFontName());
    EXPECT_EQ(form.EditName.GetFont().Size(), 10);
    EXPECT_EQ(form.ComboBox.GetFont().Size(), 10);
    EXPECT_FALSE(form.EditName.Enabled());
    EXPECT_TRUE(form.EditName.ReadOnly());
    EXPECT_FALSE(form.BtnDel.Enabled());
    EXPECT_TRUE(form.BtnOK.Default());
    EXPECT_TRUE(form.BtnCancel.Cancel());

    // Rows from the top: the path, the box; from the bottom: the status bar,
    // the button row with Delete left and OK, a 10-pixel gap, Cancel right.
    EXPECT_EQ(form.EditName.Top(), 0);
    EXPECT_EQ(form.EditName.Height(), 21);
    EXPECT_EQ(form.ComboBox.Top(), 21);
    EXPECT_EQ(form.StatusBar.Height(), 19);
    EXPECT_EQ(form.StatusBar.Top() + 19, form.ClientHeight());
    EXPECT_EQ(form.PanelBtn.Height(), 25);
    EXPECT_EQ(form.PanelBtn.Top() + 25, form.StatusBar.Top());
    EXPECT_EQ(form.BtnDel.Left(), 0);
    EXPECT_EQ(form.BtnCancel.Left() + 120, form.PanelBtn.ClientWidth());
    EXPECT_EQ(form.BtnOK.Left() + 120 + 10, form.BtnCancel.Left());
    for (classlib::Control* button : {static_cast<classlib::Control*>(&form.BtnDel),
                                      static_cast<classlib::Control*>(&form.BtnOK),
                                      static_cast<classlib::Control*>(&form.BtnCancel)})
        EXPECT_EQ(button->Width(), 120);
}

TEST_F(ExeCmdDialog, TabRunsFromTheBoxThroughOkCancelAndDelete)
{
    WriteHistory({{L"tool.exe", {L"/a"}}});
    TExeCmdForm form;
    std::vector<HWND> seen;
    auto tabs = [&](int n) {
        for (int i = 0; i < n; ++i) {
            SendMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
            seen.push_back(GetFocus());
        }
    };
    ShowDialog(form, L"C:\\t\\tool.exe", L"", [&] {
        EXPECT_EQ(GetFocus(), ComboEdit(form)) << "the box has the focus when the dialog opens";
        tabs(3);   // Delete is disabled and left out
        Pick(form, 0);
        SetFocus(ComboEdit(form));
        tabs(4);
        PressKey(form, VK_ESCAPE);
    });
    std::vector<HWND> expected{form.BtnOK.Handle(), form.BtnCancel.Handle(), ComboEdit(form),
                               form.BtnOK.Handle(), form.BtnCancel.Handle(), form.BtnDel.Handle(),
                               ComboEdit(form)};
    EXPECT_EQ(seen, expected);
}

// ---- the history --------------------------------------------------------------

TEST_F(ExeCmdDialog, FirstShowingOfAProgramStoresAnEmptyHistory)
{
    TExeCmdForm form;
    Items listed{L"<not run>"};
    Outcome out = ShowDialog(form, L"C:\\apps\\new.exe", L"", [&] {
        listed = ListItems(form);
        PressKey(form, VK_RETURN);
    });
    EXPECT_EQ(out.result, classlib::mrOk);
    EXPECT_EQ(out.MOpt, L"");
    EXPECT_EQ(listed, Items{});
    Stored s = ReadStored(XmlPath(), L"new.exe");
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.countType, XMLIniFiles::xdtInteger);
}

TEST_F(ExeCmdDialog, PickingTheThirdItemMovesItToTheTop)
{
    WriteHistory({{L"tool.exe", {L"/first", L"/second", L"/third"}}});
    TExeCmdForm form;
    Items listed;
    std::wstring boxAtOpen, status;
    bool delAfterPick = false;
    Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", L"/entry", [&] {
        listed = ListItems(form);
        boxAtOpen = form.ComboBox.Text();
        Pick(form, 2);
        delAfterPick = form.BtnDel.Enabled();
        status = form.StatusBar.SimpleText();
        PressKey(form, VK_RETURN);
    });
    EXPECT_EQ(listed, (Items{L"/first", L"/second", L"/third"}));
    EXPECT_EQ(boxAtOpen, L"/entry") << "the box shows the caller's option";
    EXPECT_TRUE(delAfterPick);
    EXPECT_EQ(status, L"C:\\t\\tool.exe /third");
    EXPECT_EQ(out.result, classlib::mrOk);
    EXPECT_EQ(out.MOpt, L"/third");
    Stored s = ReadStored(XmlPath(), L"tool.exe");
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.items, (Items{L"/third", L"/first", L"/second"}));
}

TEST_F(ExeCmdDialog, OkStoresTheOptionAtTheTop)
{
    struct Case {
        const wchar_t* name;
        std::wstring typed;       // empty: the box is left as it opened
        std::wstring option;      // the caller's
        std::wstring result;
        Items stored;
    };
    const Case cases[] = {
        {L"typed, differing in letter case", L"/FAST", L"", L"/FAST", {L"/FAST", L"/x"}},
        {L"untouched box", L"", L"/entry", L"/entry", {L"/entry", L"/Fast", L"/x"}},
        {L"untouched, equal to an item", L"", L"/x", L"/x", {L"/x", L"/Fast"}},
        {L"empty option", L"", L"", L"", {L"/Fast", L"/x"}},
        {L"typed with markup characters", L"<a & \"b\">", L"", L"<a & \"b\">", {L"<a & \"b\">", L"/Fast", L"/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHistory({{L"tool.exe", {L"/Fast", L"/x"}}});
        TExeCmdForm form;
        Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", c.option, [&] {
            if (!c.typed.empty())
                Type(form, c.typed);
            PressKey(form, VK_RETURN);
        });
        EXPECT_EQ(out.result, classlib::mrOk);
        EXPECT_EQ(out.MOpt, c.result);
        Stored s = ReadStored(XmlPath(), L"tool.exe");
        EXPECT_EQ(s.count, static_cast<int>(c.stored.size()));
        EXPECT_EQ(s.items, c.stored);
    }
}

TEST_F(ExeCmdDialog, EveryOtherWayOutCancelsAndStillStoresDeletions)
{
    const std::pair<const wchar_t*, std::function<void(TExeCmdForm&)>> ways[] = {
        {L"Esc", [](TExeCmdForm& f) { PressKey(f, VK_ESCAPE); }},
        {L"Cancel button", [](TExeCmdForm& f) { Click(f.BtnCancel); }},
        {L"close box", [](TExeCmdForm& f) { PostMessageW(f.Handle(), WM_CLOSE, 0, 0); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        WriteHistory({{L"tool.exe", {L"/a", L"/b", L"/c"}}});
        TExeCmdForm form;
        Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", L"/entry", [&] {
            Pick(form, 1);
            Click(form.BtnDel);
            EXPECT_EQ(ListItems(form), (Items{L"/a", L"/c"}));
            leave(form);
        });
        EXPECT_EQ(out.result, classlib::mrCancel);
        Stored s = ReadStored(XmlPath(), L"tool.exe");
        EXPECT_EQ(s.items, (Items{L"/a", L"/c"}));
    }
    // Cancel itself empties the option.
    TExeCmdForm form;
    Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", L"/entry", [&] { PressKey(form, VK_ESCAPE); });
    EXPECT_EQ(out.MOpt, L"");
}

TEST_F(ExeCmdDialog, DeleteButtonFollowsPicksEditsAndDeletions)
{
    WriteHistory({{L"tool.exe", {L"/a", L"/b"}}});
    TExeCmdForm form;
    std::vector<std::pair<std::string, bool>> states;
    auto note = [&](const char* step) { states.emplace_back(step, form.BtnDel.Enabled()); };
    std::wstring boxAfterLast, optionAfterLast;
    Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", L"/entry", [&] {
        note("open");
        Pick(form, 0);
        note("picked");
        SendMessageW(ComboEdit(form), WM_CHAR, L'x', 1);
        note("edited");
        Pick(form, 0);
        note("picked again");
        Click(form.BtnDel);
        note("deleted");
        Pick(form, 0);
        Click(form.BtnDel);
        note("deleted the last");
        boxAfterLast = form.ComboBox.Text();
        optionAfterLast = form.MOpt;
        PressKey(form, VK_RETURN);
    });
    const std::vector<std::pair<std::string, bool>> expected{
        {"open", false}, {"picked", true}, {"edited", false},
        {"picked again", true}, {"deleted", false}, {"deleted the last", false}};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(boxAfterLast, L"");
    EXPECT_EQ(optionAfterLast, L"");
    // The deleted text does not come back with OK.
    EXPECT_EQ(out.MOpt, L"");
    Stored s = ReadStored(XmlPath(), L"tool.exe");
    EXPECT_EQ(s.count, 0);
}

TEST_F(ExeCmdDialog, EachProgramKeepsItsOwnHistory)
{
    WriteHistory({{L"one.exe", {L"/1"}}, {L"One.exe", {L"/capital"}}});
    TExeCmdForm form;   // one dialog, reused as the runner reuses it
    Items first, second, third;
    ShowDialog(form, L"C:\\a\\one.exe", L"/1b", [&] {
        first = ListItems(form);
        PressKey(form, VK_RETURN);
    });
    ShowDialog(form, L"C:\\b\\two.exe", L"/2", [&] {
        second = ListItems(form);
        PressKey(form, VK_RETURN);
    });
    ShowDialog(form, L"C:\\a\\One.exe", L"", [&] {
        third = ListItems(form);
        PressKey(form, VK_ESCAPE);
    });
    EXPECT_EQ(first, Items{L"/1"});
    EXPECT_EQ(second, Items{});
    EXPECT_EQ(third, Items{L"/capital"});
    EXPECT_EQ(ReadStored(XmlPath(), L"one.exe").items, (Items{L"/1b", L"/1"}));
    EXPECT_EQ(ReadStored(XmlPath(), L"two.exe").items, Items{L"/2"});
    EXPECT_EQ(ReadStored(XmlPath(), L"One.exe").items, Items{L"/capital"});
}

TEST_F(ExeCmdDialog, MissingAndEmptyItemsAreSkippedAndRenumbered)
{
    const std::string xml = test::WideToUtf8(
        L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root><tool.exe><Count Type=\"9\">4</Count>"
        L"<Option0 Type=\"10\">/a</Option0><Option1 Type=\"10\"></Option1><Option3 Type=\"10\">/d</Option3>"
        L"<Option4 Type=\"10\">/beyond</Option4></tool.exe></root>");
    ASSERT_TRUE(test::WriteBytes(XmlPath(), xml));
    TExeCmdForm form;
    Items listed;
    ShowDialog(form, L"C:\\t\\tool.exe", L"", [&] {
        listed = ListItems(form);
        PressKey(form, VK_RETURN);
    });
    EXPECT_EQ(listed, (Items{L"/a", L"/d"}));
    Stored s = ReadStored(XmlPath(), L"tool.exe");
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.items, (Items{L"/a", L"/d"}));
}

TEST(ExeCmdHistoryItems, OnlyTheItemsTheElementHoldsBelowTheCount)
{
    using Names = std::vector<std::wstring>;
    using Numbers = std::vector<int>;
    struct Case {
        const char* what;
        Names names;
        int count;
        Numbers numbers;
    } cases[] = {
        {"in order", {L"Count", L"Option0", L"Option1", L"Option2"}, 3, {0, 1, 2}},
        {"out of order, a gap", {L"Option3", L"Count", L"Option0"}, 4, {0, 3}},
        {"from the count on not read", {L"Option0", L"Option4", L"Option5"}, 5, {0, 4}},
        {"a huge count", {L"Count", L"Option0", L"Option1"}, 2147483647, {0, 1}},
        {"count below 1", {L"Option0"}, 0, {}},
        {"negative count", {L"Option0"}, -2147483647 - 1, {}},
        {"other names and forms", {L"Option", L"Option01", L"Option-1", L"Option1x", L"option1", L"#text",
                                   L"Option99999999999", L"Option2"}, 2147483647, {2}},
        {"a name twice", {L"Option1", L"Option1"}, 3, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExeCmd::HistoryItemNumbers(c.names, c.count), c.numbers);
    }
}

// Ends the test program, saying why, when the guarded work outlasts its
// deadline: a loop on the test's own thread cannot be interrupted otherwise.
class Watchdog {
public:
    Watchdog(DWORD ms, std::string what)
        : what_(std::move(what)), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_([this, ms] {
              if (WaitForSingleObject(done_, ms) == WAIT_TIMEOUT) {
                  std::fprintf(stderr, "deadline of %lu ms passed: %s\n", static_cast<unsigned long>(ms),
                               what_.c_str());
                  std::fflush(stderr);
                  TerminateProcess(GetCurrentProcess(), 3);
              }
          })
    {
    }
    ~Watchdog()
    {
        SetEvent(done_);
        thread_.join();
        CloseHandle(done_);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string what_;
    HANDLE done_;
    std::thread thread_;
};

TEST_F(ExeCmdDialog, AHugeCountReadsOnlyTheItemsThatAreThere)
{
    const std::string xml = test::WideToUtf8(
        L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root><tool.exe><Count Type=\"9\">2147483647</Count>"
        L"<Option0 Type=\"10\">/a</Option0><Option7 Type=\"10\">/h</Option7></tool.exe></root>");
    ASSERT_TRUE(test::WriteBytes(XmlPath(), xml));
    TExeCmdForm form;
    Items listed;
    {
        Watchdog watchdog(5000, "the option dialog still reading a history whose Count is 2147483647");
        ShowDialog(form, L"C:\\t\\tool.exe", L"", [&] {
            listed = ListItems(form);
            PressKey(form, VK_RETURN);
        });
    }
    EXPECT_EQ(listed, (Items{L"/a", L"/h"}));
    Stored s = ReadStored(XmlPath(), L"tool.exe");
    EXPECT_EQ(s.count, 2) << "the next closing numbers the list afresh";
    EXPECT_EQ(s.items, (Items{L"/a", L"/h"}));
}

// ---- size ---------------------------------------------------------------------

TEST_F(ExeCmdDialog, HeightSnapsBackAndTheWidthIsKeptForTheNextDialog)
{
    int snappedHeight = 0, expectedHeight = 0, widthAfter = 0;
    {
        TExeCmdForm form;
        ShowDialog(form, L"C:\\t\\tool.exe", L"", [&] {
            SetWindowPos(form.Handle(), nullptr, 0, 0, 800, 300, SWP_NOMOVE | SWP_NOZORDER);
            SendMessageW(form.Handle(), WM_EXITSIZEMOVE, 0, 0);
            snappedHeight = form.ClientHeight();
            expectedHeight = form.EditName.Height() + form.ComboBox.Height() + form.PanelBtn.Height() +
                             form.StatusBar.Height() + 10;
            widthAfter = form.Width();
            PressKey(form, VK_ESCAPE);
        });
    }
    EXPECT_EQ(snappedHeight, expectedHeight);
    EXPECT_EQ(widthAfter, 800);
    classlib::MemIniFile ini(dir / L"ExeCmd.ini");
    EXPECT_EQ(ini.ReadInteger(L"ExeCmd", L"Width", -1), 800);

    TExeCmdForm next;   // the next runner process's dialog
    EXPECT_EQ(next.Width(), 800);
}

TEST_F(ExeCmdDialog, AWidthThatIsNoNumberKeepsTheDesignedWidth)
{
    ASSERT_TRUE(test::WriteBytes(dir / L"ExeCmd.ini", "[ExeCmd]\r\nWidth=wide\r\n"));
    TExeCmdForm form;
    EXPECT_EQ(form.ClientWidth(), 632);
}

// ---- names that are no XML names, and files that cannot be read ----------------

TEST(ExeCmdHistoryKey, ValidNamesStayAndOthersBecomeValidNames)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"notepad.exe", L"notepad.exe"},
        {L"Tool.EXE", L"Tool.EXE"},
        {L"メモ帳.exe", L"メモ帳.exe"},
        {L"_x0037_zFM.exe", L"_x0037_zFM.exe"},   // valid, so kept as written
        {L"7zFM.exe", L"_x0037_zFM.exe"},
        {L"my tool.exe", L"my_x0020_tool.exe"},
        {L"a&b.exe", L"a_x0026_b.exe"},
        {L"prog(1).exe", L"prog_x0028_1_x0029_.exe"},
        {L"1 _x0041_.exe", L"_x0031__x0020__x005F_x0041_.exe"},
        {L"", L""},
    };
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(test::WideToUtf8(name));
        EXPECT_EQ(ExeCmd::HistoryKey(name), key);
        if (!key.empty()) {
            EXPECT_TRUE(classlib::IsValidXmlName(key));
        }
    }
    // Names that differ only in letter case keep apart.
    EXPECT_NE(ExeCmd::HistoryKey(L"A&B.exe"), ExeCmd::HistoryKey(L"a&b.exe"));
}

TEST(ExeCmdHistoryKey, ProgramFileNameIsTheLastPathComponent)
{
    EXPECT_EQ(ExeCmd::ProgramFileName(L"C:\\Program Files\\7-Zip\\7zFM.exe"), L"7zFM.exe");
    EXPECT_EQ(ExeCmd::ProgramFileName(L"C:/tools/x.exe"), L"x.exe");
    EXPECT_EQ(ExeCmd::ProgramFileName(L"D:y.exe"), L"y.exe");
    EXPECT_EQ(ExeCmd::ProgramFileName(L"plain.exe"), L"plain.exe");
}

TEST_F(ExeCmdDialog, ProgramsWhoseNamesAreNoXmlNamesKeepTheirHistory)
{
    test::BoxAnswerer errors(classlib::App().Title(), IDOK, GetCurrentProcessId());
    for (const wchar_t* name : {L"7zFM.exe", L"my tool.exe", L"a&b.exe"}) {
        SCOPED_TRACE(test::WideToUtf8(name));
        const std::wstring path = std::wstring(L"C:\\apps\\") + name;
        TExeCmdForm form;
        Outcome first = ShowDialog(form, path, L"/opt " + std::wstring(name), [&] { PressKey(form, VK_RETURN); });
        EXPECT_EQ(first.result, classlib::mrOk);
        EXPECT_EQ(first.MOpt, L"/opt " + std::wstring(name));
        Items listed;
        ShowDialog(form, path, L"", [&] {
            listed = ListItems(form);
            PressKey(form, VK_ESCAPE);
        });
        EXPECT_EQ(listed, Items{L"/opt " + std::wstring(name)});
        EXPECT_EQ(ReadStored(XmlPath(), ExeCmd::HistoryKey(name)).items, listed);
    }
    EXPECT_EQ(errors.Count(), 0u) << "no error box for such names";
}

TEST_F(ExeCmdDialog, AnUnreadableHistoryIsKeptAsACopyAndTheDialogStillWorks)
{
    const std::string corrupt = "<?xml version=\"1.0\"?>\r\n<root><tool.exe><Count Type=\"9\">2</Cou";
    for (const std::wstring backup : {L"ExeCmd.xml.bak", L"ExeCmd.xml.2.bak"}) {
        SCOPED_TRACE(test::WideToUtf8(backup));
        ASSERT_TRUE(test::WriteBytes(XmlPath(), corrupt));
        test::BoxAnswerer errors(classlib::App().Title(), IDOK, GetCurrentProcessId());
        TExeCmdForm form;
        Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", L"/keep", [&] {
            EXPECT_EQ(form.ComboBox.Text(), L"/keep");
            PressKey(form, VK_RETURN);
        });
        EXPECT_EQ(out.result, classlib::mrOk);
        EXPECT_EQ(out.MOpt, L"/keep");
        EXPECT_EQ(test::ReadBytes(dir / backup), corrupt) << "the unreadable file is kept as it was";
        EXPECT_EQ(ReadStored(XmlPath(), L"tool.exe").items, Items{L"/keep"});
        ASSERT_EQ(errors.Count(), 1u);
        EXPECT_NE(errors.Texts()[0].find(backup), std::wstring::npos) << test::WideToUtf8(errors.Texts()[0]);
    }
}

// A history that could not be read at all may be whole: another program
// holds it (a sync client, say, sharing only its deletion), or a share
// dropped for a moment. It is told, and neither set aside nor replaced.
TEST_F(ExeCmdDialog, AHistoryOutOfReachIsToldAndNotSetAside)
{
    WriteHistory({{L"tool.exe", {L"/1"}}});
    const std::string stored = test::ReadBytes(XmlPath());
    test::BoxAnswerer errors(classlib::App().Title(), IDOK, GetCurrentProcessId());
    {
        classlib::KernelHandle held(CreateFileW(XmlPath().c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held.Valid());
        TExeCmdForm form;
        Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", L"/new", [&] { PressKey(form, VK_ESCAPE); });
        EXPECT_EQ(out.result, classlib::mrCancel);
    }
    EXPECT_EQ(errors.Count(), 1u) << "the read's error is told";
    EXPECT_EQ(GetFileAttributesW((XmlPath() + L".bak").c_str()), INVALID_FILE_ATTRIBUTES)
        << "a history that could not be read is not set aside";
    EXPECT_EQ(test::ReadBytes(XmlPath()), stored);
}

TEST_F(ExeCmdDialog, AHistoryThatCannotBeReadIsToldAndNotOverwritten)
{
    // "Count" is no number: the load fails after the file was read.
    const std::string xml = test::WideToUtf8(
        L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root><tool.exe><Count Type=\"9\">two</Count>"
        L"<Option0 Type=\"10\">/a</Option0></tool.exe></root>");
    ASSERT_TRUE(test::WriteBytes(XmlPath(), xml));
    test::BoxAnswerer errors(classlib::App().Title(), IDOK, GetCurrentProcessId());
    TExeCmdForm form;
    Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", L"/new", [&] { PressKey(form, VK_RETURN); });
    EXPECT_EQ(out.result, classlib::mrOk);
    EXPECT_EQ(out.MOpt, L"/new");
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_EQ(test::ReadBytes(XmlPath()), xml) << "the stored items are not replaced by an empty list";
}

TEST_F(ExeCmdDialog, AHistoryThatCannotBeOpenedShowsNoOtherProgramsItems)
{
    WriteHistory({{L"one.exe", {L"/1"}}});
    TExeCmdForm form;
    ShowDialog(form, L"C:\\a\\one.exe", L"", [&] { PressKey(form, VK_ESCAPE); });
    // The history file cannot be opened at the next showing (a folder in its place).
    ASSERT_TRUE(DeleteFileW(XmlPath().c_str()));
    ASSERT_TRUE(CreateDirectoryW(XmlPath().c_str(), nullptr));
    test::BoxAnswerer errors(classlib::App().Title(), IDOK, GetCurrentProcessId());
    Items listed{L"<not run>"};
    Outcome out = ShowDialog(form, L"C:\\b\\two.exe", L"/2", [&] {
        listed = ListItems(form);
        PressKey(form, VK_RETURN);
    });
    EXPECT_EQ(listed, Items{});
    EXPECT_EQ(out.result, classlib::mrOk);
    EXPECT_EQ(out.MOpt, L"/2");
    EXPECT_EQ(errors.Count(), 1u) << "told once, at opening";
}

TEST_F(ExeCmdDialog, AFailureToStoreNeverKeepsTheDialogOpen)
{
    test::BoxAnswerer errors(classlib::App().Title(), IDOK, GetCurrentProcessId());
    TExeCmdForm form;
    Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", L"/opt", [&] {
        // The history file turns into a folder while the dialog is open.
        DeleteFileW(XmlPath().c_str());
        CreateDirectoryW(XmlPath().c_str(), nullptr);
        PressKey(form, VK_RETURN);
    });
    EXPECT_EQ(out.result, classlib::mrOk);
    EXPECT_EQ(out.MOpt, L"/opt");
    EXPECT_EQ(errors.Count(), 1u);
    // The width is stored all the same.
    classlib::MemIniFile ini(dir / L"ExeCmd.ini");
    EXPECT_EQ(ini.ReadInteger(L"ExeCmd", L"Width", -1), form.Width());
}

// ---- the box's text, whatever changes it ---------------------------------------

// The dialog in front, so that the display's mouse and keys reach it.
void BringToFront(TExeCmdForm& form)
{
    SetForegroundWindow(form.Handle());
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == form.Handle(); }, 5000))
        << "the option dialog did not come to the foreground";
}

RECT ArrowOf(TExeCmdForm& form) { return PartsOf(form).rcButton; }

// A click on item `index` of the open list.
void ClickListItem(TExeCmdForm& form, int index)
{
    const COMBOBOXINFO info = PartsOf(form);
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    test::ClickAt(info.hwndList, item);
}

void ClickIntoTheBox(TExeCmdForm& form) { test::ClickAt(ComboEdit(form)); }

void TypeKeys(const std::string& keys)
{
    for (char k : keys)
        test::PressKey(static_cast<WORD>(k));
}

TEST_F(ExeCmdDialog, EveryWayTheTextChangesIsFollowedByTheOptionStatusLineAndDelete)
{
    // The caller's option begins the first stored item, so the list's own
    // fill has something to fill in.
    const std::wstring option = L"/report:X /tag:HI";
    const Items history{L"/report:X /tag:HIST", L"/other"};
    struct Case {
        const char* how;
        std::function<void(TExeCmdForm&)> act;
        std::wstring box;   // what the box shows afterwards
        bool open;          // the list is open afterwards
        bool del;           // 削除 usable afterwards: the box shows the selected item
    };
    const Case cases[] = {
        {"typing", [](TExeCmdForm& f) { ClickIntoTheBox(f); test::PressKey(VK_END); TypeKeys("9"); },
         option + L"9", false, false},
        {"paste", [](TExeCmdForm& f) {
             ASSERT_TRUE(classlib::SetClipboardText(nullptr, L" /pasted"));
             ClickIntoTheBox(f);
             test::PressKey(VK_END);
             test::PressKeyWith(VK_CONTROL, 'V');
         }, option + L" /pasted", false, false},
        {"pick by keys", [](TExeCmdForm& f) { ClickIntoTheBox(f); test::PressKey(VK_DOWN); test::PressKey(VK_DOWN); },
         L"/other", false, true},
        {"pick by mouse", [](TExeCmdForm& f) {
             test::ClickAt(f.ComboBox.Handle(), ArrowOf(f));
             ASSERT_TRUE(test::PumpUntil([&] { return f.ComboBox.DroppedDown(); }, 5000)) << "the list did not open";
             ClickListItem(f, 1);
         }, L"/other", false, true},
        {"the fill as the list opens", [](TExeCmdForm& f) { test::ClickAt(f.ComboBox.Handle(), ArrowOf(f)); },
         L"/report:X /tag:HIST", true, true},
        {"the fill kept as Enter closes the list", [](TExeCmdForm& f) {
             test::ClickAt(f.ComboBox.Handle(), ArrowOf(f));
             ASSERT_TRUE(test::PumpUntil([&] { return f.ComboBox.DroppedDown(); }, 5000)) << "the list did not open";
             test::PressKey(VK_RETURN);
         }, L"/report:X /tag:HIST", false, true},
        {"the fill kept as the arrow closes the list", [](TExeCmdForm& f) {
             test::ClickAt(f.ComboBox.Handle(), ArrowOf(f));
             ASSERT_TRUE(test::PumpUntil([&] { return f.ComboBox.DroppedDown(); }, 5000)) << "the list did not open";
             test::ClickAt(f.ComboBox.Handle(), ArrowOf(f));
         }, L"/report:X /tag:HIST", false, true},
        {"the fill as F4 opens the list", [](TExeCmdForm& f) { ClickIntoTheBox(f); test::PressKey(VK_F4); },
         L"/report:X /tag:HIST", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        WriteHistory({{L"tool.exe", history}});
        TExeCmdForm form;
        std::wstring box, status, shownAtOk;
        std::wstring mopt = L"<not run>";
        bool del = false, arrived = false;
        Outcome out = ShowDialog(form, L"C:\\t\\tool.exe", option, [&] {
            BringToFront(form);
            c.act(form);
            arrived = test::PumpUntil(
                [&] { return form.ComboBox.Text() == c.box && form.ComboBox.DroppedDown() == c.open; }, 5000);
            test::PumpPending();
            box = form.ComboBox.Text();
            mopt = form.MOpt;
            status = form.StatusBar.SimpleText();
            del = form.BtnDel.Enabled();
            // The user ends with OK: what the box shows then is what OK hands on.
            if (form.ComboBox.DroppedDown()) {
                test::PressKey(VK_RETURN);
                EXPECT_TRUE(test::PumpUntil([&] { return !form.ComboBox.DroppedDown(); }, 5000))
                    << "Enter did not close the list";
            }
            shownAtOk = form.ComboBox.Text();
            test::ClickAt(form.BtnOK.Handle());
        });
        ASSERT_TRUE(arrived) << "the box did not come to show " << test::WideToUtf8(c.box) << " (open: " << c.open
                             << "); it shows " << test::WideToUtf8(box);
        EXPECT_EQ(mopt, box) << "the option does not follow the box";
        EXPECT_EQ(status, L"C:\\t\\tool.exe " + box) << "the status line does not follow the box";
        EXPECT_EQ(del, c.del);
        EXPECT_EQ(out.result, classlib::mrOk);
        EXPECT_EQ(out.MOpt, shownAtOk) << "OK handed on another text than the box shows";
    }
}

// ---- Alt+Down: the list drops, the system menu stays shut -----------------------

// Alt+Down as the keyboard sends it: Alt goes down, then Down; a hand lets go
// of Down first, or, rolling off the keys, of Alt first.
void PressAltDown(bool altReleasedFirst)
{
    const WORD firstUp = altReleasedFirst ? VK_MENU : VK_DOWN;
    const WORD secondUp = altReleasedFirst ? VK_DOWN : VK_MENU;
    const struct {
        WORD vk;
        DWORD up;
    } order[4] = {{VK_MENU, 0}, {VK_DOWN, 0}, {firstUp, KEYEVENTF_KEYUP}, {secondUp, KEYEVENTF_KEYUP}};
    INPUT keys[4] = {};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i].vk;
        keys[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(order[i].vk, MAPVK_VK_TO_VSC));
        // The arrow keys beside the number pad are extended keys.
        keys[i].ki.dwFlags = order[i].up | (order[i].vk == VK_DOWN ? KEYEVENTF_EXTENDEDKEY : 0);
    }
    SendInput(4, keys, sizeof(INPUT));
}

// Counts the menu loops that windows of this thread enter (the system menu
// reached from the keyboard) and leaves each at once with Esc, as the user
// would, so that no case stays in one.
class MenuLoops {
public:
    MenuLoops() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId()))
    {
        EXPECT_NE(hook_, nullptr) << "no message hook for this thread";
        watching = this;
    }
    ~MenuLoops()
    {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        watching = nullptr;
    }
    MenuLoops(const MenuLoops&) = delete;
    MenuLoops& operator=(const MenuLoops&) = delete;
    int Count() const { return count_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM sent, LPARAM info)
    {
        if (code == HC_ACTION && watching && reinterpret_cast<const CWPSTRUCT*>(info)->message == WM_ENTERMENULOOP) {
            ++watching->count_;
            test::PressKey(VK_ESCAPE);
        }
        return CallNextHookEx(nullptr, code, sent, info);
    }
    static inline MenuLoops* watching = nullptr;
    HHOOK hook_;
    int count_ = 0;
};

// What a combo box with an edit field made of Alt+Down, and, when that left
// its list open and no menu, of the Down that follows.
struct AltDownSeen {
    bool dropped = false;
    int menuLoops = 0;
    bool nextDownPressed = false;
    int selectedAfterDown = -1;
    int menuLoopsAfterDown = 0;
};

std::string Describe(const AltDownSeen& seen)
{
    std::string s = seen.dropped ? "list open" : "list shut";
    s += ", " + std::to_string(seen.menuLoops) + " menu loop(s)";
    if (seen.nextDownPressed)
        s += "; next Down: item " + std::to_string(seen.selectedAfterDown) + " selected, " +
             std::to_string(seen.menuLoopsAfterDown) + " menu loop(s)";
    return s;
}

// Alt+Down with real keys into the box that has the focus.
AltDownSeen PressAltDownIn(HWND combo, bool altReleasedFirst)
{
    AltDownSeen seen;
    MenuLoops loops;
    {
        test::KeyReleases last(altReleasedFirst ? VK_DOWN : VK_MENU);
        PressAltDown(altReleasedFirst);
        EXPECT_TRUE(test::PumpUntil([&] { return last.Count() > 0; }, 5000)) << "Alt+Down did not arrive";
    }
    test::PumpPending();
    seen.dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    seen.menuLoops = loops.Count();
    if (seen.dropped && seen.menuLoops == 0) {
        test::KeyReleases down(VK_DOWN);
        test::PressKey(VK_DOWN);
        EXPECT_TRUE(test::PumpUntil([&] { return down.Count() > 0; }, 5000)) << "the next Down did not arrive";
        test::PumpPending();
        seen.nextDownPressed = true;
        seen.selectedAfterDown = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        seen.menuLoopsAfterDown = loops.Count();
    }
    return seen;
}

// A combo box with an edit field in a window with the frame of another (the
// option dialog), without any code of ours: the system's own answer to keys.
class BareComboWindow {
public:
    BareComboWindow(HWND frameLike, const Items& items, const std::wstring& text)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = L"BareComboWindow";
        RegisterClassW(&wc);   // already there for the second window
        RECT r{};
        GetWindowRect(frameLike, &r);
        frame_ = CreateWindowExW(static_cast<DWORD>(GetWindowLongPtrW(frameLike, GWL_EXSTYLE)), wc.lpszClassName,
                                 L"bare", static_cast<DWORD>(GetWindowLongPtrW(frameLike, GWL_STYLE)) & ~WS_VISIBLE,
                                 r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        combo_ = CreateWindowExW(0, L"COMBOBOX", text.c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,
                                 0, r.right - r.left - 16, 200, frame_, nullptr, wc.hInstance, nullptr);
        for (const std::wstring& item : items)
            SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        ShowWindow(frame_, SW_SHOWNORMAL);
    }
    ~BareComboWindow() { DestroyWindow(frame_); }
    BareComboWindow(const BareComboWindow&) = delete;
    BareComboWindow& operator=(const BareComboWindow&) = delete;

    HWND Frame() const { return frame_; }
    HWND Combo() const { return combo_; }
    HWND Edit() const
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(combo_, &info);
        return info.hwndItem;
    }

private:
    HWND frame_ = nullptr;
    HWND combo_ = nullptr;
};

TEST_F(ExeCmdDialog, AltDownOnlyDropsTheListAsInABareComboBox)
{
    const Items history{L"/one", L"/two", L"/three"};
    const std::wstring option = L"/start";   // begins no item: the list opens with none selected
    const struct {
        const char* how;
        bool altReleasedFirst;
        const char* expected;   // nullptr: whatever the bare box does
    } cases[] = {
        {"Down released before Alt", false, "list open, 0 menu loop(s); next Down: item 0 selected, 0 menu loop(s)"},
        // Wine's default window procedure takes Alt for pressed alone when no
        // other key's message has reached it since Alt went down, and the
        // system's edit field keeps Alt+Down to itself: with Alt released
        // first the bare box's window enters menu mode there as well.
        {"Alt released before Down", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        WriteHistory({{L"tool.exe", history}});
        TExeCmdForm form;

        AltDownSeen bare;
        {
            BareComboWindow window(form.Handle(), history, option);
            SetForegroundWindow(window.Frame());
            ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == window.Frame(); }, 5000))
                << "the bare window did not come to the foreground";
            test::ClickAt(window.Edit());
            ASSERT_TRUE(test::PumpUntil([&] { return GetFocus() == window.Edit(); }, 5000))
                << "the click did not put the focus into the bare box";
            bare = PressAltDownIn(window.Combo(), c.altReleasedFirst);
        }

        AltDownSeen ours;
        ShowDialog(form, L"C:\\t\\tool.exe", option, [&] {
            BringToFront(form);
            ClickIntoTheBox(form);
            ASSERT_TRUE(test::PumpUntil([&] { return GetFocus() == ComboEdit(form); }, 5000))
                << "the click did not put the focus into the box";
            ours = PressAltDownIn(form.ComboBox.Handle(), c.altReleasedFirst);
            SendMessageW(form.ComboBox.Handle(), CB_SHOWDROPDOWN, FALSE, 0);
            Click(form.BtnCancel);
        });

        EXPECT_EQ(Describe(ours), Describe(bare)) << "the dialog answers Alt+Down otherwise than a bare box";
        if (c.expected) {
            EXPECT_EQ(Describe(ours), c.expected);
        }
    }
}

} // namespace
