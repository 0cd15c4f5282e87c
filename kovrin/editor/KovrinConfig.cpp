// The editor window: its components, creation and first showing, the list
// and how its rows are built, and the commands on single entries.
#include "kovrin/editor/KovrinConfig.h"

#include "classlib/Application.h"
#include "classlib/Dialogs.h"
#include "classlib/Graphics.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/Wow64.h"
#include "kovrin/editor/EntryBuffer.h"
#include "kovrin/document/EntryIcon.h"
#include "kovrin/editor/KovrinAddWiz.h"
#include "kovrin/editor/KovrinConfigPictures.h"
#include "kovrin/KovrinResources.h"

#include <memory>
#include <utility>

namespace KovrinConfig {

using namespace classlib;

TKovrinConfigForm* KovrinConfigForm = nullptr;

namespace {

HICON LoadProgramIcon(int id)
{
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, LR_SHARED));
}

} // namespace

ME::BatchEntry EmptySlotValues()
{
    ME::BatchEntry e;
    e.Enabled = true;
    e.WaitExec = true;
    e.WExec = true;
    e.Window = true;
    e.WaitTime = 1;
    return e;
}

std::vector<std::wstring> EntryColumnTexts(const ME::BatchEntry& e)
{
    std::wstring option = e.Option;
    if (e.InputOption)
        option += L" [起動時にオプションを入力する]";

    std::wstring size;
    switch (e.WindowStyle) {
    case 0: size = L"通常"; break;
    case 1: size = L"最小化"; break;
    case 2: size = L"最大化"; break;
    case 3:
        size = L"指定 (左:" + std::to_wstring(e.X) + L",上:" + std::to_wstring(e.Y) + L",横:" +
               std::to_wstring(e.W) + L",縦:" + std::to_wstring(e.H) + L")";
        break;
    default:
        // A value no dialog writes: shown as it is, so the user sees what
        // the file holds (the runner treats it as the normal state).
        size = L"不明 (" + std::to_wstring(e.WindowStyle) + L")";
        break;
    }

    std::wstring start;
    if (e.StartWait) {
        start = L"する";
        if (e.StartWaitSW)
            start += L"   [" + std::to_wstring(e.WaitTime) + L"秒後に" + (e.WaitExec ? L"起動する]" : L"起動しない]");
    } else {
        start = L"しない";
    }
    start += e.WExec ? L" (二重起動禁止)" : L" (二重起動許可)";
    start += e.Window ? L" (表示待ちする)" : L" (表示待ちしない)";

    std::wstring priority;
    switch (e.Priority) {
    case 0: priority = L"通常"; break;
    case 1: priority = L"低"; break;
    case 2: priority = L"高"; break;
    case 3: priority = L"通常以下"; break;
    case 4: priority = L"通常以上"; break;
    default: priority = L"不明 (" + std::to_wstring(e.Priority) + L")"; break;
    }

    return {e.Command, option, size, start, e.EndWait ? L"する" : L"しない", priority};
}

void RunEditor()
{
    auto editor = std::make_unique<TKovrinConfigForm>();
    App().SetMainForm(*editor);
    App().Run();
}

