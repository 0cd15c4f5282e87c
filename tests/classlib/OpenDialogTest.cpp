// The open dialog: its caption and filter reach the system dialog, Cancel
// answers false, a chosen file comes back as a full path.
#include "classlib/OpenDialog.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <future>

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

} // namespace
