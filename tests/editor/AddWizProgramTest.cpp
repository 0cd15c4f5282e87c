// The entry dialog's program and option fields: what a change of the program
// brings (rectangle, title, icon, read-me and help buttons, the double-start
// ban), the option field's look-up and digits filter, and the path toggles.
#include "AddWizFixture.h"

#include "common/QuenbyFiles.h"

#include <chrono>
#include <future>

using namespace addwiz_test;
using namespace classlib;
using KovrinAddWiz::KovrinFolder;
using KovrinAddWiz::NewEntryValues;

namespace {

// Replaces the whole text of a field as a user does: focus, select all, type.
void TypeInto(Edit& field, const std::wstring& text)
{
    // The focused control is addressed through GetFocus, so the messages go to the window that
    // keyboard input reaches.
    SetFocus(field.Handle());
    SendMessageW(GetFocus(), EM_SETSEL, 0, -1);
    // EM_SETSEL 0, -1 selects all, so typed characters replace the text. An empty text has nothing
    // to type, so a backspace deletes the selection instead.
    if (text.empty())
        SendMessageW(GetFocus(), WM_CHAR, L'\b', 1);
    TypeChars(text);
}

void DoubleClick(Control& field)
{
    SetFocus(field.Handle());
    // Sends down, up, double-click and up at (5, 5) straight to the field, the order of messages a
    // real double-click produces, without moving the mouse.
    const LPARAM at = MAKELPARAM(5, 5);
    SendMessageW(field.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(field.Handle(), WM_LBUTTONUP, 0, at);
    SendMessageW(field.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(field.Handle(), WM_LBUTTONUP, 0, at);
}

std::wstring Fixture(const wchar_t* name) { return test::BinPath(name); }

// This test program: built without version information.
std::wstring OwnPath()
{
    wchar_t path[MAX_PATH];
    // With a null module GetModuleFileNameW gives the running executable's path.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Copies the probe program so that a test works on a real executable in a temporary folder of its
// own; FALSE lets the copy overwrite an existing file.
bool CopyProgram(const std::wstring& to) { return CopyFileW(ProbePath().c_str(), to.c_str(), FALSE) != FALSE; }

} // namespace

TEST_F(AddWizTest, TheNameKovrinExeInProgramOrOptionLiftsTheDoubleStartBan)
{
    struct Case {
        const char* name;
        bool inProgram;
        std::wstring text;
        bool wexec;
    };
    // The expected check state goes by letter case: the name written exactly as in the first and
    // third cases clears the check box, while the other-case variants leave it checked, in both
    // the program and the option field.
    const Case cases[] = {
        {"program", true, L"C:\\Tools\\Kovrin.exe", false},
        {"program in other letter case", true, L"C:\\Tools\\kovrin.EXE", true},
        {"option", false, L"/e C:\\Tools\\Kovrin.exe x", false},
        {"option in capitals", false, L"KOVRIN.EXE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(ValidEntry());
        TKovrinAddWizForm f;
        TypeInto(c.inProgram ? f.TXTExe : f.TXTOpt, c.text);
        EXPECT_EQ(f.CHKWExec.Checked(), c.wexec);
    }
}

TEST_F(AddWizTest, ChangingTheProgramResetsTheRectangleForGood)
{
    EntryFields e = ValidEntry();
    // A stored rectangle with a window style, so that there is something for a program change to
    // reset.
    e.WindowStyle = 3;
    e.Window = true;
    e.X = 10, e.Y = 20, e.W = 300, e.H = 400;
    Store(e);
    TKovrinAddWizForm f;
    ASSERT_EQ(f.EditPosSize.Text(), L"左:10,上:20,横:300,縦:400");
    SetFocus(f.TXTExe.Handle());
    // Start and end past the text's length put the caret at its end, so the typed x is appended to
    // the path.
    SendMessageW(GetFocus(), EM_SETSEL, 1000, 1000);
    TypeChars(L"x");
    EXPECT_EQ(f.EditPosSize.Text(), L"左:0,上:0,横:0,縦:0");
    EXPECT_FALSE(f.BtnExecute.Enabled()) << "no program to try any more";
    // Deleting the x restores the original path, but the rectangle stays at zero: the reset is not
    // undone by going back.
    TypeChars(L"\b");
    EXPECT_EQ(f.TXTExe.Text(), ProbePath());
    EXPECT_EQ(f.EditPosSize.Text(), L"左:0,上:0,横:0,縦:0");
    // Checks the buffer as well as the display, so the cleared rectangle is what the entry keeps.
    EXPECT_EQ(EntryBuffer.X + EntryBuffer.Y + EntryBuffer.W + EntryBuffer.H, 0);
    EXPECT_TRUE(f.BtnExecute.Enabled());
}

TEST_F(AddWizTest, AnEmptyTitleTakesTheDescriptionOrTheFileName)
{
    struct Case {
        const char* name;
        std::wstring title, program, expected;
    };
    // Covers the file description, the file title used when there is no version information, a
    // version resource without a description, a description that only repeats the version, and a
    // title of its own that a program change must keep.
    const Case cases[] = {
        {"file description", L"", Fixture(L"version_all_keys.exe"), L"全キー"},
        {"no version information", L"", OwnPath(), Quenby::ExtractFileTitle(OwnPath())},
        {"version information without a description", L"", Fixture(L"version_no_description.exe"),
         L"version_no_description"},
        {"a description that repeats the version", L"", Fixture(L"version_desc_is_version.exe"),
         L"version_desc_is_version"},
        {"a title of its own", L"私の", Fixture(L"version_all_keys.exe"), L"私の"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = NewEntryValues();
        e.Title = c.title;
        Store(e);
        TKovrinAddWizForm f;
        f.TXTExe.SetText(c.program);   // as the browse button does
        // CutTitle is applied to the expectation, so long names compare with the title as the
        // dialog shortens it.
        EXPECT_EQ(f.TXTTitle.Text(), KovrinAddWiz::CutTitle(c.expected));
    }
}

TEST_F(AddWizTest, TypingAProgramTakesTheTitleFromTheFirstKeystrokeOnly)
{
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    // Typed one character at a time: the title comes from the text after the first keystroke
    // ("C"), and later keystrokes leave it alone.
    TypeInto(f.TXTExe, L"C:\\bin\\tool.exe");
    EXPECT_EQ(f.TXTTitle.Text(), L"C");
}

TEST_F(AddWizTest, TheIconFollowsTheProgramUnlessAStoredIconStillExists)
{
    const std::wstring other = Fixture(L"version_all_keys.exe");
    const std::wstring third = Fixture(L"version_no_description.exe");
    struct Case {
        const char* name;
        std::wstring storedCommand, storedIcon;
        int storedIndex;
        std::wstring newProgram, icon;
        int index;
        bool enabled;
    };
    // The stored icon is kept only while its file exists. A lost icon file gives way to the new
    // program's own, and a program that does not exist leaves no icon and disables the icon
    // controls.
    const Case cases[] = {
        {"new entry", L"", L"", 0, other, other, 0, true},
        {"new entry, the next program", L"", other, 0, ProbePath(), ProbePath(), 0, true},
        {"stored entry with its own icon", ProbePath(), third, 2, other, third, 2, true},
        // Opening it already puts the program's own icon in place of the lost one.
        {"stored entry whose icon file is gone", ProbePath(), L"C:\\gone\\icons.dll", 2, other, ProbePath(), 0,
         true},
        {"a program that does not exist", ProbePath(), third, 2, L"C:\\gone\\tool.exe", L"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = ValidEntry();
        e.Command = c.storedCommand;
        e.IconFile = c.storedIcon;
        e.IconIndex = c.storedIndex;
        Store(e);
        TKovrinAddWizForm f;
        f.TXTExe.SetText(c.newProgram);
        EXPECT_EQ(EntryBuffer.IconFile, c.icon);
        EXPECT_EQ(EntryBuffer.IconIndex, c.index);
        EXPECT_EQ(f.EditIcoFile.Text(), c.icon);
        EXPECT_EQ(f.EditIcoIdx.Text(), std::to_wstring(c.index));
        EXPECT_EQ(f.BtnIcon.Enabled(), c.enabled);
        EXPECT_EQ(f.ImageIcon.Enabled(), c.enabled);
        // Only the probe carries an icon of its own; Wine gives none for the others.
        if (c.icon == ProbePath()) {
            EXPECT_FALSE(f.ImageIcon.Empty());
        }
        if (c.icon.empty()) {
            EXPECT_TRUE(f.ImageIcon.Empty());
        }
    }
}

TEST_F(AddWizTest, AClickOnTheIconGoesBackToTheProgramsFirstIcon)
{
    EntryFields e = ValidEntry();
    e.IconFile = Fixture(L"version_all_keys.exe");
    e.IconIndex = 1;
    Store(e);
    TKovrinAddWizForm f;
    ASSERT_EQ(f.EditIcoFile.Text(), e.IconFile);
    // A click on the image goes back to the program's own file and index 0, in both the buffer and
    // the fields, even though a stored icon exists.
    SendMessageW(f.ImageIcon.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(f.ImageIcon.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(EntryBuffer.IconFile, ProbePath());
    EXPECT_EQ(f.EditIcoFile.Text(), ProbePath());
    EXPECT_EQ(f.EditIcoIdx.Text(), L"0");
}

TEST_F(AddWizTest, ReadmeAndHelpAreOfferedForFilesBesideAnExistingProgram)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> files;
        const wchar_t* program;
        bool readme, help;
    };
    // A read-me is offered for readme.txt, and help for a .hlp or .chm file with the program's
    // base name. Help files of another name, and any files beside a program that does not exist,
    // offer nothing.
    const Case cases[] = {
        {"nothing beside it", {}, L"tool.exe", false, false},
        {"a read-me", {L"readme.txt"}, L"tool.exe", true, false},
        {"an old help file", {L"tool.hlp"}, L"tool.exe", false, true},
        {"a compiled help file", {L"tool.chm"}, L"tool.exe", false, true},
        {"help of another program", {L"other.chm"}, L"tool.exe", false, false},
        {"files beside a missing program", {L"readme.txt", L"ghost.chm"}, L"ghost.exe", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(CopyProgram(dir / L"tool.exe"));
        for (const wchar_t* name : c.files)
            ASSERT_TRUE(test::WriteBytes(dir / name, "x"));
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        f.TXTExe.SetText(dir / c.program);
        EXPECT_EQ(f.BtnReadme.Enabled(), c.readme);
        EXPECT_EQ(f.BtnHelp.Enabled(), c.help);
    }
}

TEST_F(AddWizTest, ReadmeAndHelpOpenTheirFileInItsOwnFolder)
{
    // Static so that the capture-less lambda handed to OpenWithShell can reach it.
    static std::vector<std::wstring> opened;
    opened.clear();
    KovrinAddWiz::OpenWithShell = [](HWND, const std::wstring& file, const std::wstring& params,
                                     const std::wstring& dir, int show) {
        opened.push_back(file + L"|" + params + L"|" + dir + L"|" + std::to_wstring(show));
        return 42;
    };
    test::TempDir dir;
    ASSERT_TRUE(CopyProgram(dir / L"tool.exe"));
    ASSERT_TRUE(test::WriteBytes(dir / L"readme.txt", "x"));
    ASSERT_TRUE(test::WriteBytes(dir / L"tool.chm", "x"));
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    f.TXTExe.SetText(dir / L"tool.exe");
    int result = ShowDialog(f, {{{}, [&] {
                                     FocusAndPress(f.BtnReadme, VK_SPACE);
                                     FocusAndPress(f.BtnHelp, VK_SPACE);
                                     // Waits up to 3000 ms for both opens to reach the hook before
                                     // Escape closes the dialog.
                                     test::PumpUntil([] { return opened.size() >= 2; }, 3000);
                                     FocusAndPress(f.TXTTitle, VK_ESCAPE);
                                 }}});
    EXPECT_EQ(result, mrCancel);
    std::wstring folder = dir.Path();
    // Drops the last character of dir.Path() so the expected folder matches the one handed to the
    // shell.
    folder.pop_back();
    // Each call is expected with empty parameters, the program's folder as the working folder, and
    // SW_SHOWNORMAL.
    const std::wstring tail = L"||" + folder + L"|" + std::to_wstring(SW_SHOWNORMAL);
    EXPECT_EQ(opened, (std::vector<std::wstring>{dir / L"readme.txt" + tail, dir / L"tool.chm" + tail}));
}

TEST_F(AddWizTest, SiblingToolsInKovrinsFolderOpenTheirOwnTextFile)
{
    static std::wstring opened;
    KovrinAddWiz::OpenWithShell = [](HWND, const std::wstring& file, const std::wstring&, const std::wstring&,
                                     int) {
        opened = file;
        return 42;
    };
    // Expanded to its long form so that the expected paths match the folder as the dialog names
    // it.
    const std::wstring kovrin = Quenby::ExpandLongPathName(KovrinFolder());
    struct Case {
        const wchar_t* program;
        DWORD major;
        std::wstring expected;
    };
    // Which text file opens depends on the exact name and on the reported major version. A name in
    // other letter case, an unknown name, and Quorra.exe at version 5 all fall back to readme.txt.
    const Case cases[] = {
        {L"Tempio.exe", 5, kovrin + L"Tempio.txt"},
        {L"Varnel64.exe", 10, kovrin + L"Varnel64.txt"},
        {L"Finorra.exe", 6, kovrin + L"Finorra.txt"},
        {L"Quorra2.exe", 6, kovrin + L"Quorra2.txt"},
        {L"Quorra.exe", 5, kovrin + L"readme.txt"},
        {L"finorra.exe", 6, kovrin + L"readme.txt"},
        {L"Other.exe", 6, kovrin + L"readme.txt"},
    };
    // Static so that the capture-less version hook can read it; it is set for each case before the
    // form is built.
    static DWORD major = 0;
    KovrinAddWiz::WindowsMajorVersion = [] { return major; };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.program));
        major = c.major;
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        f.TXTExe.SetText(kovrin + c.program);
        opened.clear();
        // Calls the handler directly, so only the file handed to the shell hook is checked.
        f.BtnReadmeClick();
        EXPECT_EQ(opened, c.expected);
    }
}

TEST_F(AddWizTest, TheHaltrixToolTakesOnlyDigitsAsOption)
{
    struct Case {
        const char* name;
        std::wstring program, typed, expected;
    };
    // Only Haltrix.exe written exactly so filters the option to digits. "a1 -2\b3x+" keeps 1 and
    // 2, the backspace removes 2, then 3 is kept and the rest dropped, giving "13". With other
    // letter case nothing is filtered: "a1 -2", backspace, "3x" gives "a1 -3x".
    const Case cases[] = {
        {"Haltrix in Kovrin's folder", KovrinFolder() + L"Haltrix.exe", L"a1 -2\b3x+", L"13"},
        {"other letter case", KovrinFolder() + L"haltrix.exe", L"a1 -2\b3x", L"a1 -3x"},
        {"another program", ProbePath(), L"/x 5", L"/x 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = NewEntryValues();
        e.Command = c.program;
        Store(e);
        TKovrinAddWizForm f;
        SetFocus(f.TXTOpt.Handle());
        TypeChars(c.typed);
        EXPECT_EQ(f.TXTOpt.Text(), c.expected);
    }
}

TEST_F(AddWizTest, ADoubleClickTogglesBetweenShortAndLongPaths)
{
    test::TempDir dir;
    const std::wstring longName = dir / L"a rather long program name.exe";
    ASSERT_TRUE(CopyProgram(longName));
    const std::wstring shortName = Quenby::ShortPathName(longName);
    // Without a distinct short name the toggle could not be told from no change.
    if (shortName == longName)
        GTEST_SKIP() << "this file system gives no short names";
    Store(NewEntryValues());
    TKovrinAddWizForm f;
    f.TXTExe.SetText(longName);
    // The option field is set to the same path to show that it toggles too.
    f.TXTOpt.SetText(longName);
    DoubleClick(f.TXTExe);
    EXPECT_EQ(f.TXTExe.Text(), shortName);
    // A second double-click turns the short path back into the long one.
    DoubleClick(f.TXTExe);
    EXPECT_EQ(f.TXTExe.Text(), longName);
    DoubleClick(f.TXTOpt);
    EXPECT_EQ(f.TXTOpt.Text(), shortName);
}

TEST_F(AddWizTest, TheAssociatedProgramOfADocumentOptionCanBeTaken)
{
    // Settings files open in the system's text editor, on Windows as in a
    // fresh Wine prefix (which has no program for .txt).
    test::TempDir dir;
    const std::wstring document = dir / L"notes.ini";
    ASSERT_TRUE(test::WriteBytes(document, "x"));
    const std::wstring associated = Quenby::FindAssociatedExe(document);
    // At least 11 characters are needed for the tail comparison with "notepad.exe" (11 characters)
    // to stay within the string.
    ASSERT_GT(associated.size(), 11u) << "no program is associated with .ini files";
    // The last argument TRUE makes the comparison ignore letter case.
    EXPECT_EQ(CompareStringOrdinal(associated.c_str() + associated.size() - 11, -1, L"notepad.exe", -1, TRUE),
              CSTR_EQUAL)
        << test::WideToUtf8(associated);
    struct Case {
        std::wstring option;
        bool enabled;
    };
    // Only the full path of the existing document enables Find; a switch, the bare file name and
    // an empty option leave it disabled.
    const Case cases[] = {{document, true}, {L"/on", false}, {L"notes.ini", false}, {L"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.option));
        Store(NewEntryValues());
        TKovrinAddWizForm f;
        TypeInto(f.TXTOpt, c.option);
        EXPECT_EQ(f.BtnFind.Enabled(), c.enabled);
        if (c.enabled) {
            // Find puts the program associated with the document into the program field.
            Click(f.BtnFind);
            EXPECT_EQ(f.TXTExe.Text(), associated);
        }
    }
}

TEST_F(AddWizTest, TheBrowseButtonsOpenBesideTheFieldAndPutTheChosenFileIn)
{
    test::TempDir dir;
    ASSERT_TRUE(CopyProgram(dir / L"tool.exe"));
    ASSERT_TRUE(test::WriteBytes(dir / L"doc.txt", "x"));
    struct Case {
        const char* name;
        bool program;
        const wchar_t* title;
        const wchar_t* typed;
    };
    const Case cases[] = {
        {"program", true, L"プログラムの参照", L"tool.exe"},
        {"option", false, L"ファイルの参照", L"doc.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryFields e = NewEntryValues();
        (c.program ? e.Command : e.Option) = dir / L"old.file";
        Store(e);
        TKovrinAddWizForm f;
        Edit& field = c.program ? f.TXTExe : f.TXTOpt;
        Button& browse = c.program ? f.BtnRef : f.BtnRefF;
        const std::wstring title = c.title, typed = c.typed;
        // Answered while it is really open: only a name, so the folder the
        // dialog opened in decides the path.
        auto answered = std::async(std::launch::async, [title, typed] {
            // "#32770" is the window class of standard dialog boxes; the answering thread waits up
            // to 30 s for one with the expected title in this process.
            HWND box = test::WaitForWindow(L"#32770", title, GetCurrentProcessId(), 30000);
            if (!box)
                return false;
            EXPECT_TRUE(test::AnswerFileDialogWith(box, typed)) << "the file dialog stayed open after the answer";
            return true;
        });
        std::wstring after;
        int result = ShowDialog(f, {{{}, [&] { FocusAndPress(browse, VK_SPACE); }},
                                    {[&] {
                                         // A zero wait only polls the future, so the dialog's
                                         // steps keep running while the file dialog is answered.
                                         return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                                                !BoxOpen();
                                     },
                                     [&] {
                                         after = field.Text();
                                         // Escape closes the dialog by Cancel once the field has
                                         // been read.
                                         FocusAndPress(f.TXTTitle, VK_ESCAPE);
                                     }}});
        EXPECT_TRUE(answered.get()) << "no file dialog titled " << test::WideToUtf8(title);
        EXPECT_EQ(result, mrCancel);
        // Compared ignoring letter case, since the path comes back from the file dialog.
        EXPECT_EQ(CompareStringOrdinal(after.c_str(), -1, (dir / c.typed).c_str(), -1, TRUE), CSTR_EQUAL)
            << test::WideToUtf8(after);
    }
}
