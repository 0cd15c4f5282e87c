// The save dialog: a typed name gets the default extension, an existing file
// is only replaced after the user agreed, Cancel answers false.
#include "classlib/SaveDialog.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// Types a name into the save dialog with this title and presses Save.
std::future<bool> TypeName(const std::wstring& title, const std::wstring& name)
{
    return std::async(std::launch::async, [title, name] {
        HWND box = test::WaitForWindow(L"#32770", title, GetCurrentProcessId(), 5000);
        if (!box)
            return false;
        HWND field = GetDlgItem(box, 0x47C);
        if (!field)
            field = GetDlgItem(box, 0x480);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

TEST(SaveDialog, TypedNameGetsTheDefaultExtension)
{
    test::TempDir dir;
    classlib::SaveDialog d;
    d.Title = L"保存先を選ぶ";
    d.Filter = L"Kovrin実行ファイル(*.kovrin)|*.kovrin";
    d.DefaultExt = L"kovrin";
    d.InitialDir = dir.Path();
    auto typed = TypeName(d.Title, L"新しい");
    ASSERT_TRUE(d.Execute(nullptr));
    EXPECT_TRUE(typed.get());
    EXPECT_TRUE(SamePath(d.FileName, dir / L"新しい.kovrin")) << test::WideToUtf8(d.FileName);
}

struct QuestionSearch {
    HWND dialog;
    const std::wstring* title;
    HWND found = nullptr;
};

// A system callback: declared CALLBACK, as the 32-bit build needs.
BOOL CALLBACK FindQuestion(HWND hwnd, LPARAM lp)
{
    auto* s = reinterpret_cast<QuestionSearch*>(lp);
    wchar_t cls[16]{};
    GetClassNameW(hwnd, cls, 16);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (hwnd != s->dialog && pid == GetCurrentProcessId() && IsWindowVisible(hwnd) &&
        std::wstring(cls) == L"#32770" && test::WindowText(hwnd) == *s->title) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// A second box with the dialog's caption, other than the dialog itself.
HWND WaitForQuestion(HWND dialog, const std::wstring& title, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        QuestionSearch search{dialog, &title};
        EnumWindows(FindQuestion, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(10);   // another thread's windows: nothing to wait on
    }
    return nullptr;
}

TEST(SaveDialog, ExistingFileIsReplacedOnlyAfterTheUserAgreed)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteBytes(dir / L"old.kovrin", "x"));
    classlib::SaveDialog d;
    d.Title = L"上書きの確認";
    d.DefaultExt = L"kovrin";
    d.InitialDir = dir.Path();
    // The question comes as a box of its own: first No (the dialog stays),
    // then the same name again and Yes.
    auto answered = std::async(std::launch::async, [&] {
        HWND box = test::WaitForWindow(L"#32770", d.Title, GetCurrentProcessId(), 5000);
        if (!box)
            return 0;
        int questions = 0;
        for (int button : {IDNO, IDYES}) {
            HWND field = GetDlgItem(box, 0x47C);
            if (!field)
                field = GetDlgItem(box, 0x480);
            SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"old.kovrin"));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            HWND question = WaitForQuestion(box, d.Title, 5000);
            if (!question)
                return questions;
            ++questions;
            PostMessageW(question, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
            for (int i = 0; i < 500 && IsWindow(question); ++i)
                Sleep(10);   // the box goes on the dialog's thread
        }
        return questions;
    });
    ASSERT_TRUE(d.Execute(nullptr));
    EXPECT_EQ(answered.get(), 2) << "no question before replacing the file";
    EXPECT_TRUE(SamePath(d.FileName, dir / L"old.kovrin"));
}

TEST(SaveDialog, CancelAnswersFalseAndKeepsTheName)
{
    test::BoxAnswerer cancel(L"保存しない", IDCANCEL);
    classlib::SaveDialog d;
    d.Title = L"保存しない";
    d.FileName = L"before.kovrin";
    EXPECT_FALSE(d.Execute(nullptr));
    EXPECT_EQ(cancel.Count(), 1u);
    EXPECT_EQ(d.FileName, L"before.kovrin");
}

} // namespace
