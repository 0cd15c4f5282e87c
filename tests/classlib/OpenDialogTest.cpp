// The open dialog: its caption and filter reach the system dialog, Cancel
// answers false, a chosen file comes back as a full path; the filter index
// goes in and comes back; a chosen shortcut stays a shortcut when asked.
#include "classlib/OpenDialog.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <future>

#include <shlobj.h>
#include <wrl/client.h>

namespace {

TEST(OpenDialog, SystemFilterSeparatesWithNuls)
{
    EXPECT_EQ(classlib::OpenDialog::SystemFilter(L"Kovrin実行ファイル|*.kovrin"),
              std::wstring(L"Kovrin実行ファイル\0*.kovrin\0\0", 23));
}

TEST(OpenDialog, CancelAnswersFalseAndKeepsTheName)
{
    test::BoxAnswerer cancel(L"ファイルを選ぶ", IDCANCEL);
    classlib::OpenDialog d;
    d.Title = L"ファイルを選ぶ";
    d.Filter = L"Kovrin実行ファイル|*.kovrin";
    d.FileName = L"before";
    EXPECT_FALSE(d.Execute(nullptr));
    EXPECT_EQ(cancel.Count(), 1u);
    EXPECT_EQ(d.FileName, L"before");
}

TEST(OpenDialog, AnInitialFolderItCannotUseIsLeftOut)
{
    const std::wstring cases[] = {L"C:\\" + std::wstring(5000, L'a'), L"C:\\no such folder\\at all"};
    for (const std::wstring& folder : cases) {
        SCOPED_TRACE(folder.size());
        test::BoxAnswerer cancel(L"ファイルを選ぶ", IDCANCEL);
        classlib::OpenDialog d;
        d.Title = L"ファイルを選ぶ";
        d.InitialDir = folder;
        EXPECT_FALSE(d.Execute(nullptr));
        EXPECT_EQ(cancel.Count(), 1u) << "the dialog opened and was answered";
    }
}

TEST(OpenDialog, ChosenFileComesBackWithItsFolder)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteBytes(dir / L"pick.kovrin", "x"));
    auto typed = std::async(std::launch::async, [] {
        HWND box = test::WaitForWindow(L"#32770", L"ファイルを選ぶ", GetCurrentProcessId(), 5000);
        if (!box)
            return false;
        // The file-name field: a combo box (cmb13) in the Explorer-style dialog, an edit (edt1) otherwise.
        HWND field = GetDlgItem(box, 0x47C);
        if (!field)
            field = GetDlgItem(box, 0x480);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"pick.kovrin"));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    classlib::OpenDialog d;
    d.Title = L"ファイルを選ぶ";
    d.Filter = L"Kovrin実行ファイル|*.kovrin";
    d.InitialDir = dir.Path();
    ASSERT_TRUE(d.Execute(nullptr));
    EXPECT_TRUE(typed.get());
    EXPECT_EQ(CompareStringOrdinal(d.FileName.c_str(), -1, (dir / L"pick.kovrin").c_str(), -1, TRUE), CSTR_EQUAL)
        << test::WideToUtf8(d.FileName);
}

// Waits for the dialog with this title, reads the filter combo's choice,
// types a name into the file-name field and presses Open/Save.
std::future<int> TypeIntoDialog(const std::wstring& title, const std::wstring& name)
{
    return std::async(std::launch::async, [title, name] {
        HWND box = test::WaitForWindow(L"#32770", title, GetCurrentProcessId(), 5000);
        if (!box)
            return -2;
        const int filter = static_cast<int>(SendMessageW(GetDlgItem(box, 0x470), CB_GETCURSEL, 0, 0));
        HWND field = GetDlgItem(box, 0x47C);
        if (!field)
            field = GetDlgItem(box, 0x480);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return filter;
    });
}

TEST(OpenDialog, FilterIndexReachesTheDialogAndComesBack)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteBytes(dir / L"pick.exe", "x"));
    classlib::OpenDialog d;
    d.Title = L"フィルタを選ぶ";
    d.Filter = L"全てのファイル(*.*)|*.*|プログラム(*.EXE)|*.EXE";
    d.FilterIndex = 2;
    d.InitialDir = dir.Path();
    auto typed = TypeIntoDialog(d.Title, L"pick.exe");
    ASSERT_TRUE(d.Execute(nullptr));
    EXPECT_EQ(typed.get(), 1) << "the second filter is shown first";
    EXPECT_EQ(d.FilterIndex, 2);
}

// A shell shortcut to `target`, made for the test.
bool MakeShortcut(const std::wstring& link, const std::wstring& target)
{
    Microsoft::WRL::ComPtr<IShellLinkW> shell;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&shell))))
        return false;
    shell->SetPath(target.c_str());
    Microsoft::WRL::ComPtr<IPersistFile> file;
    return SUCCEEDED(shell.As(&file)) && SUCCEEDED(file->Save(link.c_str(), TRUE));
}

TEST(OpenDialog, ShortcutStaysAShortcutUnlessLinksAreFollowed)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteBytes(dir / L"target.txt", "x"));
    ASSERT_TRUE(MakeShortcut(dir / L"link.lnk", dir / L"target.txt"));
    classlib::OpenDialog d;
    d.Title = L"ショートカットを選ぶ";
    d.InitialDir = dir.Path();
    d.DereferenceLinks = false;
    auto typed = TypeIntoDialog(d.Title, L"link.lnk");
    ASSERT_TRUE(d.Execute(nullptr));
    typed.get();
    EXPECT_EQ(CompareStringOrdinal(d.FileName.c_str(), -1, (dir / L"link.lnk").c_str(), -1, TRUE), CSTR_EQUAL)
        << test::WideToUtf8(d.FileName);
}

} // namespace
