// Unit ExeCmd: the option-input dialog. Just before the runner starts an
// entry that asks for options, the user types the program's command-line
// options here or picks them from that program's history. The histories live
// in "ExeCmd.xml" (one element per program file name, the newest option
// first), the dialog's width in "ExeCmd.ini", both in the application-data
// folder.
//
// The runner's start-up creates the form once, for a run with an entry that
// asks for options, and keeps it hidden; for each such entry the runner sets
// the caption, EditName's text (the program path) and MOpt (the entry's
// option), shows it modally, and on mrOk takes MOpt:
//
//     ExeCmd::ExeCmdForm->SetCaption(L"Kovrin - " + title + L"のオプション入力");
//     ExeCmd::ExeCmdForm->EditName.SetText(entry.Command);
//     ExeCmd::ExeCmdForm->MOpt = entry.Option;
//     if (ExeCmd::ExeCmdForm->ShowModal() == classlib::mrOk)
//         option = ExeCmd::ExeCmdForm->MOpt;
//
// The dialog always closes with its result: a history that cannot be read or
// stored is reported through the application's exception handler and never
// keeps the dialog open.
#pragma once

#include "classlib/Button.h"
#include "classlib/ComboBox.h"
#include "classlib/Edit.h"
#include "classlib/Form.h"
#include "classlib/Panel.h"
#include "classlib/StatusBar.h"

#include <string>

namespace ExeCmd {

class TExeCmdForm : public classlib::Form {
public:
    TExeCmdForm();

    classlib::Edit EditName;
    classlib::ComboBox ComboBox;
    classlib::StatusBar StatusBar;
    classlib::Panel PanelBtn;
    classlib::Button BtnDel;
    classlib::Button BtnCancel;
    classlib::Panel PanelSepa;
    classlib::Button BtnOK;

    // The option: set by the caller before showing; after OK the one to use.
    std::wstring MOpt;

    void FormCreate();
    void FormActivate();
    void ComboBoxChange();
    void BtnDelClick();
    void BtnOKClick();
    void BtnCancelClick();
    void FormCloseQuery(bool& CanClose);
    void WMExitSizeMove();

private:
    void ShowStatus();
    void LoadHistory();
    void StoreHistory();
    void StoreWidth();

    // Whether this showing read the program's history completely. A history
    // that could not be read is not written back at closing, so a passing
    // read failure never replaces the stored items by an empty list.
    bool historyLoaded_ = false;
};

// The dialog the runner's start-up creates; nullptr in other roles and in
// runs without an entry that asks for options.
extern TExeCmdForm* ExeCmdForm;

// "ExeCmd.xml" and "ExeCmd.ini" in the application-data folder.
std::wstring HistoryFilePath();
std::wstring WidthIniPath();

} // namespace ExeCmd
