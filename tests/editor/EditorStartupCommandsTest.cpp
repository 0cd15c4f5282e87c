// The editor window's Startup menu, file-type, help and about commands as the
// user reaches them: the shortcut items checked each time the menu opens, the
// items chosen by their menu commands. The
// Startup folder is a temporary one through the redirected shell folder
// value; the setup program is a fake in a test folder that records its start.
#include "EditorFiles.h"

#include "classlib/Application.h"
#include "kovrin/components/MakeShortCut.h"
#include "kovrin/editor/KovrinConfigStartUps.h"
#include "support/ScratchRegistry.h"

#include <gtest/gtest.h>

#include <future>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace editortest;

bool ItemEnabled(const classlib::MenuItem& item)
{
    MENUITEMINFOW info{sizeof info, MIIM_STATE};
    GetMenuItemInfoW(item.Parent()->Handle(), static_cast<UINT>(item.CommandId()), FALSE, &info);
    return (info.fState & MFS_DISABLED) == 0;
}

class EditorStartupCommands : public EditorForm {
protected:
    void SetUp() override
    {
        EditorForm::SetUp();
        savedFolder_ = KovrinConfig::KovrinFolder;
        savedVista_ = KovrinConfig::VistaOrLater;
        savedOpen_ = KovrinConfig::ShellOpen;
        KovrinConfig::KovrinFolder = [this] { return kovrin_.Path(); };
        ASSERT_TRUE(CopyFileW(test::BinPath(L"probe.exe").c_str(), (kovrin_ / L"Kitorna.exe").c_str(), FALSE));
        SetEnvironmentVariableW(L"PROBE_REPORT", report_.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"PROBE_REPORT", nullptr);
        KovrinConfig::KovrinFolder = savedFolder_;
        KovrinConfig::VistaOrLater = savedVista_;
        KovrinConfig::ShellOpen = savedOpen_;
        EditorForm::TearDown();
    }
    // Chooses a menu item as a click on it does: the window gets its command.
    void Choose(const classlib::MenuItem& item)
    {
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(item.CommandId(), 0), 0);
    }
    // The Startup menu opens: the window hears of it as from the menu bar
    // (the sub-menu's handle, its place on the bar). Answers whether its two
    // shortcut items are enabled then.
    std::pair<bool, bool> ShortcutItemsWhenOpened()
    {
        const int place = 3;   // ファイル, 編集, 移動, スタートアップ
        EXPECT_EQ(GetSubMenu(GetMenu(form->Handle()), place), form->NNStartUps.Handle());
        SendMessageW(form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(form->NNStartUps.Handle()),
                     MAKELPARAM(place, 0));
        return {ItemEnabled(form->MNStartUpSC), ItemEnabled(form->MNStartUpAllSC)};
    }

    test::TempDir kovrin_, docs_, reportDir_;
    std::wstring report_ = reportDir_ / L"setup.txt";

private:
    std::function<std::wstring()> savedFolder_;
    std::function<bool()> savedVista_;
    std::function<void(HWND, const std::wstring&, const std::wstring&)> savedOpen_;
};

