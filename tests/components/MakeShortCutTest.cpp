// The shortcut maker against real .lnk files: every value saved and read back,
// long texts read whole, empty values after longer ones, the folders a bare
// name is relative to.
#include "kovrin/components/MakeShortCut.h"

#include "support/ScratchRegistry.h"
#include "support/ShortcutFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

namespace {

using MakeShortCut::TMakeShortCut;
using MakeShortCut::TShowMode;
using MakeShortCut::TSysPath;

// Writes a one-byte file so the shortcut has a real target, and returns the path so a call can sit
// inside an assignment; a failed write is reported but the test goes on.
std::wstring MakeFile(const std::wstring& path)
{
    EXPECT_TRUE(test::WriteBytes(path, "x")) << "could not create " << test::WideToUtf8(path);
    return path;
}

class ShortCutFiles : public ::testing::Test {
protected:
    // Each test gets its own temporary folder; operator/ joins a name onto it, and Path() ends in
    // a separator, since later tests append a bare name to it directly.
    test::TempDir temp_;
};

TEST_F(ShortCutFiles, EveryValueRoundTripsAndEachShowModeIsStoredAsItsNumber)
{
    struct Case {
        TShowMode mode;
        int stored;
    };
    // The stored numbers are the Win32 show commands SW_SHOWNORMAL (1), SW_SHOWMAXIMIZED (3) and
    // SW_SHOWMINNOACTIVE (7); the file must hold the number, not the enumerator.
    const Case cases[] = {{MakeShortCut::tsNormal, 1}, {MakeShortCut::tsMax, 3}, {MakeShortCut::tsMin, 7}};
    // A Japanese name containing a space and an ampersand checks that such characters pass through
    // saving and loading unaltered.
    const std::wstring target = MakeFile(temp_ / L"朝の準備 & more.kovrin");
    for (const Case& c : cases) {
        // Tags any failure inside the loop with the show-command number of its case.
        SCOPED_TRACE(c.stored);
        const std::wstring lnk = temp_ / (L"case" + std::to_wstring(c.stored) + L".lnk");
        TMakeShortCut writer;
        writer.SCFileName = lnk;
        writer.SCExecFile = target;
        // Quotes and an embedded space must come back exactly as written.
        writer.SCArguments = L"/e \"引数 付き\"";
        writer.SCWorkDir = temp_.Path();
        writer.SCDescription = L"説明 " + target;
        writer.SCShowCmd = c.mode;
        writer.SCSave();
        ASSERT_TRUE(test::FileExists(lnk));
        EXPECT_EQ(test::StoredShowCommand(lnk), c.stored);

        TMakeShortCut reader;
        reader.SCFileName = lnk;
        reader.SCLoad();
        EXPECT_EQ(reader.SCExecFile, target);
        EXPECT_EQ(reader.SCArguments, writer.SCArguments);
        EXPECT_EQ(reader.SCWorkDir, writer.SCWorkDir);
        EXPECT_EQ(reader.SCDescription, writer.SCDescription);
        EXPECT_EQ(reader.SCFileName, lnk) << "loading leaves the file name alone";
        // A reader left at its default system path reads SCFileName as given.
        EXPECT_EQ(reader.SCSystemPath, MakeShortCut::tpBlank);
    }
}

TEST_F(ShortCutFiles, LongTargetAndDescriptionComeBackWhole)
{
    // The longest target the shell-link object stores (259 characters; it
    // refuses a full MAX_PATH and beyond), well past where a 255-character
    // buffer would cut it into the name of another file.
    constexpr size_t TargetLength = MAX_PATH - 1;
    std::wstring folder = temp_.Path();
    // Grows the path in 41-character folders until it reaches at least 239 characters; with a
    // 40-character temporary path it stops at 245, leaving 259 - 245 - 7 = 7 'f' characters before
    // ".kovrin".
    while (folder.size() < TargetLength - 20) {
        folder += std::wstring(40, L'd') + L"\\";
        // A folder left by an earlier run counts as created.
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
            << "could not create a folder " << folder.size() << " characters long";
    }
    std::wstring target = folder + std::wstring(TargetLength - folder.size() - 7, L'f') + L".kovrin";
    ASSERT_EQ(target.size(), TargetLength);
    MakeFile(target);
    // The longest description the interface keeps, with its terminating NUL.
    const std::wstring description(INFOTIPSIZE - 1, L'説');

    TMakeShortCut shortcut;
    shortcut.SCFileName = temp_ / L"long.lnk";
    shortcut.SCExecFile = target;
    // Arguments of 400 characters go beyond MAX_PATH as well.
    shortcut.SCArguments = std::wstring(400, L'a');
    shortcut.SCWorkDir = folder;
    shortcut.SCDescription = description;
    shortcut.SCSave();

    TMakeShortCut reader;
    reader.SCFileName = shortcut.SCFileName;
    reader.SCLoad();
    EXPECT_EQ(reader.SCExecFile.size(), TargetLength);
    EXPECT_EQ(reader.SCExecFile, target);
    EXPECT_EQ(reader.SCArguments, shortcut.SCArguments);
    EXPECT_EQ(reader.SCWorkDir, folder);
    EXPECT_EQ(reader.SCDescription, description);
}

// The same reader loads the full shortcut first, so each field holds long text before the bare one
// is read; empty results show that loading overwrites every field instead of keeping old text.
TEST_F(ShortCutFiles, EmptyValuesReadAsEmptyAfterLongerOnes)
{
    const std::wstring target = MakeFile(temp_ / L"a.kovrin");
    TMakeShortCut full;
    full.SCFileName = temp_ / L"full.lnk";
    full.SCExecFile = target;
    full.SCArguments = L"a long argument text";
    full.SCWorkDir = temp_.Path();
    full.SCDescription = L"a long description text";
    full.SCSave();
    TMakeShortCut bare;
    bare.SCFileName = temp_ / L"bare.lnk";
    bare.SCExecFile = target;
    bare.SCSave();

    TMakeShortCut reader;
    reader.SCFileName = full.SCFileName;
    reader.SCLoad();
    ASSERT_EQ(reader.SCDescription, full.SCDescription);
    reader.SCFileName = bare.SCFileName;
    reader.SCLoad();
    EXPECT_EQ(reader.SCExecFile, target);
    EXPECT_EQ(reader.SCArguments, L"");
    EXPECT_EQ(reader.SCWorkDir, L"");
    EXPECT_EQ(reader.SCDescription, L"");
}

TEST_F(ShortCutFiles, SavingReplacesAnExistingShortcut)
{
    const std::wstring lnk = temp_ / L"same.lnk";
    TMakeShortCut shortcut;
    shortcut.SCFileName = lnk;
    shortcut.SCExecFile = MakeFile(temp_ / L"first.kovrin");
    shortcut.SCDescription = L"first";
    shortcut.SCSave();
    shortcut.SCExecFile = MakeFile(temp_ / L"second.kovrin");
    shortcut.SCDescription = L"second";
    shortcut.SCShowCmd = MakeShortCut::tsMax;
    shortcut.SCSave();

    TMakeShortCut reader;
    reader.SCFileName = lnk;
    reader.SCLoad();
    EXPECT_EQ(reader.SCExecFile, temp_ / L"second.kovrin");
    EXPECT_EQ(reader.SCDescription, L"second");
    // 3 is the maximized show command, showing the second save rewrote the file rather than
    // leaving the first.
    EXPECT_EQ(test::StoredShowCommand(lnk), 3);
}

TEST_F(ShortCutFiles, MissingFileReadsAsEmptyValuesWithoutAMessage)
{
    // Stands by to answer a message box from this process with OK so one cannot stall the test;
    // its count must stay zero.
    test::BoxAnswerer box(L"", IDOK, GetCurrentProcessId());
    TMakeShortCut reader;
    reader.SCExecFile = L"left over";
    reader.SCDescription = L"left over";
    reader.SCFileName = temp_ / L"none.lnk";
    reader.SCLoad();
    EXPECT_EQ(reader.SCExecFile, L"");
    EXPECT_EQ(reader.SCDescription, L"");
    // A failed load also puts the show mode back to normal.
    EXPECT_EQ(reader.SCShowCmd, MakeShortCut::tsNormal);
    EXPECT_EQ(box.Count(), 0u);
    EXPECT_FALSE(test::FileExists(reader.SCFileName)) << "loading created the file";
}

// Folders a bare name is relative to, with the user's registry redirected.
class ShortCutFolders : public ::testing::Test {
protected:
    // Asks the shell for a folder by CSIDL as it is now; returns an empty string if the call
    // fails, so a missing folder can be told apart.
    std::wstring ShellFolder(int csidl)
    {
        wchar_t buffer[MAX_PATH + 1] = {};
        if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)))
            return {};
        return buffer;
    }
    // HKEY_CURRENT_USER stays redirected for the fixture's lifetime, so the Shell Folders values
    // written by the tests never touch the real user's.
    test::ScratchCurrentUser user_{L"ShortCutFolders"};
    test::TempDir desktop_, startMenu_;
};