TKovrinConfigForm::TKovrinConfigForm()
    : Form({.caption = L"Kovrin", .left = 474, .top = 135, .clientWidth = 734, .clientHeight = 450,
            .color = clBtnFace})
{
    SetFont({.name = L"MS UI Gothic", .height = -12, .charset = SHIFTJIS_CHARSET});

    CreateMenus();
    // The design size, menu bar included, is the least the window shows:
    // below it the option group cuts off its right-hand controls. A size
    // stored by a document or "Kovrin.ini" cannot take it lower either.
    Constraints = {.MinWidth = Width(), .MinHeight = Height()};
    CreateToolBar();
    // Bottom edge first: the status bar lies below the option group.
    StatusBar.Create(*this, 19);
    CreateRunOptions();
    CreateList();
    // Made after the option group for the alignment, but first in the tab
    // order as on the screen: the list above the options, and the list has
    // the focus when the window opens (a key meant for the list must never
    // tick an option).
    ExeList.SetTabOrder(RunOpt.TabOrder());
    ImageErr.Create(*this, {.width = 32, .height = 32, .visible = false});
    ListBoxMRU.Create(*this, {.width = 10, .height = 10, .visible = false});

    ODialog.DefaultExt = L"kovrin";
    ODialog.Filter = L"Kovrin実行ファイル(*.kovrin)|*.kovrin";
    SDialog.DefaultExt = L"kovrin";
    SDialog.Filter = L"Kovrin実行ファイル(*.kovrin)|*.kovrin";

    formIcon_ = LoadProgramIcon(IDI_KOVRIN);
    ImageErr.SetIcon(EntryIcon::ErrorPicture());
    if (formIcon_)
        SetIcon(formIcon_);

    Hints.Create(*this);
    BindCommands();
    DropDst1.OnFileDrop = [this](const std::vector<std::wstring>& files, int x, int y) {
        DropDst1FileDrop(files, x, y);
    };
    DropDst1.SetTarget(CTLHOOK::THookTarget::htForm);

    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    App().OnException = [this](const std::exception& e) { ApplicationEventsException(e); };
    // F1 does nothing: the help file opens from its menu item only.
    OnMessage = SwallowHelpRequest;
    KovrinConfigForm = this;
    DoCreate();
}

TKovrinConfigForm::~TKovrinConfigForm()
{
    Destroy();
    App().OnException = nullptr;
    if (KovrinConfigForm == this)
        KovrinConfigForm = nullptr;
}

void TKovrinConfigForm::CreateToolBar()
{
    AddToolPictures(ILToolbar);
    ToolBar.Create(*this, {.buttonWidth = 96, .buttonHeight = 35, .images = &ILToolbar, .autoSize = true});
    TBNew = &ToolBar.AddButton(L"新規作成(Ctrl+N)", 0);
    TBOpen = &ToolBar.AddButton(L"開く(Ctrl+O)", 1);
    TBSave = &ToolBar.AddButton(L"保存(Ctrl+S)", 2);
    ToolButton2 = &ToolBar.AddSeparator(8);
    TBAdd = &ToolBar.AddButton(L"追加(Ctrl+A)", 3);
    TBEdit = &ToolBar.AddButton(L"修正(Ctrl+P)", 4);
    TBCopy = &ToolBar.AddButton(L"複製(Ctrl+C)", 5);
    ToolButton3 = &ToolBar.AddSeparator(8);
    ToolButton3->SetWrap(true);
    TBDel = &ToolBar.AddButton(L"削除(Delete)", 6);
    ToolButton5 = &ToolBar.AddSeparator(8);
    TBUp = &ToolBar.AddButton(L"上に移動(Ctrl+U)", 7);
    TBDown = &ToolBar.AddButton(L"下に移動(Ctrl+D)", 8);
    ToolButton9 = &ToolBar.AddSeparator(8);
    TBRun = &ToolBar.AddButton(L"実行(&F)", 10);
    ToolButton1 = &ToolBar.AddSeparator(8);
    TBExit = &ToolBar.AddButton(L"終了(ALT+F4)", 9);
    ToolButton4 = &ToolBar.AddSeparator(8);

    // Every button's hint is its caption, but for these: Open has none.
    for (ToolButton* b : {TBNew, TBSave, TBAdd, TBCopy, TBDel, TBUp, TBDown, TBExit})
        b->Hint = b->Caption();
    TBEdit->Hint = L"修正(Enter)";
    TBRun->Hint = L"保存して実行";

    TBNew->OnClick = [this] { TBNewClick(); };
    TBOpen->OnClick = [this] { TBOpenClick(); };
    TBSave->OnClick = [this] { TBSaveClick(); };
    TBAdd->OnClick = [this] { TBAddClick(); };
    TBEdit->OnClick = [this] { TBEditClick(); };
    TBCopy->OnClick = [this] { TBCopyClick(); };
    TBDel->OnClick = [this] { TBDelClick(); };
    TBUp->OnClick = [this] { TBUpClick(); };
    TBDown->OnClick = [this] { TBDownClick(); };
    TBRun->OnClick = [this] { TBRunClick(); };
    TBExit->OnClick = [this] { TBExitClick(); };
}

