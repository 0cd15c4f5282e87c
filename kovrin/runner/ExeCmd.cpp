/*
 * Implements the option-input dialog. The constructor builds and wires the controls, and
 * FormCreate restores the stored width. Each activation reloads the program's history into the
 * combo box and shows the caller's MOpt. Edits and deletions keep MOpt and the delete button in
 * step, OK moves MOpt to the top of the list, and closing stores the list and the width.
 * historyLoaded_ links loading to storing: a history that was not read completely is never written
 * back.
 */
#include "kovrin/runner/ExeCmd.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Graphics.h"
#include "classlib/MemIniFile.h"
#include "common/QuenbyFolders.h"
#include "common/XMLIniFiles.h"
#include "kovrin/runner/ExeCmdHistory.h"

#include <windows.h>

#include <exception>
#include <vector>

namespace ExeCmd {

using namespace classlib;

TExeCmdForm* ExeCmdForm = nullptr;

namespace {

const wchar_t* const IniSection = L"ExeCmd";
const wchar_t* const IniWidth = L"Width";

// Index 3 gives "Option3"; HistoryItemNumbers parses these names back on load.
std::wstring OptionName(int index) { return L"Option" + std::to_wstring(index); }

} // namespace

std::wstring HistoryFilePath() { return Quenby::AppDataFolder + L"ExeCmd.xml"; }
std::wstring WidthIniPath() { return Quenby::AppDataFolder + L"ExeCmd.ini"; }

TExeCmdForm::TExeCmdForm()
    : Form({.caption = L"Kovrin - コマンドラインオプションを入力",
            .clientWidth = 632,
            .clientHeight = 98,
            .border = BorderStyle::SizeToolWin,
            .borderIcons = biSystemMenu,
            .position = FormPosition::MainFormCenter,
            .color = clBtnFace})
{
    SetFont({.name = L"Tahoma", .height = -11});

    // Top and bottom rows stack from their edge in the order they are made:
    // the status bar sits at the very bottom, the button row above it.
    EditName.Create(*this, {.height = 21, .align = Align::Top, .enabled = false});
    EditName.SetReadOnly(true);
    EditName.SetColor(clBtnFace);
    ComboBox.Create(*this, {.height = 33, .align = Align::Top});
    StatusBar.Create(*this, 19);
    PanelBtn.Create(*this, {.height = 25, .align = Align::Bottom});
    PanelBtn.SetBevel(Bevel::None);

    BtnDel.Create(PanelBtn, {.width = 120, .align = Align::Left, .text = L"削除(&D)", .enabled = false});
    BtnCancel.Create(PanelBtn, {.width = 120, .align = Align::Right, .text = L"キャンセル[Esc]"});
    BtnCancel.SetCancel(true);
    BtnCancel.SetModalResult(mrCancel);
    PanelSepa.Create(PanelBtn, {.width = 10, .align = Align::Right});
    PanelSepa.SetBevel(Bevel::None);
    BtnOK.Create(PanelBtn, {.width = 120, .align = Align::Right, .text = L"O K [Enter]"});
    BtnOK.SetDefault(true);
    BtnOK.SetModalResult(mrOk);

    // ComboBox sits on the form and BtnOK on PanelBtn, so each is first within its own parent.
    ComboBox.SetTabOrder(0);
    BtnOK.SetTabOrder(0);
    BtnCancel.SetTabOrder(1);
    BtnDel.SetTabOrder(2);

    ComboBox.OnChange = [this] { ComboBoxChange(); };
    BtnDel.OnClick = [this] { BtnDelClick(); };
    BtnOK.OnClick = [this] { BtnOKClick(); };
    BtnCancel.OnClick = [this] { BtnCancelClick(); };
    OnActivate = [this] { FormActivate(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    // After each move or resize ends, the height is fitted back to the controls.
    OnMessage = [this](Message& m) {
        if (m.msg == WM_EXITSIZEMOVE)
            WMExitSizeMove();
        return false;
    };
    OnCreate = [this] { FormCreate(); };
    DoCreate();
}

void TExeCmdForm::FormCreate()
{
    SetFontName(MenuFontName());
    EditName.SetFontSize(10);
    ComboBox.SetFontSize(10);
    MemIniFile ini(WidthIniPath());
    // The current width is the default, so a missing file or key keeps the designed width.
    SetWidth(ini.ReadInteger(IniSection, IniWidth, Width()));
}

void TExeCmdForm::FormActivate()
{
    // Emptying the list may clear the box and so raise ComboBoxChange: the
    // caller's option is kept aside until the box shows it again.
    const std::wstring option = MOpt;
    try {
        // A read error or set-aside message is reported here and activation goes on, so the box
        // still shows the option.
        LoadHistory();
    } catch (...) {
        App().HandleException(std::current_exception());
    }
    // The box opens with the option that OK would use.
    ComboBox.SetText(option);
    MOpt = option;
    ShowStatus();
    BtnDel.SetEnabled(false);
}

void TExeCmdForm::LoadHistory()
{
    historyLoaded_ = false;
    // Emptied first, so a history that cannot be read never shows (and
    // never stores) the previous program's items under this one.
    ComboBox.ClearItems();
    OpenedHistory history = OpenHistoryFile(HistoryFilePath());
    const std::wstring key = HistoryKey(ProgramFileName(EditName.Text()));
    // An empty key (no file name in EditName) leaves the list empty, and StoreHistory then writes
    // nothing.
    if (!key.empty()) {
        XMLIniFiles::TXMLIniFile& xml = *history.Xml;
        xml.OpenNode(L"/" + key, true);
        int count = xml.ReadInteger(L"Count", 0);
        std::vector<std::wstring> names;
        xml.GetNodeNames(names);
        // Only numbers below Count that really exist are read, and empty items are skipped. For
        // example, Count 3 with Option1 empty gives two items.
        for (int i : HistoryItemNumbers(names, count)) {
            std::wstring item = xml.ReadString(OptionName(i), L"");
            if (!item.empty())
                ComboBox.AddItem(item);
        }
    }
    // Set before the set-aside message is thrown: the fresh empty history was read completely, so
    // it may be stored at closing.
    historyLoaded_ = true;
    if (!history.KeptAs.empty())
        throw Exception(SetAsideMessage(HistoryFilePath(), history.KeptAs));
}

void TExeCmdForm::ShowStatus() { StatusBar.SetSimpleText(EditName.Text() + L" " + MOpt); }

void TExeCmdForm::ComboBoxChange()
{
    MOpt = ComboBox.Text();
    ShowStatus();
    int index = ComboBox.ItemIndex();
    // Delete is enabled only while the text is exactly the selected item; typing changes the text
    // and disables it.
    BtnDel.SetEnabled(index >= 0 && ComboBox.Item(index) == MOpt);
}

void TExeCmdForm::BtnDelClick()
{
    int index = ComboBox.ItemIndex();
    if (index >= 0)
        ComboBox.DeleteItem(index);
    if (ComboBox.ItemCount() == 0) {
        // An empty box means no option: OK must not bring the deleted text back.
        ComboBox.SetText(L"");
        MOpt.clear();
        ShowStatus();
    }
    BtnDel.SetEnabled(false);
}

void TExeCmdForm::BtnOKClick()
{
    // An empty option adds nothing to the history.
    if (MOpt.empty())
        return;
    // Any earlier copy is removed first, so with [a, b, c] and MOpt "b" the list becomes [b, a,
    // c], without a duplicate.
    int index = ComboBox.IndexOf(MOpt);
    if (index >= 0)
        ComboBox.DeleteItem(index);
    ComboBox.InsertItem(0, MOpt);
}

// The caller reads MOpt only on mrOk; emptying it keeps a cancelled edit from being taken.
void TExeCmdForm::BtnCancelClick() { MOpt.clear(); }

void TExeCmdForm::FormCloseQuery(bool& CanClose)
{
    // The runner waits for the dialog's result: a failure to store is told,
    // and the dialog closes all the same.
    CanClose = true;
    // Separate try blocks: a failed history store still lets the width be stored.
    try {
        StoreHistory();
    } catch (...) {
        App().HandleException(std::current_exception());
    }
    try {
        StoreWidth();
    } catch (...) {
        App().HandleException(std::current_exception());
    }
}

void TExeCmdForm::StoreHistory()
{
    if (!historyLoaded_)
        return;
    const std::wstring key = HistoryKey(ProgramFileName(EditName.Text()));
    if (key.empty())
        return;
    OpenedHistory history = OpenHistoryFile(HistoryFilePath());
    XMLIniFiles::TXMLIniFile& xml = *history.Xml;
    xml.OpenNode(L"/" + key, true);
    int count = ComboBox.ItemCount();
    // Count includes empty items that are not written; loading skips the missing numbers.
    xml.WriteInteger(L"Count", count);
    for (int i = 0; i < count; ++i) {
        std::wstring item = ComboBox.Item(i);
        if (!item.empty())
            xml.WriteString(OptionName(i), item);
    }
    xml.UpdateFile();
    // The new history is already on disk before the set-aside message is raised.
    if (!history.KeptAs.empty())
        throw Exception(SetAsideMessage(HistoryFilePath(), history.KeptAs));
}

void TExeCmdForm::StoreWidth()
{
    MemIniFile ini(WidthIniPath());
    ini.WriteInteger(IniSection, IniWidth, Width());
    ini.UpdateFile();
}

void TExeCmdForm::WMExitSizeMove()
{
    // The height is the four rows' heights plus 10 pixels, so a resize can change only the width.
    SetClientHeight(EditName.Height() + ComboBox.Height() + PanelBtn.Height() + StatusBar.Height() + 10);
}

} // namespace ExeCmd