TEST_F(ShortCutFolders, BareNameGoesIntoTheNamedShellFolder)
{
    ASSERT_TRUE(user_.Ready()) << "HKEY_CURRENT_USER could not be redirected";
    ASSERT_TRUE(user_.SetString(test::ShellFoldersKey, L"Desktop", desktop_.Path().substr(0, desktop_.Path().size() - 1)));
    ASSERT_TRUE(user_.SetString(test::ShellFoldersKey, L"Start Menu", startMenu_.Path().substr(0, startMenu_.Path().size() - 1)));
    struct Case {
        TSysPath path;
        std::wstring folder;
    };
    const std::wstring absolute = desktop_ / L"absolute.lnk";
    const Case cases[] = {
        {MakeShortCut::tpDesktop, desktop_.Path()},
        {MakeShortCut::tpStartMenu, startMenu_.Path()},
    };
    for (const Case& c : cases) {
        TMakeShortCut shortcut;
        shortcut.SCSystemPath = c.path;
        shortcut.SCFileName = L"Run.lnk";
        shortcut.SCExecFile = MakeFile(desktop_ / L"run.kovrin");
        EXPECT_EQ(shortcut.GetSaveName(), c.folder + L"Run.lnk");
        // A bare name resolves to the same full path whether saving or loading.
        EXPECT_EQ(shortcut.GetLoadName(), shortcut.GetSaveName());
        shortcut.SCSave();
        EXPECT_TRUE(test::FileExists(c.folder + L"Run.lnk"));
        TMakeShortCut reader;
        reader.SCSystemPath = c.path;
        reader.SCFileName = L"Run.lnk";
        reader.SCLoad();
        EXPECT_EQ(reader.SCExecFile, shortcut.SCExecFile);
    }
    TMakeShortCut blank;
    // With the system path left blank an absolute name is used unchanged.
    blank.SCFileName = absolute;
    EXPECT_EQ(blank.GetSaveName(), absolute);
    EXPECT_EQ(blank.GetLoadName(), absolute);
}