void TKovrinConfigForm::CreateMenus()
{
    MenuItem& bar = MainMenu.Items;
    MNFile.Create(bar, {.caption = L"ファイル(&A)"});
    MNNew.Create(MNFile, {.caption = L"新規作成(&N)", .shortCut = scCtrl | 'N'});
    MNOpen.Create(MNFile, {.caption = L"開く(&O)", .shortCut = scCtrl | 'O'});
    MNSave.Create(MNFile, {.caption = L"上書き保存(&S)", .shortCut = scCtrl | 'S'});
    MNSaveAs.Create(MNFile, {.caption = L"名前をつけて保存(&A)..."});
    N2.Create(MNFile, {.caption = L"-"});
    MNInp.Create(MNFile, {.caption = L"インポート(&I)"});
    N3.Create(MNFile, {.caption = L"-"});
    MNHist.Create(MNFile, {.caption = L"履歴(&H)"});
    for (int i = 0; i < 10; ++i) {
        MenuItem& item = PPMRU[static_cast<size_t>(i)];
        item.Create(MNHist, {.caption = L"&" + std::to_wstring(i) + L" "});
        item.OnClick = [this, &item] { PPMRUClick(item.Tag); };
    }
    N5.Create(MNFile, {.caption = L"-"});
    MNKovrin.Create(MNFile, {.caption = L"Kovrin実行ファイルの関連付け"});
    N6.Create(MNFile, {.caption = L"-"});
    MNExit.Create(MNFile, {.caption = L"終了(&X)"});

    MNEdit.Create(bar, {.caption = L"編集(&B)"});
    MNAdd.Create(MNEdit, {.caption = L"追加(&A)", .shortCut = scCtrl | 'A'});
    MNReAdd.Create(MNEdit, {.caption = L"修正(&P) Enter", .shortCut = scCtrl | 'P'});
    MNCopy.Create(MNEdit, {.caption = L"複製(&C)", .shortCut = scCtrl | 'C'});
    N1.Create(MNEdit, {.caption = L"-"});
    MNDel.Create(MNEdit, {.caption = L"削除(&X)", .shortCut = VK_DELETE});

    MNMove.Create(bar, {.caption = L"移動(&C)"});
    MNMUp.Create(MNMove, {.caption = L"上に(&U)", .shortCut = scCtrl | 'U'});
    MNMDown.Create(MNMove, {.caption = L"下に(&D)", .shortCut = scCtrl | 'D'});

    NNStartUps.Create(bar, {.caption = L"スタートアップ(&D)"});
    MNStartUp.Create(NNStartUps, {.caption = L"スタートアップを開く(&U)"});
    MNStartUpAll.Create(NNStartUps, {.caption = L"スタートアップ[All Users]を開く(&L)"});
    N8.Create(NNStartUps, {.caption = L"-"});
    MNStartUpSC.Create(NNStartUps, {.caption = L"スタートアップにショートカットを作成(&M)"});
    MNStartUpAllSC.Create(NNStartUps, {.caption = L"スタートアップ[All Users]にショートカットを作成(&K)"});

    MNHelp.Create(bar, {.caption = L"ヘルプ(&E)"});
    MNHelpShow.Create(MNHelp, {.caption = L"ヘルプ(&P)"});
    MNVer.Create(MNHelp, {.caption = L"バージョン情報(&V)"});

    MenuItem& pp = PPMenu.Items;
    PPAdd.Create(pp, {.caption = L"追加(&A)", .shortCut = scCtrl | 'A'});
    PPEdit.Create(pp, {.caption = L"修正(&P) [Enter]", .shortCut = scCtrl | 'P'});
    PPCopy.Create(pp, {.caption = L"複製(&C)", .shortCut = scCtrl | 'C'});
    PPNon1.Create(pp, {.caption = L"-"});
    PPDel.Create(pp, {.caption = L"削除(&D)", .shortCut = VK_DELETE});
    N4.Create(pp, {.caption = L"-"});
    PPUp.Create(pp, {.caption = L"上に移動(&U)", .shortCut = scCtrl | 'U'});
    PPDown.Create(pp, {.caption = L"下に移動(&D)", .shortCut = scCtrl | 'D'});
    SetMenuPictures();

    MNNew.OnClick = [this] { TBNewClick(); };
    MNOpen.OnClick = [this] { TBOpenClick(); };
    MNSave.OnClick = [this] { TBSaveClick(); };
    MNSaveAs.OnClick = [this] { MNSaveAsClick(); };
    MNInp.OnClick = [this] { MNInpClick(); };
    MNKovrin.OnClick = [this] { MNKovrinClick(); };
    MNExit.OnClick = [this] { TBExitClick(); };
    for (MenuItem* add : {&MNAdd, &PPAdd})
        add->OnClick = [this] { TBAddClick(); };
    for (MenuItem* edit : {&MNReAdd, &PPEdit})
        edit->OnClick = [this] { TBEditClick(); };
    for (MenuItem* copy : {&MNCopy, &PPCopy})
        copy->OnClick = [this] { TBCopyClick(); };
    for (MenuItem* del : {&MNDel, &PPDel})
        del->OnClick = [this] { TBDelClick(); };
    for (MenuItem* up : {&MNMUp, &PPUp})
        up->OnClick = [this] { TBUpClick(); };
    for (MenuItem* down : {&MNMDown, &PPDown})
        down->OnClick = [this] { TBDownClick(); };
    NNStartUps.OnClick = [this] { NNStartUpsClick(); };
    MNStartUp.OnClick = [this] { MNStartUpClick(); };
    MNStartUpAll.OnClick = [this] { MNStartUpAllClick(); };
    MNStartUpSC.OnClick = [this] { MNStartUpSCClick(); };
    MNStartUpAllSC.OnClick = [this] { MNStartUpAllSCClick(); };
    MNHelpShow.OnClick = [this] { MNHelpShowClick(); };
    MNVer.OnClick = [this] { MNVerClick(); };

    SetMenu(&MainMenu);
}

