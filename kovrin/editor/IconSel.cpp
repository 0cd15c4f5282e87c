#include "kovrin/editor/IconSel.h"

#include "classlib/Dialogs.h"
#include "classlib/Graphics.h"
#include "classlib/Handles.h"
#include "classlib/WaitCursor.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyIcons.h"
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
UINT(WINAPI* ReadIconsOfFile)(LPCWSTR FileName, int First, int Width, int Height, HICON* Icons, UINT* Ids, UINT Count,
                              UINT Flags) = PrivateExtractIconsW;

namespace {

HINSTANCE Module() { return GetModuleHandleW(nullptr); }

// The number of icons in a file; 0 for a missing file or one without any.
int IconCount(const std::wstring& fileName)
{
    const auto count = reinterpret_cast<intptr_t>(ExtractIconOf(fileName, -1));
    return count > 0 && count <= INT32_MAX ? static_cast<int>(count) : 0;
}

// The file is examined once and read once: one icon call per icon would open,
// examine and map it again for each of hundreds of icons. The reader that
// ExtractIcon itself uses, asked for the same size, gives the same icons.
std::vector<IconHandle> ReadAllIcons(const std::wstring& fileName)
{
    const Wow64::IconCallTarget target = Wow64::ExamineIconCallTarget(fileName);
    if (target.Source != Quenby::IconSource::Usable)
        return {};
    const std::wstring& path = target.Path;
    const auto count = reinterpret_cast<intptr_t>(ExtractIconW(Module(), path.c_str(), UINT_MAX));
    if (count <= 0 || count > INT32_MAX)
        return {};
    std::vector<HICON> read(static_cast<size_t>(count));
    std::vector<UINT> ids(read.size());   // without them Wine hands out the first icon only
    std::vector<IconHandle> icons(read.size());
    const UINT got = ReadIconsOfFile(path.c_str(), 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                     read.data(), ids.data(), static_cast<UINT>(read.size()), LR_DEFAULTCOLOR);
    // An unreadable file answers 0xFFFFFFFF and hands out nothing.
    if (got != UINT_MAX) {
        for (size_t i = 0; i < read.size(); ++i)
            icons[i].Reset(read[i]);
    }
    return icons;
}

} // namespace

std::vector<IconHandle> (*ExtractIconsOf)(const std::wstring& FileName) = ReadAllIcons;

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
    WaitCursor wait;
    std::vector<IconHandle> icons = ExtractIconsOf(IconSelFile);
    if (icons.empty())
        return;
    {
        ListViewUpdateLock lock(ListView);
        ListView.Clear();
        ImageList.Clear();
        for (size_t i = 0; i < icons.size(); ++i) {
            // The list keeps its own copy: each handle goes as soon as it is copied.
            const int picture = icons[i] ? ImageList.AddIcon(icons[i].Get()) : -1;
            icons[i].Reset();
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
