#include "kovrin/editor/IconSel.h"

#include "classlib/Dialogs.h"
#include "classlib/Graphics.h"
#include "classlib/Handles.h"
#include "classlib/WaitCursor.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyWindows.h"
#include "common/Wow64.h"
#include "kovrin/editor/EntryBuffer.h"
#include "kovrin/editor/EntryPaths.h"
#include "kovrin/KovrinResources.h"

#include <commctrl.h>

#include <cstdint>

namespace IconSel {

using namespace classlib;

std::wstring IconSelFile;
int IconSelIndex = 0;
TIconSelForm* IconSelForm = nullptr;
HICON (*ExtractIconOf)(const std::wstring& FileName, int Index) = Wow64::Wow64ExtractIcon;

namespace {

// The number of icons in a file; 0 for a missing file or one without any.
int IconCount(const std::wstring& fileName)
{
    const auto count = reinterpret_cast<intptr_t>(ExtractIconOf(fileName, -1));
    return count > 0 && count <= INT32_MAX ? static_cast<int>(count) : 0;
}

// Icon `index` of the file as an owned handle. The system answers 1 instead
// of an icon for a file it cannot read icons from: that is no handle at all.
HICON ExtractOwnedIcon(const std::wstring& fileName, int index)
{
    HICON icon = ExtractIconOf(fileName, index);
    return reinterpret_cast<uintptr_t>(icon) > 1 ? icon : nullptr;
}

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

} // namespace

TIconSelForm::TIconSelForm()
    : Form({.caption = L"アイコンの選択",
            .clientWidth = 440,
            .clientHeight = 270,
            .border = BorderStyle::Sizeable,
            .position = FormPosition::MainFormCenter})
{
    // Bottom edge first: the status bar, then the button row above it.
    StatusBar.Create(*this, 19);
    Panel1.Create(*this, {.height = 50, .align = Align::Bottom});
    Panel1.SetBevel(Bevel::None);
    BTNSansyo.Create(Panel1, {.left = 10, .top = 10, .width = 120, .height = 30, .text = L"参 照 (&R)"});
    BTNOk.Create(Panel1, {.left = 150, .top = 10, .width = 130, .height = 30, .text = L"OK [Enter]", .enabled = false});
    BTNOk.SetGlyph(Module(), IDB_YES_GLYPH);
    BTNOk.SetDefault(true);
    BTNOk.SetModalResult(mrOk);
    BTNCancel.Create(Panel1, {.left = 290, .top = 10, .width = 130, .height = 30, .text = L"キャンセル [Esc]"});
    BTNCancel.SetGlyph(Module(), IDB_NO_GLYPH);
    BTNCancel.SetCancel(true);
    BTNCancel.SetModalResult(mrCancel);
    ListView.Create(*this, {.align = Align::Client, .view = ViewStyle::Icon, .largeImages = &ImageList});
    // A picture is picked by pointing at it.
    ListView.OnMessage = [](Message& m) {
        if (m.msg != WM_SETCURSOR || LOWORD(m.lParam) != HTCLIENT)
            return false;
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        m.result = TRUE;
        return true;
    };

    ODialog.HideReadOnly = true;
    ODialog.PathMustExist = true;
    ODialog.FileMustExist = true;
    ODialog.EnableSizing = true;
    ODialog.DereferenceLinks = true;

    DropDst.SetTarget(DROPDST::THookTarget::htForm);
    DropDst.OnFileDrop = [this](const std::vector<std::wstring>& files, int x, int y) {
        DropDstFileDrop(files, x, y);
    };
    ListView.OnSelectItem = [this](int item, bool selected) { ListViewSelectItem(item, selected); };
    BTNOk.OnClick = [this] { BTNOkClick(); };
    BTNSansyo.OnClick = [this] { BTNSansyoClick(); };
    OnShow = [this] { FormShow(); };
    OnMessage = [this](Message& m) {
        if (m.msg != WM_HELP)
            return false;
        m.result = FormHelp() ? TRUE : FALSE;
        return true;
    };
    OnCreate = [this] { FormCreate(); };
    DoCreate();
}

TIconSelForm::~TIconSelForm()
{
    if (IconSelForm == this)
        IconSelForm = nullptr;
}

void TIconSelForm::FormCreate()
{
    SetFontName(MenuFontName());
    ImageList.SetBkColor(ColorToRGB(ListView.GetColor()));
    BTNOk.SetEnabled(false);
}

// Help is not offered for the picker: every request is declined.
bool TIconSelForm::FormHelp() { return true; }

void TIconSelForm::FormShow() { LoadIcons(); }

bool TIconSelForm::HasIcons(const std::wstring& FileName)
{
    const std::wstring ext = KovrinAddWiz::LowerExtension(FileName);
    const bool iconSource = ext == L".exe" || ext == L".dll" || ext == L".ico";
    if (iconSource && IconCount(FileName) > 0)
        return true;
    MessageDlg(Quenby::DoubleAmpersands(FileName) + L"には\r\n利用できるアイコンがありません", MsgDlgType::Error,
               mbOK);
    return false;
}

void TIconSelForm::LoadIcons()
{
    const int count = IconCount(IconSelFile);
    if (count == 0)
        return;
    {
        WaitCursor wait;
        ListViewUpdateLock lock(ListView);
        ListView.Clear();
        ImageList.Clear();
        for (int i = 0; i < count; ++i) {
            // One icon handle at a time: the list keeps its own copy.
            IconHandle icon(ExtractOwnedIcon(IconSelFile, i));
            const int picture = icon ? ImageList.AddIcon(icon.Get()) : -1;
            ListView.AddItem(std::to_wstring(i), picture);
        }
    }
    SetActiveControl(&ListView);
    // An index the file no longer has (its icons changed since the entry was
    // stored) selects nothing; the user picks one.
    if (IconSelIndex >= 0 && IconSelIndex < ListView.Count()) {
        // Also the keyboard's place, in sight: arrow keys go on from here.
        ListView_SetItemState(ListView.Handle(), IconSelIndex, LVIS_FOCUSED, LVIS_FOCUSED);
        ListView_EnsureVisible(ListView.Handle(), IconSelIndex, FALSE);
        ListView.SetSelected(IconSelIndex, true);
    }
}

void TIconSelForm::ListViewSelectItem(int, bool)
{
    BTNOk.SetEnabled(false);
    const int index = ListView.SelectedIndex();
    if (index < 0)
        return;
    BTNOk.SetEnabled(true);
    IconSelIndex = index;
    StatusBar.SetSimpleText(Quenby::ExpandLongPathName(IconSelFile) + L"," + std::to_wstring(index));
}

void TIconSelForm::BTNSansyoClick()
{
    ODialog.FileName.clear();
    ODialog.Title = L"アイコンファイルの選択";
    ODialog.Filter = L"アイコンファイル(*.exe,*.dll,*.ico)|*.exe;*.dll;*.ico";
    if (!ODialog.Execute(Handle()) || !HasIcons(ODialog.FileName))
        return;
    IconSelFile = ODialog.FileName;
    IconSelIndex = 0;
    LoadIcons();
}

void TIconSelForm::DropDstFileDrop(const std::vector<std::wstring>& Files, int, int)
{
    Quenby::ForceForegroundWindow(Handle());
    if (Files.empty() || !HasIcons(Files.front()))
        return;
    IconSelFile = Files.front();
    IconSelIndex = 0;
    LoadIcons();
}

void TIconSelForm::BTNOkClick()
{
    KovrinAddWiz::EntryBuffer.IconFile = IconSelFile;
    KovrinAddWiz::EntryBuffer.IconIndex = IconSelIndex;
}

} // namespace IconSel