void TKovrinConfigForm::CreateList()
{
    ExeList.Create(*this, {.align = Align::Client, .view = ViewStyle::Report, .checkBoxes = true,
                           .gridLines = true, .rowSelect = true, .smallImages = &ILExeList,
                           .hideSelection = false});
    for (const wchar_t* caption :
         {L"タイトル", L"プログラム", L"オプション", L"ウィンドウサイズ", L"起動確認", L"終了待ち", L"優先度"})
        ExeList.AddColumn(caption, 100);
    ExeList.SetPopupMenu(&PPMenu);
    ExeList.OnChange = [this](int row) { ExeListChange(row); };
    ExeList.OnDblClick = [this] { TBEditClick(); };
    ExeList.OnKeyDown = [this](WORD& key, ShiftState shift) { ExeListKeyDown(key, shift); };
    ExeList.OnSelectItem = [this](int row, bool selected) { ExeListSelectItem(row, selected); };
}

void TKovrinConfigForm::FormCreate()
{
    // The user's menu font, keeping size and character set.
    SetFontName(MenuFontName());
    // At the design size each column shows its caption whole in that font.
    for (int i = 0; i < ExeList.ColumnCount(); ++i)
        ExeList.FitColumnToCaption(i);
    ILExeList.SetBkColor(GetSysColor(COLOR_WINDOW));
    for (int i = 0; i < 10; ++i) {
        MPPMRU[static_cast<size_t>(i)] = &PPMRU[static_cast<size_t>(i)];
        PPMRU[static_cast<size_t>(i)].Tag = i;
    }
    ME::Document.RunOptions.Speed = 300;
    ReadSettings();
    UpdateMRUMenu();
    SetRunOptionHints();
    CHKPriHi.SetEnabled(Quenby::IsWin2000OrLater());
}

