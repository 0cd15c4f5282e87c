// Unit IconSel: the icon picker. It lists every icon of a program, library or
// icon file as 32 x 32 pictures captioned with their index and hands the
// chosen file and index to the entry being edited. The caller's part:
//
//     IconSel::IconSelFile = EntryBuffer.IconFile;
//     IconSel::IconSelIndex = EntryBuffer.IconIndex;
//     { IconSel::TIconSelForm picker; picker.ShowModal(); }
//
// OK writes IconSelFile and IconSelIndex into EntryBuffer's IconFile and
// IconIndex; Cancel, Esc or closing the window leave EntryBuffer alone
// (the two variables may have moved on: the caller sets them before each
// showing).
#pragma once

#include "classlib/BitBtn.h"
#include "classlib/Form.h"
#include "classlib/Handles.h"
#include "classlib/ImageList.h"
#include "classlib/ListView.h"
#include "classlib/OpenDialog.h"
#include "classlib/Panel.h"
#include "classlib/StatusBar.h"
#include "kovrin/components/DROPDST.h"

#include <windows.h>

#include <string>
#include <vector>

namespace IconSel {

// The file whose icons are listed, and the index of the chosen icon (from 0).
extern std::wstring IconSelFile;
extern int IconSelIndex;

class TIconSelForm : public classlib::Form {
public:
    TIconSelForm();
    ~TIconSelForm() override;

    // Declared ahead of the list that shows it, so it outlives the list's window.
    classlib::ImageList ImageList{32, 32};
    classlib::StatusBar StatusBar;
    classlib::Panel Panel1;
    classlib::BitBtn BTNSansyo;
    classlib::BitBtn BTNOk;
    classlib::BitBtn BTNCancel;
    classlib::ListView ListView;
    classlib::OpenDialog ODialog;
    DROPDST::TDropDst DropDst{this};

    void FormCreate();
    bool FormHelp();
    void FormShow();
    void BTNOkClick();
    void BTNSansyoClick();
    void DropDstFileDrop(const std::vector<std::wstring>& Files, int X, int Y);
    void ListViewSelectItem(int Item, bool Selected);

private:
    // Whether the file can serve as an icon source; says why not in a box.
    bool HasIcons(const std::wstring& FileName);
    // Fills the list from IconSelFile and selects IconSelIndex.
    void LoadIcons();
};

// Icon `Index` of a file, or with -1 the number of its icons (Wow64ExtractIcon
// by default); the picker asks it for the number when a file is offered to it.
// Replaceable, so a test can watch what the picker asks.
extern HICON (*ExtractIconOf)(const std::wstring& FileName, int Index);

// Every icon of a file in one reading, in order, as ExtractIconOf gives them
// one by one (an entry stays empty where the system made none); nothing for a
// file that is not a usable icon source or has no icons. Replaceable, so a
// test can watch the handles the picker gets.
extern std::vector<classlib::IconHandle> (*ExtractIconsOf)(const std::wstring& FileName);

// The system's reader of several icons of a file at once (PrivateExtractIconsW
// by default): every icon it hands out is the picker's to destroy. Replaceable,
// so a test can see that none of them outlives the filling of the list.
extern UINT(WINAPI* ReadIconsOfFile)(LPCWSTR FileName, int First, int Width, int Height, HICON* Icons, UINT* Ids,
                                     UINT Count, UINT Flags);

// The picker while it is shown (set by whoever creates it).
extern TIconSelForm* IconSelForm;

} // namespace IconSel
