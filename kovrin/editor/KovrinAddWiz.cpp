#include "kovrin/editor/KovrinAddWiz.h"

#include "classlib/Dialogs.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/WindowsVersion.h"
#include "common/Wow64.h"
#include "kovrin/document/ME.h"
#include "kovrin/editor/EntryPaths.h"

#include <algorithm>
#include <cwchar>

namespace KovrinAddWiz {

using namespace classlib;

TKovrinAddWizForm* KovrinAddWizForm = nullptr;

namespace {

constexpr int TitleMaxLength = 20;
constexpr int StyleSpecified = 3;
// The start/end option blocks: right below the group's caption, and down to
// two pixels above the group's frame.
constexpr int OptionBlockTop = 14;
constexpr int OptionBlockBottomGap = 4;
constexpr Color clMenu = SystemColor(COLOR_MENU);

std::wstring RectangleText(const EntryFields& e)
{
    return L"左:" + std::to_wstring(e.X) + L",上:" + std::to_wstring(e.Y) + L",横:" + std::to_wstring(e.W) +
           L",縦:" + std::to_wstring(e.H);
}

} // namespace

DWORD (*WindowsMajorVersion)() = Quenby::WindowsMajorVersion;
int (*OpenWithShell)(HWND, const std::wstring&, const std::wstring&, const std::wstring&, int) = Quenby::ExecuteFile;

std::wstring CutTitle(const std::wstring& title)
{
    if (title.size() <= TitleMaxLength)
        return title;
    size_t n = TitleMaxLength;
    if (title[n - 1] >= 0xD800 && title[n - 1] <= 0xDBFF)
        --n;
    return title.substr(0, n);
}

TKovrinAddWizForm::TKovrinAddWizForm()
    : Form({.caption = L"プログラム追加／編集",
            .clientWidth = 734,
            .clientHeight = 539,
            .border = BorderStyle::Single,
            .borderIcons = 0,
            .position = FormPosition::MainFormCenter})
{
    // The menu's face from the start: every control is made in its final font.
    SetFont({.name = MenuFontName(), .height = -12});

    // The sibling-tool bar across the top, with its menus.
    CreateToolBar();

    Panel1.Create(*this, {.height = 60, .align = Align::Top});
    Panel1.SetBevel(Bevel::None);
    Label4.Create(Panel1, {.left = 10, .top = 10, .width = 180, .height = 14, .text = L"タイトル(&A)"});
    Label4.SetShowAccelChar(true);
    TXTTitle.Create(Panel1, {.left = 10, .top = 28, .width = 180, .height = 20});
    TXTTitle.SetMaxLength(TitleMaxLength);
    GroupBoxIcon.Create(Panel1, {.left = 200, .top = 2, .width = 430, .height = 56});
    ImageIcon.Create(GroupBoxIcon, {.left = 10, .top = 16, .width = 32, .height = 32, .enabled = false});
    ImageIcon.Stretch = true;
    ImageIcon.SetCursor(IDC_HAND);
    BtnIcon.Create(GroupBoxIcon, {.left = 52, .top = 20, .width = 100, .height = 25, .text = L"アイコン変更(&B)",
                                  .enabled = false});
    EditIcoFile.Create(GroupBoxIcon, {.left = 162, .top = 22, .width = 220, .height = 21});
    EditIcoFile.SetReadOnly(true);
    EditIcoFile.SetColor(clMenu);
    EditIcoIdx.Create(GroupBoxIcon, {.left = 390, .top = 22, .width = 25, .height = 21});
    EditIcoIdx.SetReadOnly(true);
    EditIcoIdx.SetColor(clMenu);

    // The command-line group; its controls are made in their tab order.
    GroupBox1.Create(*this, {.height = 185, .align = Align::Top, .text = L"[コマンドライン]"});
    Label1.Create(GroupBox1, {.left = 10, .top = 20, .width = 200, .height = 14, .text = L"プログラム(&C)"});
    Label2.Create(GroupBox1, {.left = 10, .top = 64, .width = 200, .height = 14, .text = L"オプション(&H)"});
    Label3.Create(GroupBox1, {.left = 10, .top = 132, .width = 200, .height = 14, .text = L"作業フォルダ(&K)"});
    for (Label* label : {&Label1, &Label2, &Label3})
        label->SetShowAccelChar(true);
    TXTExe.Create(GroupBox1, {.left = 10, .top = 36, .width = 475, .height = 20});
    BtnRef.Create(GroupBox1, {.left = 495, .top = 34, .width = 90, .height = 25, .text = L"参照(&D)"});
    TXTOpt.Create(GroupBox1, {.left = 10, .top = 80, .width = 475, .height = 20});
    BtnRefF.Create(GroupBox1, {.left = 495, .top = 78, .width = 90, .height = 25, .text = L"参照(&I)"});
    BtnFind.Create(GroupBox1, {.left = 300, .top = 104, .width = 285, .height = 30,
                               .text = L"関連付けられているプログラム(&G)"});
    CHKOptQ.Create(GroupBox1, {.left = 10, .top = 108, .width = 280, .height = 20,
                               .text = L"起動時にオプションを入力する(&J)"});
    TXTWork.Create(GroupBox1, {.left = 10, .top = 148, .width = 475, .height = 20});
    BtnRefW.Create(GroupBox1, {.left = 495, .top = 146, .width = 90, .height = 25, .text = L"参照(&L)"});
    // Said outright: a field left at the system's own limit takes 32,767
    // characters on Windows but 30,000 under Wine, and cuts a longer paste.
    for (LongTextEdit* field : {&TXTExe, &TXTOpt, &TXTWork})
        field->SetMaxLength(static_cast<int>(LongTextEdit::LongestEditable));
    BtnReadme.Create(GroupBox1, {.left = 600, .top = 34, .width = 100, .height = 30, .text = L"README(&E)",
                                 .enabled = false});
    BtnHelp.Create(GroupBox1, {.left = 600, .top = 72, .width = 100, .height = 30, .text = L"HELP(&F)",
                               .enabled = false});

    // Bottom edge first: the button row, then the window group above it.
    Panel2.Create(*this, {.height = 48, .align = Align::Bottom});
    Panel2.SetBevel(Bevel::None);
    CHKAutoClip.Create(Panel2, {.left = 10, .top = 14, .width = 250, .height = 20,
                                .text = L"クリップボードデータの自動入力(&Y)"});
    CHKAutoClip.SetChecked(true);
    // Shown by the editor for an import only.
    BTAbort.Create(Panel2, {.left = 334, .top = 9, .width = 90, .height = 30, .text = L"中止(&O)", .visible = false});
    BTAbort.SetModalResult(mrAbort);
    BTOk.Create(Panel2, {.left = 464, .top = 9, .width = 125, .height = 30, .text = L"OK [Enter]"});
    BTOk.SetDefault(true);
    BTOk.SetModalResult(mrOk);
    BTCancel.Create(Panel2, {.left = 599, .top = 9, .width = 125, .height = 30, .text = L"キャンセル[Esc]"});
    BTCancel.SetCancel(true);
    BTCancel.SetModalResult(mrCancel);

    GroupBox3.Create(*this, {.height = 66, .align = Align::Bottom, .text = L"[ウィンドウの位置と大きさ(&U)]"});
    RGWinStyle.Create(GroupBox3, {.left = 10, .top = 16, .width = 350, .height = 42});
    RGWinStyle.SetColumns(4);
    RGWinStyle.SetItems({L"通常", L"最小化", L"最大化", L"指定"});
    RGWinStyle.SetItemIndex(0);
    BtnExecute.Create(GroupBox3, {.left = 370, .top = 26, .width = 75, .height = 25, .text = L"起動(&V)"});
    BtnGet.Create(GroupBox3, {.left = 450, .top = 26, .width = 75, .height = 25, .text = L"取得(&W)"});
    EditPosSize.Create(GroupBox3, {.left = 532, .top = 28, .width = 192, .height = 21});
    EditPosSize.SetReadOnly(true);
    EditPosSize.SetColor(clBtnFace);
    EditPosSize.SetTabStop(false);

    GroupBox2.Create(*this, {.align = Align::Client, .text = L"[起動／終了オプション]"});
    // The blocks' height comes from the group's (FitOptionBlocks, below).
    GroupBox8.Create(GroupBox2, {.left = 8, .top = OptionBlockTop, .width = 170});
    CHKWExec.Create(GroupBox8, {.left = 10, .top = 14, .width = 150, .height = 19, .text = L"二重起動禁止(&M)"});
    CHKWExec.SetChecked(true);
    CHKWindow.Create(GroupBox8, {.left = 10, .top = 34, .width = 150, .height = 19, .text = L"表示待ち(&N)"});
    CHKStartWait.Create(GroupBox8, {.left = 10, .top = 54, .width = 150, .height = 19, .text = L"起動確認(&O)"});
    CHKEndWait.Create(GroupBox8, {.left = 10, .top = 74, .width = 150, .height = 19, .text = L"終了待ち(&P)"});

    GroupBox4.Create(GroupBox2, {.left = 186, .top = OptionBlockTop, .width = 250});
    CHKStartWaitSW.Create(GroupBox4, {.left = 10, .top = 14, .width = 230, .height = 19,
                                      .text = L"起動確認タイムアウト(&Q)", .enabled = false});
    TXTStartTime.Create(GroupBox4, {.left = 10, .top = 40, .width = 30, .height = 21});
    TXTStartTime.SetReadOnly(true);
    TXTStartTime.SetIntegerLength(3);
    TXTStartTime.SetComma(false);
    TXTStartTime.SetMinus(false);
    TXTStartTime.SetErrorBeep(false);
    TXTStartTime.SetColor(clBtnFace);
    TXTStartTime.SetText(L"0");
    UDStartTime.Create(GroupBox4, {.left = 40, .top = 40, .width = 30, .height = 21, .min = 1, .max = 600,
                                   .position = 1, .wrap = true, .thousands = false});
    UDStartTime.SetBuddy(TXTStartTime.Handle());
    LblStartTime.Create(GroupBox4, {.left = 76, .top = 44, .width = 100, .height = 14, .text = L"秒後に(&R)"});
    LblStartTime.SetShowAccelChar(true);
    RBStartTime1.Create(GroupBox4, {.left = 10, .top = 70, .width = 110, .height = 19, .text = L"起動する(&S)",
                                    .enabled = false});
    RBStartTime2.Create(GroupBox4, {.left = 125, .top = 70, .width = 110, .height = 19, .text = L"起動しない(&T)",
                                    .enabled = false});
    RBStartTime1.SetChecked(true);

    RGPriority.Create(GroupBox2, {.left = 444, .top = OptionBlockTop, .width = 280, .text = L"[優先度(&X)]"});
    RGPriority.SetColumns(2);
    RGPriority.SetItems({L"通常", L"低", L"高", L"通常以下", L"通常以上"});
    RGPriority.SetItemIndex(0);
    // The group takes what the rows above and below leave it, and the tool
    // bar's rows differ in height from system to system: the blocks follow
    // the group's height, so that no frame loses its bottom edge.
    GroupBox2.OnMessage = [this](Message& m) {
        if (m.msg == WM_SIZE)
            FitOptionBlocks();
        return false;
    };
    FitOptionBlocks();

    // The bottom rows were made first, since edges fill from the outside in;
    // Tab follows the screen instead: the start/end options below the command
    // line, then the window style, then the button row.
    GroupBox2.SetTabOrder(GroupBox1.TabOrder() + 1);
    GroupBox3.SetTabOrder(GroupBox2.TabOrder() + 1);
    Panel2.SetTabOrder(GroupBox3.TabOrder() + 1);

    Label4.FocusControl = &TXTTitle;
    Label1.FocusControl = &TXTExe;
    Label2.FocusControl = &TXTOpt;
    Label3.FocusControl = &TXTWork;
    LblStartTime.FocusControl = &TXTStartTime;

    ODlg.Title = L"ファイルの追加";
    ODlg.Filter = L"全てのファイル(*.*)|*.*|プログラム(*.EXE,*.COM,*.BAT,*.PIF)|*.EXE;*.COM;*.BAT;*.PIF";
    ODlg.HideReadOnly = true;
    ODlg.PathMustExist = true;
    ODlg.FileMustExist = true;
    ODlg.DereferenceLinks = false;
    ODlg.EnableSizing = true;

    TXTTitle.OnChange = [this] { TXTTitleChange(); };
    TXTExe.OnChange = [this] { TXTExeChange(); };
    TXTExe.OnMessage = [this](Message& m) {
        if (m.msg == WM_LBUTTONDBLCLK)
            TXTExeDblClick();
        return false;
    };
    TXTOpt.OnChange = [this] { TXTOptChange(); };
    TXTOpt.OnKeyPress = [this](wchar_t& key) { TXTOptKeyPress(key); };
    TXTOpt.OnMessage = [this](Message& m) {
        if (m.msg == WM_LBUTTONDBLCLK)
            TXTOptDblClick();
        return false;
    };
    ImageIcon.OnClick = [this] { ImageIconClick(); };
    BtnIcon.OnClick = [this] { BtnIconClick(); };
    BtnRef.OnClick = [this] { BtnRefClick(); };
    BtnRefF.OnClick = [this] { BtnRefFClick(); };
    BtnRefW.OnClick = [this] { BtnRefWClick(); };
    BtnFind.OnClick = [this] { BtnFindClick(); };
    BtnReadme.OnClick = [this] { BtnReadmeClick(); };
    BtnHelp.OnClick = [this] { BtnHelpClick(); };
    RGWinStyle.OnClick = [this] { RGWinStyleClick(); };
    RGPriority.OnClick = [this] { RGPriorityClick(); };
    CHKEndWait.OnClick = [this] { CHKEndWaitClick(); };
    CHKStartWait.OnClick = [this] { CHKStartWaitClick(); };
    CHKStartWaitSW.OnClick = [this] { CHKStartWaitSWClick(); };
    UDStartTime.OnClick = [this](UDBtnType button) { UDStartTimeClick(button); };
    BTOk.OnClick = [this] { BTOkClick(); };
    BTCancel.OnClick = [this] { BTCancelClick(); };
    BTAbort.OnClick = [this] { BTAbortClick(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](CloseAction& action) { FormClose(action); };
    OnMessage = [this](Message& m) {
        if (m.msg == WM_COPYDATA) {
            WMCopyData(m);
            return true;
        }
        if (m.msg != WM_HELP)
            return false;
        m.result = FormHelp() ? TRUE : FALSE;
        return true;
    };
    CreateInputChannels();
    CreateCapture();
    OnCreate = [this] { FormCreate(); };
    DoCreate();
}

TKovrinAddWizForm::~TKovrinAddWizForm()
{
    if (KovrinAddWizForm == this)
        KovrinAddWizForm = nullptr;
}

void TKovrinAddWizForm::SetHints()
{
    Hints.Create(*this);
    const std::wstring optionTime =
        L"設定された時間内に実行ウィンドウの起動する、起動しないのボタンが押されない場合に指定されたボタンを自動で押します。";
    const struct {
        Control* control;
        std::wstring text;
    } hints[] = {
        {&BtnReadme, L"Readmeファイルを表示します。"},
        {&BtnHelp, L"ヘルプファイルを表示します。"},
        {&BtnFind, L"オプションに入力されているファイルに関連付けられているプログラムを検索して入力します。"},
        {&ImageIcon, L"デフォルトのアイコンに戻します。"},
        {&BtnIcon, L"アイコン変更ボタンを押すとアイコンの選択ウィンドウが表示されます。"},
        {&TXTTitle, L"起動時に表示するタイトルを半角なら20文字、全角なら10文字以内で入力してください\r\n"
                    L"空白なら自動的にプログラム名になります。"},
        {&TXTExe, L"起動するプログラムをフルパスで指定してください"},
        {&TXTOpt, L"コマンドラインパラメータ,ファイル名を指定してください\r\n"
                  L"長い名前は”でくくるか、短い名前に変換してください"},
        {&CHKOptQ, L"プログラムの起動時にオプション入力ボックスが表示され任意のオプションを付加して実行できます。"},
        {&TXTWork, L"プログラムが作業するフォルダを指定してください\r\n空白なら自動的にプログラムのフォルダになります。"},
        {&CHKStartWait,
         L"実行ウィンドウでプログラムを起動前に起動する、起動しないを確認してボタンで選択できるようにします。"},
        {&CHKWExec, L"既に実行していたら起動しません。"},
        {&CHKWindow, L"ウィンドウが表示されるのを待ちます。"},
        {&CHKStartWaitSW, optionTime},
        {&TXTStartTime, optionTime},
        {&RBStartTime1, optionTime},
        {&RBStartTime2, optionTime},
        {&CHKEndWait, L"実行したプログラムの終了を待ってから次のプログラムを起動することができます。"},
        {&RGWinStyle, L"プログラムの起動時のウィンドウの大きさを指定してください。"},
        {&RGPriority, L"プログラムの優先度を指定してください。"},
        {&BtnExecute, L"プログラムを起動します。"},
        {&BtnGet, L"起動したプログラムのウィンドウの位置と大きさを取得します。"},
        {&EditPosSize, L"起動したプログラムのウィンドウの位置と大きさ"},
    };
    for (const auto& h : hints)
        Hints.SetHint(*h.control, h.text);
    // The mouse rests on a group's buttons, not on the frame between them.
    for (RadioGroup* group : {&RGWinStyle, &RGPriority})
        for (int i = 0; i < group->Count(); ++i)
            Hints.SetHint(group->Button(i), Hints.Hint(*group));
}

// Fills the controls from EntryBuffer. Each assignment raises the control's
// own handler when the value changes, so the order below decides the result:
// the stored window flag comes after the boxes that would check it, and the
// title before the program, so a stored title is never replaced by a default.
void TKovrinAddWizForm::FormCreate()
{
    EntryFields& e = EntryBuffer;
    SetHints();
    EnableToolButtons();

    if (WindowsMajorVersion() <= 4) {
        e.Priority = 0;
        RGPriority.SetEnabled(false);
    }
    RGPriority.SetItemIndex(e.Priority);

    for (Control* c : std::initializer_list<Control*>{&BtnFind, &BtnReadme, &BtnHelp, &ImageIcon, &BtnIcon})
        c->SetEnabled(false);

    CHKOptQ.SetChecked(e.InputOption);
    RGWinStyle.SetItemIndex(e.WindowStyle);
    CHKWExec.SetChecked(e.WExec);
    CHKStartWait.SetChecked(e.StartWait);
    CHKEndWait.SetChecked(e.EndWait);
    CHKWindow.SetChecked(e.Window);
    ApplyWindowRule();

    CHKStartWaitSW.SetChecked(e.StartWaitSW);
    // The up-down keeps its range: a stored time outside 1..600 shows (and
    // is stored back as) the nearest end.
    UDStartTime.SetPosition(e.WaitTime);
    TXTStartTime.SetText(std::to_wstring(UDStartTime.Position()));

    RBStartTime1.SetChecked(false);
    RBStartTime2.SetChecked(false);
    if (e.WaitExec)
        RBStartTime1.SetChecked(true);
    else
        RBStartTime2.SetChecked(true);
    CHKStartWaitSWClick();

    FIconShown = false;
    // Cut before it reaches the field, as the title's handler would cut it:
    // the field need not lay out a stored title of any length first.
    TXTTitle.SetText(CutTitle(e.Title));
    TXTExe.SetText(e.Command);
    TXTOpt.SetText(e.Option);
    TXTWork.SetText(e.Work);

    ShowPosSize();
    // The program's change handler has shown the entry's icon already,
    // unless the program stayed empty.
    if (!FIconShown || FShownIconFile != e.IconFile || FShownIconIndex != e.IconIndex)
        ShowEntryIcon();
    UpdateExecuteButtons();

    const bool importing = ImportMode;
    KovrinToolBar.SetEnabled(!importing);
    BtnRef.SetEnabled(!importing);
    TXTExe.SetEnabled(!importing);
    DropFile.SetAcceptDrop(!importing);

    CHKAutoClip.SetChecked(ME::AutoInput);
}

void TKovrinAddWizForm::FitOptionBlocks()
{
    // Nothing left for them in a group squeezed to less than its frame.
    const int height = std::max(0, GroupBox2.ClientHeight() - OptionBlockTop - OptionBlockBottomGap);
    for (GroupBox* block : {&GroupBox8, &GroupBox4, static_cast<GroupBox*>(&RGPriority)})
        block->SetHeight(height);
}

void TKovrinAddWizForm::ShowPosSize() { EditPosSize.SetText(RectangleText(EntryBuffer)); }

// The trial start needs a program to start and a rectangle to capture.
void TKovrinAddWizForm::UpdateExecuteButtons()
{
    const bool canStart = Wow64::Wow64FileExists(TXTExe.Text()) && RGWinStyle.ItemIndex() == StyleSpecified;
    BtnExecute.SetEnabled(canStart);
    BtnGet.SetEnabled(false);
    EditPosSize.SetEnabled(canStart);
}

// Waiting for the window only makes sense for a plain start: a placed window,
// an end wait or a priority all start the program by process creation. A
// stored priority that no button stands for runs at normal priority.
void TKovrinAddWizForm::ApplyWindowRule()
{
    CHKWindow.SetEnabled(RGWinStyle.ItemIndex() != StyleSpecified && !CHKEndWait.Checked() &&
                         RGPriority.ItemIndex() <= 0);
}

void TKovrinAddWizForm::RGWinStyleClick()
{
    UpdateExecuteButtons();
    if (RGWinStyle.ItemIndex() == StyleSpecified)
        CHKWindow.SetChecked(true);
    ApplyWindowRule();
}

void TKovrinAddWizForm::CHKEndWaitClick()
{
    if (CHKEndWait.Checked())
        CHKWindow.SetChecked(true);
    ApplyWindowRule();
}

void TKovrinAddWizForm::RGPriorityClick()
{
    if (RGPriority.ItemIndex() > 0)
        CHKWindow.SetChecked(true);
    ApplyWindowRule();
}

void TKovrinAddWizForm::CHKStartWaitClick()
{
    CHKStartWaitSW.SetEnabled(CHKStartWait.Checked());
    if (!CHKStartWaitSW.Enabled())
        CHKStartWaitSW.SetChecked(false);
    CHKStartWaitSWClick();
}

void TKovrinAddWizForm::CHKStartWaitSWClick()
{
    const bool on = CHKStartWaitSW.Checked();
    TXTStartTime.SetEnabled(on);
    UDStartTime.SetEnabled(on);
    RBStartTime1.SetEnabled(on);
    RBStartTime2.SetEnabled(on);
}

void TKovrinAddWizForm::UDStartTimeClick(UDBtnType)
{
    TXTStartTime.SetText(std::to_wstring(UDStartTime.Position()));
}

void TKovrinAddWizForm::TXTTitleChange()
{
    std::wstring title = TXTTitle.Text();
    std::wstring cut = CutTitle(title);
    if (cut != title)
        TXTTitle.SetText(cut);
}

void TKovrinAddWizForm::BTOkClick()
{
    TXTExe.SetText(Trim(TXTExe.Text()));
    const std::wstring program = TXTExe.Text();
    if (TXTTitle.Text().empty())
        TXTTitle.SetText(Quenby::ExtractFileTitle(program));
    TXTWork.SetText(Trim(TXTWork.Text()));
    if (!Wow64::Wow64DirectoryExists(TXTWork.Text()))
        TXTWork.SetText(FolderWithoutBackslash(program));

    FOk = true;
    if (!Wow64::Wow64FileExists(program) || !ME::IsExecutableFile(program)) {
        // A program text too long to edit is named as its field shows it,
        // by its length and beginning: a box cannot show it whole.
        const std::wstring named = TXTExe.Held() ? LongTextEdit::HeldView(program) : program;
        if (!program.empty())
            MessageDlg(Quenby::DoubleAmpersands(named) + L"は\r\n無効なファイル名です。", MsgDlgType::Error, mbOK);
        else
            MessageDlg(L"プログラムが入力されていません。", MsgDlgType::Error, mbOK);
        FOk = false;
    }
    const EntryFields& e = EntryBuffer;
    if (RGWinStyle.ItemIndex() == StyleSpecified && e.X == 0 && e.Y == 0 && e.W == 0 && e.H == 0) {
        MessageDlg(L"位置と大きさが指定されていません。", MsgDlgType::Error, mbOK);
        FOk = false;
    }
    MModalResult = mrOk;
}

void TKovrinAddWizForm::BTCancelClick()
{
    MModalResult = mrCancel;
    FOk = true;
    Close();
}

void TKovrinAddWizForm::BTAbortClick()
{
    MModalResult = mrAbort;
    FOk = true;
    Close();
}

void TKovrinAddWizForm::FormCloseQuery(bool& CanClose) { CanClose = FOk; }

void TKovrinAddWizForm::FormClose(CloseAction&)
{
    EntryFields& e = EntryBuffer;
    e.Title = TXTTitle.Text();
    e.Command = TXTExe.Text();
    e.Option = TXTOpt.Text();
    e.Work = TXTWork.Text();
    e.InputOption = CHKOptQ.Checked();
    e.IconFile = EditIcoFile.Text();
    e.IconIndex = static_cast<int>(std::wcstol(EditIcoIdx.Text().c_str(), nullptr, 10));
    // A stored style or priority that no button stands for (written by hand,
    // or by a later version) selects none; it stays as it was unless the
    // user chooses a button.
    if (RGWinStyle.ItemIndex() >= 0)
        e.WindowStyle = RGWinStyle.ItemIndex();
    if (RGPriority.ItemIndex() >= 0)
        e.Priority = RGPriority.ItemIndex();
    e.WExec = CHKWExec.Checked();
    e.StartWait = CHKStartWait.Checked();
    e.EndWait = CHKEndWait.Checked();
    e.Window = CHKWindow.Checked();
    e.StartWaitSW = CHKStartWaitSW.Checked();
    e.WaitTime = UDStartTime.Position();
    if (RBStartTime1.Checked())
        e.WaitExec = true;
    else if (RBStartTime2.Checked())
        e.WaitExec = false;
    ME::AutoInput = CHKAutoClip.Checked();
    SetModalResult(MModalResult);
}

// Help is not offered for this dialog: every request is declined.
bool TKovrinAddWizForm::FormHelp() { return true; }

void TKovrinAddWizForm::BtnRefFClick()
{
    const std::wstring folder = FolderWithoutBackslash(TXTOpt.Text());
    ODlg.InitialDir = Wow64::Wow64DirectoryExists(folder) ? folder : L"";
    ODlg.Title = L"ファイルの参照";
    ODlg.FileName.clear();
    ODlg.Filter = L"全てのファイル|*.*";
    ODlg.HideReadOnly = true;
    ODlg.PathMustExist = true;
    ODlg.FileMustExist = true;
    ODlg.DereferenceLinks = true;
    ODlg.EnableSizing = true;
    if (ODlg.Execute(Handle()))
        TXTOpt.SetText(ODlg.FileName);
}

void TKovrinAddWizForm::BtnRefWClick()
{
    FolderDlg.Title = L"フォルダを選択してください。";
    FolderDlg.Root.clear();
    if (FolderDlg.Execute())
        TXTWork.SetText(FolderDlg.FolderName);
}

} // namespace KovrinAddWiz