void TKovrinConfigForm::FormShow()
{
    RefreshList();
    StoreFormLayout();
    if (!ME::Document.BatchFileName.empty()) {
        // The file named on the command line. One that cannot be read, or
        // whose list cannot be built, is told, and the editor starts
        // unnamed with a new document, so that a save asks for a name
        // instead of writing an empty or half-shown list over the file's
        // entries. The change mark stays as the list left it (the rule of Hide).
        const std::wstring path = std::exchange(ME::Document.BatchFileName, std::wstring());
        try {
            LoadDocument(path);
            AddToMRU();
        } catch (...) {
            ShowNewDocumentAfterFailure();
            UpdateCaption();
            App().HandleException(std::current_exception());
        }
    }
    UpdateCommands();
}

void TKovrinConfigForm::RefreshList()
{
    FDispChecked = true;
    // Deleting the rows tells of no deselection: the status line would go on
    // naming a program of the old list.
    StatusBar.SetSimpleText(L"");
    {
        WaitCursor wait;
        ListViewUpdateLock lock(ExeList);
        ExeList.Clear();
        const ME::BatchDocument& doc = ME::Document;
        if (FillListPictures)
            FillListPictures(ILExeList, doc);
        else
            EntryIcon::FillListPictures(ILExeList, doc);
        for (int n = 1; n <= doc.EntryCount; ++n) {
            const ME::BatchEntry& e = doc.Entry(n);
            ExeList.AddItem(e.Title, n - 1, EntryColumnTexts(e));
        }
        for (int n = 1; n <= doc.EntryCount; ++n)
            ExeList.SetChecked(n - 1, doc.Entry(n).Enabled);
    }
    ShowRunOptions();
    FDispChecked = false;
    // The commands follow the new rows once, not once per row's change.
    UpdateCommands();
}

bool TKovrinConfigForm::HasSelection() const
{
    return ExeList.SelCount() > 0;
}

void TKovrinConfigForm::SelectRow(int r)
{
    ExeList.SetSelected(r, true);
    // The selection's focus rectangle follows, so keys act on this row.
    ListView_SetItemState(ExeList.Handle(), r, LVIS_FOCUSED, LVIS_FOCUSED);
}

int TKovrinConfigForm::ShowAddWizard(bool ShowAbort)
{
    if (RunAddWizard)
        return RunAddWizard(ShowAbort);
    KovrinAddWiz::TKovrinAddWizForm form;
    form.BTAbort.SetVisible(ShowAbort);
    return form.ShowModal();
}

void TKovrinConfigForm::StoreEntry(int n)
{
    ME::Document.Entry(n) = KovrinAddWiz::SlotOf(KovrinAddWiz::EntryBuffer);
    ME::Document.Entry(n).Enabled = true;
}

void TKovrinConfigForm::SetMenuPictures()
{
    // The list's menu shows the pictures of the tool buttons that do the same.
    struct Item { MenuItem& item; int picture; } items[] = {
        {PPAdd, 3}, {PPEdit, 4}, {PPCopy, 5}, {PPDel, 6}, {PPUp, 7}, {PPDown, 8},
    };
    for (const Item& i : items) {
        BitmapHandle bitmap(MenuPicture(i.picture));
        i.item.SetBitmap(bitmap.Get());
    }
    // The items that start the setup program as administrator carry the shield.
    for (MenuItem* item : {&MNKovrin, &MNStartUpAll, &MNStartUpAllSC}) {
        BitmapHandle bitmap(ShieldMenuPicture());
        item->SetBitmap(bitmap.Get());
    }
}

void TKovrinConfigForm::AppendEntry()
{
    ME::Document.EntryCount += 1;
    StoreEntry(ME::Document.EntryCount);
    RefreshList();
    SelectRow(ME::Document.EntryCount - 1);
    FModify = true;
}

