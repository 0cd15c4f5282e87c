/*
 * Builds entries and drives the editor window for the editor tests. ProbeEntry fills an entry for
 * probe.exe in the tests' binary folder, and MissingEntry copies it with a command that does not
 * exist and marks it disabled. The EditorForm fixture puts the application data in a temporary
 * folder. Show and ShowNext load entries into the global ME::Document and have the window refresh
 * from it. CtrlHeld, KeyToFocus and SelectRowOf act through this thread's key state and through
 * window messages.
 */
#include "EditorFiles.h"

#include "classlib/Exception.h"
#include "common/Quenby.h"

#include <commctrl.h>

#include <cstring>

namespace editortest {

ME::BatchEntry ProbeEntry(const std::wstring& title)
{
    ME::BatchEntry e;
    e.Enabled = true;
    e.Title = title;
    e.Command = test::BinPath(L"probe.exe");
    e.Option = L"/tag " + title;
    e.Work = test::BinDir();
    e.WaitTime = 1;
    e.WaitExec = true;
    e.WExec = true;
    return e;
}

ME::BatchEntry MissingEntry(const std::wstring& title, const std::wstring& folder)
{
    ME::BatchEntry e = ProbeEntry(title);
    // The path is joined as plain text, so folder must end in a separator: L"C:\\t\\" with title
    // L"x" gives L"C:\\t\\missing-x.exe".
    e.Command = folder + L"missing-" + title + L".exe";
    e.Enabled = false;
    return e;
}

void EditorForm::SetUp()
{
    std::wstring base = temp / L"appdata";
    CreateDirectoryW(base.c_str(), nullptr);
    // The lambda ignores its argument, so every lookup of the base folder yields the temporary
    // folder.
    Quenby::AppDataBaseFolder = [base](int) { return base; };
    ASSERT_TRUE(Quenby::CreateAppDataFolder(L"Kovrin", false));
    // SettingsIniPath is built from AppDataFolder, so it is set only after the folder is made.
    ME::SettingsIniPath = Quenby::AppDataFolder + L"Kovrin.ini";
    ME::Document = ME::BatchDocument{};
}

void EditorForm::TearDown()
{
    form.reset();
    ME::Document = ME::BatchDocument{};
}

void EditorForm::Show(const std::vector<ME::BatchEntry>& entries, const ME::RunOptions& run)
{
    // The old window goes first, so the new one is built against an empty document.
    form.reset();
    ME::Document = ME::BatchDocument{};
    try {
        form = std::make_unique<KovrinConfig::TKovrinConfigForm>();
        form->Show();
    } catch (const classlib::Exception& e) {
        FAIL() << "the editor window could not be made: " << test::WideToUtf8(e.Message());
    }
    ShowNext(entries, run);
}

void EditorForm::ShowNext(const std::vector<ME::BatchEntry>& entries, const ME::RunOptions& run)
{
    // With no window, Show makes one and calls back here. A failed construction leaves Show
    // through FAIL, so the two never loop.
    if (!form) {
        Show(entries, run);
        return;
    }
    ME::Document = ME::BatchDocument{};
    for (const ME::BatchEntry& e : entries)
        ME::Document.Entry(++ME::Document.EntryCount) = e;
    ME::Document.RunOptions = run;
    // A document just shown has no changes yet, as in a new window.
    form->FModify = false;
    form->RefreshList();
    form->UpdateCommands();
    test::PumpPending();
}

std::vector<std::wstring> EditorForm::RowTitles() const
{
    std::vector<std::wstring> titles;
    for (int r = 0; r < form->ExeList.Count(); ++r)
        titles.push_back(form->ExeList.ItemCaption(r));
    return titles;
}

} // namespace editortest

namespace editortest {

CtrlHeld::CtrlHeld()
{
    GetKeyboardState(saved_);
    BYTE state[256];
    memcpy(state, saved_, sizeof state);
    // 0x80 is the down bit. SetKeyboardState changes only this thread's state, and the destructor
    // puts back all 256 saved bytes.
    state[VK_CONTROL] = 0x80;
    state[VK_LCONTROL] = 0x80;
    SetKeyboardState(state);
}

CtrlHeld::~CtrlHeld()
{
    SetKeyboardState(saved_);
}

void KeyToFocus(WORD key)
{
    HWND focus = GetFocus();
    SendMessageW(focus, WM_KEYDOWN, key, 0);
    SendMessageW(focus, WM_KEYUP, key, 0);
}

void SelectRowOf(HWND list, int r)
{
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    // Because the list gets its own message, it sends its usual change notifications, as it does
    // for a click.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
}

} // namespace editortest
