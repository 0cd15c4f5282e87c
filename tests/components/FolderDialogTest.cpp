// The folder dialog driven as a person drives it: the shell's dialog comes up
// owned by the form, a folder is chosen in it (or the dialog is cancelled),
// and Execute reports what was chosen.
#include "kovrin/components/FolderDialog.h"

#include "classlib/Form.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <string>
#include <thread>

using namespace classlib;
using FolderDialog::TFolderDlg;

namespace {

class OwnerForm : public Form {
public:
    OwnerForm() : Form({.caption = L"フォルダの持ち主", .clientWidth = 200, .clientHeight = 100}) { DoCreate(); }
};

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    if (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

bool SameFolder(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The browse dialog of this process (no other dialog box is up in these tests).
HWND WaitForBrowseDialog(DWORD timeoutMs)
{
    return test::WaitForWindow(L"#32770", L"", GetCurrentProcessId(), timeoutMs);
}

// What the helper thread saw of the dialog.
struct Seen {
    std::atomic<bool> found{false};
    HWND owner = nullptr;
    std::wstring texts;   // every static text of the dialog
    std::wstring selected;   // the tree's selected folder when the helper last looked
};

// The text of the folder the dialog's tree has selected.
std::wstring SelectedFolderText(HWND dialog)
{
    HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!tree || !item)
        return {};
    wchar_t text[MAX_PATH]{};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// Drives the dialog from a second thread while Execute runs its modal loop
// here: waits for it, optionally selects `folder`, waits until the tree shows
// the folder named `leaf` selected (the dialog fills its tree while it starts)
// and presses `button`. Gives up after a while, leaving `found` false.
std::thread Drive(Seen& seen, std::wstring folder, std::wstring leaf, int button)
{
    return std::thread([&seen, folder, leaf, button] {
        HWND dialog = WaitForBrowseDialog(10000);
        if (!dialog)
            return;
        seen.owner = GetWindow(dialog, GW_OWNER);
        for (HWND c = FindWindowExW(dialog, nullptr, L"Static", nullptr); c;
             c = FindWindowExW(dialog, c, L"Static", nullptr))
            seen.texts += test::WindowText(c) + L"|";
        bool selected = leaf.empty();
        for (ULONGLONG end = GetTickCount64() + 10000; !selected && GetTickCount64() < end;) {
            if (!folder.empty())
                SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
            seen.selected = SelectedFolderText(dialog);
            selected = seen.selected == leaf;
            if (!selected)
                Sleep(50);   // polling the dialog's tree from this helper thread
        }
        seen.found = selected;
        PostMessageW(dialog, WM_COMMAND, selected ? button : IDCANCEL, 0);
    });
}

TEST(FolderDialog, OkOnAFolderGivesItsFullPath)
{
    test::TempDir dir;
    const std::wstring folder = dir / L"作業フォルダ";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    OwnerForm form;
    form.Show();
    TFolderDlg dialog(&form);
    dialog.Title = L"フォルダを選択してください。";

    Seen seen;
    std::thread driver = Drive(seen, folder, L"作業フォルダ", IDOK);
    bool chosen = dialog.Execute();
    driver.join();
    ASSERT_TRUE(seen.found) << "the folder dialog never appeared or never showed the folder selected; selected: \""
                            << test::WideToUtf8(seen.selected) << "\"";
    EXPECT_EQ(seen.owner, form.Handle());
    EXPECT_NE(seen.texts.find(L"フォルダを選択してください。"), std::wstring::npos) << test::WideToUtf8(seen.texts);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(SameFolder(dialog.FolderName, folder)) << test::WideToUtf8(dialog.FolderName);
    form.Hide();
}

TEST(FolderDialog, CancelGivesFalseAndEmptiesAnEarlierFolder)
{
    OwnerForm form;
    TFolderDlg dialog(&form);
    dialog.FolderName = L"C:\\windows";
    Seen seen;
    std::thread driver = Drive(seen, L"", L"", IDCANCEL);
    bool chosen = dialog.Execute();
    driver.join();
    ASSERT_TRUE(seen.found) << "the folder dialog never appeared or never showed the folder selected; selected: \""
                            << test::WideToUtf8(seen.selected) << "\"";
    EXPECT_FALSE(chosen);
    EXPECT_EQ(dialog.FolderName, L"");
}

TEST(FolderDialog, RootIsSelectedWhenTheDialogOpens)
{
    test::TempDir dir;
    const std::wstring folder = WithoutTrailingBackslash(dir.Path());
    TFolderDlg dialog;
    dialog.Root = folder;
    Seen seen;
    const std::wstring leaf = folder.substr(folder.rfind(L'\\') + 1);
    std::thread driver = Drive(seen, L"", leaf, IDOK);   // OK on what Root selected
    bool chosen = dialog.Execute();
    driver.join();
    ASSERT_TRUE(seen.found) << "the folder dialog never appeared or never showed the folder selected; selected: \""
                            << test::WideToUtf8(seen.selected) << "\"";
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(SameFolder(dialog.FolderName, folder)) << test::WideToUtf8(dialog.FolderName);
}

} // namespace