TEST_F(ShortCutFolders, WithoutAShellFoldersValueTheShellsOwnFolderIsUsedNotTheDriveRoot)
{
    ASSERT_TRUE(user_.Ready()) << "HKEY_CURRENT_USER could not be redirected";
    // The key is there but names neither folder.
    ASSERT_TRUE(user_.SetString(test::ShellFoldersKey, L"Personal", desktop_.Path()));
    struct Case {
        TSysPath path;
        int csidl;
    };
    const Case cases[] = {{MakeShortCut::tpDesktop, CSIDL_DESKTOPDIRECTORY}, {MakeShortCut::tpStartMenu, CSIDL_STARTMENU}};
    for (const Case& c : cases) {
        TMakeShortCut shortcut;
        shortcut.SCSystemPath = c.path;
        shortcut.SCFileName = L"Run.lnk";
        const std::wstring name = shortcut.GetSaveName();
        // An empty folder joined with a separator would put the file at the root of the current
        // drive.
        EXPECT_NE(name, L"\\Run.lnk");
        const std::wstring folder = ShellFolder(c.csidl);
        // Where the shell itself knows no such folder, the component is expected to give no name
        // at all.
        if (folder.empty())
            EXPECT_EQ(name, L"") << "no folder known: no name, nothing written anywhere";
        else
            EXPECT_EQ(name, folder + L"\\Run.lnk");
    }
}

} // namespace
