// The road through the real programs: a batch file written by hand is opened
// in kovrin.exe /e, an entry is added through the entry dialog, moved and
// saved; the file keeps every foreign section and key, the runner runs the
// added entry and Glintora's reader lists it. And the editor's Run command:
// with the file type registered by Kitorna.exe, the shell hands the saved
// file to a second Kovrin, which runs it.
#include "DocumentFixture.h"

#include "classlib/MemIniFile.h"
#include "glintora/EntryTables.h"

#include "kitorna/RegistrySnapshot.h"

#include <commctrl.h>
#include <shlobj.h>

namespace {

using namespace editortest;

// Keys as the keyboard gives them to the foreground window's focus.
void PressCtrl(WORD key)
{
    // Builds four keyboard events (Ctrl down, key down, key up, Ctrl up) and injects them in that
    // order with SendInput, so they go to whatever window holds the focus in the foreground, not
    // to a chosen handle. This is why the test waits for the editor to be in front and for its
    // list to have the focus before each press.
    INPUT keys[4] = {};
    const WORD sequence[4][2] = {{VK_CONTROL, 0}, {key, 0}, {key, KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i][0];
        keys[i].ki.dwFlags = sequence[i][1];
    }
    SendInput(4, keys, sizeof(INPUT));
}

// Asks the GUI thread that owns the window for its focused window, and returns null if
// GetGUIThreadInfo fails. The brace initialiser sets cbSize, which the call needs.
HWND FocusOf(HWND window)
{
    GUITHREADINFO info{sizeof info};
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Reads the item count of a list view in another process by message, with no pointer to pass
// across.
int Rows(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

// Carries the wanted caption into the EnumChildWindows callback and brings the found handle back
// out through its LPARAM.
struct ButtonSearch {
    const wchar_t* text;
    HWND found;
};

// Matches the class name "Button" without regard to case and the caption exactly. Returning FALSE
// stops the enumeration at the first match.
BOOL CALLBACK FindButtonChild(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ButtonSearch*>(param);
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    if (CompareStringOrdinal(cls, -1, L"Button", -1, TRUE) == CSTR_EQUAL && test::WindowText(window) == search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A button anywhere inside a window (on its panels too), by its caption.
HWND FindButton(HWND window, const wchar_t* text)
{
    // found starts null, so a window with no such button gives null. EnumChildWindows also visits
    // grandchildren, such as buttons on panels.
    ButtonSearch search{text, nullptr};
    EnumChildWindows(window, FindButtonChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Collects a text dump of one process's windows for a failure message.
struct WindowList { DWORD pid; std::string text; };
BOOL CALLBACK ListWindow(HWND w, LPARAM p)
{
    auto* l = reinterpret_cast<WindowList*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Takes only the visible top-level windows of the process: each is written as [class: text],
    // followed by the texts of its direct children in braces.
    if (pid == l->pid && IsWindowVisible(w)) {
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        l->text += "[" + test::WideToUtf8(cls) + ": " + test::WideToUtf8(test::WindowText(w)) + "]";
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            l->text += " {" + test::WideToUtf8(test::WindowText(c)) + "}";
    }
    return TRUE;
}
// Gives an empty string when the process shows no visible window.
std::string RunnerWindows(DWORD pid)
{
    WindowList l{pid, ""};
    EnumWindows(ListWindow, reinterpret_cast<LPARAM>(&l));
    return l.text;
}

// Both halves of the FILETIME must match; this detects whether a save changed the file's last
// write time.
bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Holds sections and keys the editor does not show ([Foreign], [Glintora], Extra, Custom) beside
// the two entries, so the save can be checked for keeping them. Index=2 matches the two Program
// sections.
const char HandWritten[] =
    "; written by hand\r\n"
    "[RUN]\r\n"
    "MostTop=0\r\n"
    "Speed=400\r\n"
    "RunTop=120\r\n"
    "RunLeft=240\r\n"
    "Extra=keep me\r\n"
    "[Foreign]\r\n"
    "Alpha=1\r\n"
    "Beta=two\r\n"
    "[Index]\r\n"
    "Index=2\r\n"
    "[Program1]\r\n"
    "Title=first\r\n"
    "Command=C:\\nowhere\\first.exe\r\n"
    "Custom=stays\r\n"
    "[Program2]\r\n"
    "Title=second\r\n"
    "Command=C:\\nowhere\\second.exe\r\n"
    "[Glintora]\r\n"
    "Left=10\r\n"
    "Top=20\r\n"
    "View=3\r\n";

TEST(EditorRoundTrip, AnEntryAddedMovedAndSavedInTheEditorRunsAndListsAndForeignKeysSurvive)
{
    test::TempDir temp;
    const std::wstring batch = temp / L"roundtrip.kovrin";
    const std::wstring report = temp / L"report.txt";
    const std::wstring probe = test::BinPath(L"probe.exe");
    ASSERT_TRUE(test::WriteBytes(batch, HandWritten));

    test::Child kovrin = test::Child::Start(test::Quote(test::BinPath(L"kovrin.exe")) + L" /e " + test::Quote(batch));
    ASSERT_TRUE(kovrin.Started());
    HWND editor = nullptr, list = nullptr;
    // WaitForWindow with a timeout of 0 looks once per poll. Success needs the child's window, its
    // list view, visibility and both entries listed.
    ASSERT_TRUE(test::PumpUntil([&] {
        editor = test::WaitForWindow(L"", L"", kovrin.Pid(), 0);
        list = editor ? FindWindowExW(editor, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
        return list && IsWindowVisible(editor) && Rows(list) == 2;
    }, 20000)) << "the editor never showed the file's two entries";
    EXPECT_EQ(test::WindowText(editor), L"Kovrin - " + batch);

    // The user brings the editor to the front, clicks into the list and
    // presses Ctrl+A.
    SetForegroundWindow(editor);
    // SetForegroundWindow may not take effect at once, so the test polls until the editor really
    // is in front.
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == editor; }, 5000)) << "the editor is not in front";
    test::ClickAt(list);
    // The click must move the focus to the list before Ctrl+A, because the injected keys reach
    // only the focused window.
    ASSERT_TRUE(test::PumpUntil([&] { return FocusOf(editor) == list; }, 5000)) << "the list did not take the focus";
    PressCtrl('A');
    HWND dialog = test::WaitForWindow(L"", L"プログラム追加／編集", kovrin.Pid(), 10000);
    ASSERT_NE(dialog, nullptr) << "Ctrl+A opened no entry dialog";

    // Another program hands the dialog a program and its options.
    const std::wstring handed = probe + L",/report:" + report + L" /tag:added";
    // cbData counts the terminating null, in bytes. The text is "program,options": the checks
    // after the save find probe as the Command and the rest as the Option. SendMessageW returns
    // only after the dialog has handled the message, while handed is still alive.
    COPYDATASTRUCT data{0, static_cast<DWORD>((handed.size() + 1) * sizeof(wchar_t)),
                        const_cast<wchar_t*>(handed.c_str())};
    SendMessageW(dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    HWND ok = FindButton(dialog, L"OK [Enter]");
    ASSERT_NE(ok, nullptr) << "no OK button in the entry dialog";
    SetForegroundWindow(dialog);
    test::ClickAt(ok);
    // Either closed or only hidden counts as done.
    ASSERT_TRUE(test::PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000))
        << "the entry dialog did not close on OK";
    ASSERT_TRUE(test::PumpUntil([&] { return Rows(list) == 3; }, 5000)) << "the entry was not added";

    // The new last row is selected: up one place, then save.
    ASSERT_TRUE(test::PumpUntil([&] { return GetForegroundWindow() == editor && FocusOf(editor) == list; }, 5000))
        << "the list has not got the focus back";
    // The time is taken before the keys, so any later write shows up as a changed time.
    const FILETIME before = test::LastWriteTime(batch);
    PressCtrl('U');
    PressCtrl('S');
    // Ctrl+U moves the new last row up one place: the added entry becomes Program2 and "second"
    // moves to Program3, as the INI checks below expect.
    ASSERT_TRUE(test::PumpUntil([&] { return !SameTime(test::LastWriteTime(batch), before); }, 10000))
        << "Ctrl+S did not write the file";
    // Exit code 0 within the timeout shows that closing after a save raised no prompt.
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_EQ(kovrin.WaitExit(10000), 0u) << "the saved editor did not close at once";

    // The file: the entries in their new order, and everything else kept.
    // (The INI object holds the file's lock while it lives: let go before the run.)
    std::wstring savedText;
    {
        // The INI object is scoped so that its lock on the file is released before the runner
        // opens it.
        classlib::MemIniFile ini(batch);
        // The hand-written file was plain ASCII, yet the save writes it as UTF-16LE.
        EXPECT_EQ(ini.Encoding(), classlib::IniEncoding::Utf16LE);
        EXPECT_EQ(ini.ReadInteger(L"Index", L"Index", 0), 3);
        EXPECT_EQ(ini.ReadString(L"Program1", L"Title", L""), L"first");
        EXPECT_EQ(ini.ReadString(L"Program2", L"Command", L""), probe);
        EXPECT_EQ(ini.ReadString(L"Program2", L"Option", L""), L"/report:" + report + L" /tag:added");
        EXPECT_EQ(ini.ReadString(L"Program3", L"Title", L""), L"second");
        // The default "<gone>" tells a missing key apart from an empty one.
        const struct { const wchar_t* section; const wchar_t* key; const wchar_t* value; } kept[] = {
            {L"RUN", L"RunTop", L"120"}, {L"RUN", L"RunLeft", L"240"}, {L"RUN", L"Extra", L"keep me"},
            {L"RUN", L"Speed", L"400"}, {L"Foreign", L"Alpha", L"1"}, {L"Foreign", L"Beta", L"two"},
            {L"Program1", L"Custom", L"stays"}, {L"Glintora", L"Left", L"10"}, {L"Glintora", L"Top", L"20"},
            {L"Glintora", L"View", L"3"},
        };
        for (const auto& k : kept)
            EXPECT_EQ(ini.ReadString(k.section, k.key, L"<gone>"), k.value)
                << test::WideToUtf8(k.section) << "/" << test::WideToUtf8(k.key);
        // Keeps the saved text for the runner's failure message.
        savedText = ini.Text();
    }

    // Glintora's reader lists the added entry in its place.
    Main::EntryTables tables;
    Main::ReadEntryTables(batch, tables);
    // The tables are indexed from 1, so MExeName[2] is the moved entry.
    ASSERT_EQ(tables.Midx, 3);
    EXPECT_EQ(tables.MTitle[1], L"first");
    EXPECT_EQ(tables.MExeName[2], probe);
    EXPECT_EQ(tables.MTitle[3], L"second");

    // The runner runs the one entry whose program exists.
    test::Child runner = test::Child::Start(test::Quote(test::BinPath(L"kovrin.exe")) + L" " + test::Quote(batch));
    // The two hand-written entries point at programs that do not exist, so exactly one probe run
    // is expected.
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 20000))
        << "the runner did not start the added entry; the file:\n" << test::WideToUtf8(savedText)
        << "windows of the runner: " << RunnerWindows(runner.Pid());
    EXPECT_EQ(runner.WaitExit(20000), 0u) << "the runner did not end after its entries";
    std::vector<test::ProbeRun> runs = test::ReadProbeReport(report);
    ASSERT_EQ(runs.size(), 1u);
    // The tag comes from the options handed in by WM_COPYDATA, which shows the Option key reached
    // the run.
    EXPECT_EQ(runs[0].Get("tag"), "added");
}

// before_ is built with the fixture, before the test registers the file type. TearDown restores
// it, tells the shell that associations changed (SHCNF_FLUSH waits for this), then demands no
// registry difference before the base teardown runs.
class EditorRun : public EditorDocument {
protected:
    void TearDown() override
    {
        before_.Restore();
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
        EXPECT_EQ(before_.DifferencesFrom(kitornatest::RegistrySnapshot()), L"")
            << "the file-type keys were not put back";
        EditorDocument::TearDown();
    }
    kitornatest::RegistrySnapshot before_;
};

TEST_F(EditorRun, RunSavesAndTheShellHandsTheFileToASecondKovrinThatRunsIt)
{
    // Kitorna.exe /Reg registers the file type, so the shell can hand a saved file to Kovrin.
    ASSERT_EQ(test::RunToExit(test::Quote(test::BinPath(L"Kitorna.exe")) + L" /Reg", 20000), 0u)
        << "the file type could not be registered";
    const std::wstring batch = temp / L"run.kovrin";
    const std::wstring report = temp / L"run-report.txt";
    ME::BatchDocument doc;
    doc.BatchFileName = batch;
    doc.EntryCount = 1;
    doc.Entry(1) = ProbeEntry(L"run");
    doc.Entry(1).Option = L"/report:" + report + L" /tag:run";
    ME::WriteBatchFile(doc);
    OpenNamed(batch);
    // A new speed plus a change marks the document modified, so Run has something to save first.
    form->UDSpeed.SetPosition(700);
    ChangeSomething();
    form->ExeList.SetChecked(0, true);   // ticked again: the entry runs
    ASSERT_TRUE(form->FModify);
    ASSERT_TRUE(form->CommandEnabled(KovrinConfig::Command::Run));

    // Run saves, then the shell opens the saved file through the registration, and a second Kovrin
    // runs the probe. The speed check reads the file, not the form.
    Press(*form->TBRun);
    EXPECT_FALSE(form->FModify) << "Run saves first";
    ME::BatchDocument saved;
    saved.BatchFileName = batch;
    ME::LoadBatchFile(saved, {});
    EXPECT_EQ(saved.RunOptions.Speed, 700) << "the speed control's value was saved";
    ASSERT_TRUE(test::WaitProbeRuns(report, 1, 20000)) << "no Kovrin ran the file the shell was handed";
    EXPECT_EQ(test::ReadProbeReport(report)[0].Get("tag"), "run");
    // The editor's own window must still be shown after handing the file on.
    EXPECT_TRUE(IsWindowVisible(form->Handle())) << "the editor stays open";
}

} // namespace