void TKovrinConfigForm::TBAddClick()
{
    // The table never grows past its last slot, whoever calls.
    if (ME::Document.EntryCount >= ME::MaxBatchEntries)
        return;
    KovrinAddWiz::EntryBuffer = KovrinAddWiz::NewEntryValues();
    if (ShowAddWizard(false) == mrOk) {
        AppendEntry();
    }
    UpdateCommands();
}

void TKovrinConfigForm::TBEditClick()
{
    if (!HasSelection())
        return;
    int n = ExeList.SelectedIndex() + 1;
    KovrinAddWiz::EntryBuffer = KovrinAddWiz::FieldsOf(ME::Document.Entry(n));
    if (ShowAddWizard(false) == mrOk) {
        StoreEntry(n);
        RefreshList();
        SelectRow(n - 1);
        FModify = true;
    }
    UpdateCommands();
}

void TKovrinConfigForm::TBCopyClick()
{
    if (!HasSelection())
        return;
    int n = ExeList.SelectedIndex() + 1;
    KovrinAddWiz::EntryBuffer = KovrinAddWiz::FieldsOf(ME::Document.Entry(n));
    // The table never grows past its last slot, whoever calls.
    if (ShowAddWizard(false) == mrOk && ME::Document.EntryCount < ME::MaxBatchEntries) {
        AppendEntry();
    }
    UpdateCommands();
}

void TKovrinConfigForm::TBDelClick()
{
    if (!HasSelection())
        return;
    ME::BatchDocument& doc = ME::Document;
    int n = ExeList.SelectedIndex() + 1;
    std::wstring text = Quenby::DoubleAmpersands(doc.Entry(n).Title) + L"を\r\n削除してもよろしいですか？";
    if (MessageDlg(text, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    for (int i = n; i < doc.EntryCount; ++i)
        doc.Entry(i) = std::move(doc.Entry(i + 1));
    doc.Entry(doc.EntryCount) = EmptySlotValues();
    doc.EntryCount -= 1;
    RefreshList();
    FModify = true;
    UpdateCommands();
}

void TKovrinConfigForm::TBUpClick()
{
    MoveSelected(-1);
}

void TKovrinConfigForm::TBDownClick()
{
    MoveSelected(+1);
}

void TKovrinConfigForm::MoveSelected(int step)
{
    const int r = ExeList.SelectedIndex();
    const int target = r + step;
    if (r < 0 || target < 0 || target >= ME::Document.EntryCount)
        return;
    // Rows count from 0, entries from 1.
    std::swap(ME::Document.Entry(r + 1), ME::Document.Entry(target + 1));
    RefreshList();
    SelectRow(target);
    FModify = true;
    UpdateCommands();
}

void TKovrinConfigForm::ExeListKeyDown(WORD& key, ShiftState)
{
    if (key == VK_RETURN)
        TBEditClick();
}

void TKovrinConfigForm::ExeListSelectItem(int row, bool selected)
{
    StatusBar.SetSimpleText(L"");
    if (selected && row >= 0 && row < ME::Document.EntryCount) {
        const ME::BatchEntry& e = ME::Document.Entry(row + 1);
        StatusBar.SetSimpleText(e.Command + L" " + e.Option);
    }
}

void TKovrinConfigForm::ExeListChange(int row)
{
    if (FDispChecked)
        return;  // a rebuild in progress; RefreshList updates the commands at its end
    UpdateCommands();
    if (row < 0 || row >= ME::Document.EntryCount)
        return;
    ME::BatchEntry& e = ME::Document.Entry(row + 1);
    bool ticked = ExeList.Checked(row);
    if (ticked != e.Enabled)
        FModify = true;
    if (!FModify)
        return;
    if (ticked && !Wow64::Wow64FileExists(e.Command)) {
        MessageDlg(Quenby::DoubleAmpersands(e.Command) + L"は\r\n無効なファイル名です。", MsgDlgType::Error, mbOK);
        // Raises this handler again for the row, which then stores the
        // cleared box.
        ExeList.SetChecked(row, false);
        return;
    }
    e.Enabled = ticked;
    UpdateHideOption();
}

} // namespace KovrinConfig