TEST_F(EditorStartupCommands, ShortcutItemsFollowTheDocumentEachTimeTheMenuOpens)
{
    Show({});
    struct Case {
        const char* name;
        bool named;
        int rows;
        bool enabled;
    };
    // One window throughout: the items follow each change of the document.
    const Case cases[] = {
        {"unnamed, empty", false, 0, false}, {"named, two rows", true, 2, true}, {"named, empty", true, 0, false},
        {"unnamed, one row", false, 1, false}, {"named, one row", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ME::Document.BatchFileName = c.named ? docs_ / L"Morning.kovrin" : L"";
        ME::Document.EntryCount = 0;
        for (int i = 0; i < c.rows; ++i)
            ME::Document.Entry(++ME::Document.EntryCount) = ProbeEntry(L"e" + std::to_wstring(i));
        form->RefreshList();
        const auto [user, all] = ShortcutItemsWhenOpened();
        EXPECT_EQ(user, c.enabled);
        EXPECT_EQ(all, c.enabled);
        EXPECT_TRUE(ItemEnabled(form->MNStartUp));
        EXPECT_TRUE(ItemEnabled(form->MNStartUpAll));
    }
}

TEST_F(EditorStartupCommands, TheShortcutItemWritesTheShortcutIntoTheStartupFolder)
{
    test::ScratchCurrentUser user(L"EditorMenuStartup");
    ASSERT_TRUE(user.Ready()) << "HKEY_CURRENT_USER could not be redirected";
    test::TempDir startup;
    ASSERT_TRUE(user.SetString(test::ShellFoldersKey, L"Startup", startup.Path().substr(0, startup.Path().size() - 1)));
    const std::wstring batch = docs_ / L"Morning.kovrin";
    ASSERT_TRUE(test::WriteBytes(batch, "x"));

    Show({ProbeEntry(L"one")});
    ME::Document.BatchFileName = batch;
    ShortcutItemsWhenOpened();
    Choose(form->MNStartUpSC);
    const std::wstring lnk = startup / L"Morning.lnk";
    ASSERT_TRUE(test::FileExists(lnk)) << "no shortcut in the Startup folder";
    MakeShortCut::TMakeShortCut read;
    read.SCFileName = lnk;
    read.SCLoad();
    EXPECT_EQ(read.SCExecFile, batch);
    EXPECT_EQ(read.SCWorkDir, docs_.Path());
    EXPECT_EQ(read.SCDescription, batch);

    // A document without a name makes no shortcut, even when the command comes.
    DeleteFileW(lnk.c_str());
    ME::Document.BatchFileName.clear();
    Choose(form->MNStartUpSC);
    EXPECT_FALSE(test::FileExists(startup / L".lnk"));
    EXPECT_FALSE(test::FileExists(lnk));
}

TEST_F(EditorStartupCommands, SetupCommandsStartTheSetupProgramWithTheirCommandLines)
{
    // HKEY_CLASSES_ROOT of this process goes to a scratch key: the editor's
    // own key creation must not change the test prefix.
    const std::wstring base = L"Software\\QuenbySuiteLastingTestKeys\\MenuClasses-" + std::to_wstring(GetCurrentProcessId());
    HKEY scratch = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, base.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, scratch), ERROR_SUCCESS);
    struct Restore {
        HKEY key;
        std::wstring path;
        ~Restore()
        {
            RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
            RegDeleteTreeW(key, nullptr);
            RegCloseKey(key);
            RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
            RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuenbySuiteLastingTestKeys");   // when empty
        }
    } restore{scratch, base};

    const std::wstring batch = docs_ / L"Morning.kovrin";
    Show({ProbeEntry(L"one")});
    ME::Document.BatchFileName = batch;
    KovrinConfig::VistaOrLater = [] { return true; };
    struct Case {
        classlib::MenuItem* item;
        std::wstring arguments;
    };
    const Case cases[] = {
        {&form->MNKovrin, L"/Reg"},
        {&form->MNStartUpAll, L"/Dir"},
        {&form->MNStartUpAllSC, L"/SC \"" + batch + L"\""},
    };
    size_t runs = 0;
    const std::wstring exe = kovrin_ / L"Kitorna.exe";
    for (const Case& c : cases) {
        SCOPED_TRACE(test::WideToUtf8(c.arguments));
        Choose(*c.item);
        ASSERT_TRUE(test::WaitProbeRuns(report_, ++runs, 15000)) << "the setup program was not started";
        const std::wstring cmdline = test::ReadProbeReport(report_).back().WGet("cmdline");
        EXPECT_TRUE(cmdline == exe + L" " + c.arguments || cmdline == L"\"" + exe + L"\" " + c.arguments)
            << test::WideToUtf8(cmdline);
    }
    HKEY made = nullptr;
    EXPECT_EQ(RegOpenKeyExW(scratch, L"kovrinfile\\shell\\open\\command", 0, KEY_READ, &made), ERROR_SUCCESS)
        << "the registration's keys were opened or made";
    if (made)
        RegCloseKey(made);
}

TEST_F(EditorStartupCommands, HelpOpensTheHelpFileBesideKovrin)
{
    std::vector<std::wstring> calls;
    KovrinConfig::ShellOpen = [&](HWND, const std::wstring& verb, const std::wstring& file) {
        calls.push_back(verb + L"|" + file);
    };
    const std::wstring savedHelp = classlib::App().HelpFile;
    classlib::App().HelpFile = L"Kovrin.chm";
    Show({});
    Choose(form->MNHelpShow);
    classlib::App().HelpFile = savedHelp;
    EXPECT_EQ(calls, std::vector<std::wstring>{L"open|" + kovrin_.Path() + L"Kovrin.chm"});
}

TEST_F(EditorStartupCommands, TheAboutItemShowsTheAboutBoxUntilItIsClosed)
{
    Show({});
    auto closer = std::async(std::launch::async, [] {
        HWND about = test::WaitForWindow(L"", L"Kovrin - バージョン情報", GetCurrentProcessId(), 30000);
        if (about)
            PostMessageW(about, WM_CLOSE, 0, 0);
        // The test thread sits in the box's loop until it closes.
        if (about && !test::CloseAfterAnswer(about, 10000)) {
            ADD_FAILURE() << "the about box stayed open after WM_CLOSE";
            for (int again = 0; again < 20 && IsWindow(about) && IsWindowVisible(about); ++again) {
                PostMessageW(about, WM_KEYDOWN, VK_ESCAPE, 1);
                PostMessageW(about, WM_CLOSE, 0, 0);
                Sleep(100);   // watching another thread's window: nothing to wait on
            }
        }
        return about != nullptr;
    });
    Choose(form->MNVer);
    EXPECT_TRUE(closer.get()) << "the about box did not show within 30 s";
    EXPECT_FALSE(IsWindow(test::WaitForWindow(L"", L"Kovrin - バージョン情報", GetCurrentProcessId(), 0)))
        << "the about box is gone after it closed";
}

} // namespace
