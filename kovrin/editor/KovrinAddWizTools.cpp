// The entry dialog's sibling-tool bar: ready-made entries for the suite's
// other tools, which lie as program files in Kovrin's folder. A button fills
// the program field (and, where the tool wants it, the option field and the
// end-wait box); a drop-down button's menu writes further option texts. Every
// write goes through the controls, so the dialog's own rules follow it as
// they follow a user's edit: program first, then option, then end wait.
#include "kovrin/editor/KovrinAddWiz.h"

#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/Wow64.h"
#include "kovrin/editor/EntryPaths.h"

#include <cwchar>

namespace KovrinAddWiz {

using namespace classlib;

namespace {

SYSTEMTIME SystemLocalTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

// A plain test: no drive check, redirection left in force.
bool ToolFileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ToolPath(const wchar_t* fileName) { return KovrinFolder() + fileName; }

std::wstring LongForm(const std::wstring& path) { return Quenby::ExpandLongPathName(path); }

// A path handed to a tool as (part of) its option: its short form, which has
// no blanks. A volume without short names answers the long form; a path
// with blanks is quoted then, or the tool would get it in pieces.
std::wstring OptionPath(const std::wstring& path)
{
    const std::wstring shortForm = Quenby::ShortPathName(path);
    if (shortForm.find(L' ') == std::wstring::npos)
        return shortForm;
    return L"\"" + shortForm + L"\"";
}

// The user's regional separator, "/" or ":" where the system gives none.
std::wstring LocaleSeparator(LCTYPE type, const wchar_t* fallback)
{
    wchar_t text[8]{};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text, 8) <= 1)
        return fallback;
    return text;
}

std::wstring TwoDigits(int n)
{
    wchar_t text[8];
    std::swprintf(text, 8, L"%02d", n);
    return text;
}

bool IsVista() { return WindowsMajorVersion() >= 6; }

std::wstring QuorraFile() { return IsVista() ? L"Quorra2.exe" : L"Quorra.exe"; }

const wchar_t* const ProgramFilter =
    L"プログラム(*.EXE,*.COM,*.BAT,*.PIF,*.CMD)|*.EXE;*.COM;*.BAT;*.PIF;*.CMD|全てのファイル(*.*)|*.*";
const wchar_t* const BatchFilter = L"Kovrin実行ファイル(*.kovrin)|*.kovrin";

// The pictures of the tool bar, by the tools they stand for.
enum Picture {
    PicHaltrix = 0, PicGlintora = 1, PicDozary = 2, PicFinorra = 3, PicPickory = 4, PicGavone = 5, PicKestro = 6,
    PicVarnel = 7, PicSwattle = 8, PicTempio = 9, PicQuorra = 10, PicDepora = 11, PicPellis = 12, PicLockwen = 13,
    PicPowdrey = 14, PicQuorra2 = 15, PicMerrow = 16, PicNapwick = 17
};

} // namespace

SYSTEMTIME (*CurrentLocalTime)() = SystemLocalTime;

std::wstring PowdreyDateText(const SYSTEMTIME& time)
{
    const std::wstring date = LocaleSeparator(LOCALE_SDATE, L"/");
    const std::wstring clock = LocaleSeparator(LOCALE_STIME, L":");
    wchar_t year[8];
    std::swprintf(year, 8, L"%04d", time.wYear);
    return year + date + TwoDigits(time.wMonth) + date + TwoDigits(time.wDay) + date + L" " +
           TwoDigits(time.wHour) + clock + TwoDigits(time.wMinute);
}

void TKovrinAddWizForm::CreateToolBar()
{
    AddToolBarPictures(ImageListToolbar);
    KovrinToolBar.Create(*this, {.buttonWidth = 100,
                                 .buttonHeight = 30,
                                 .images = &ImageListToolbar,
                                 .list = true,
                                 .autoSize = true,
                                 .edgeBorders = true,
                                 .padding = 4});
    const struct {
        ToolButton** button;
        const wchar_t* caption;
        int picture;
        PopupMenu* menu;
        void (TKovrinAddWizForm::*click)();
    } buttons[] = {
        {&TBHaltrix, L"Haltrix", PicHaltrix, nullptr, &TKovrinAddWizForm::TBHaltrixClick},
        {&TBGlintora, L"Glintora", PicGlintora, nullptr, &TKovrinAddWizForm::TBGlintoraClick},
        {&TBSwattle, L"Swattle", PicSwattle, &PPSwattle, &TKovrinAddWizForm::TBSwattleClick},
        {&TBDozary, L"Dozary", PicDozary, &PPDozary, &TKovrinAddWizForm::TBDozaryClick},
        {&TBLockwen, L"Lockwen", PicLockwen, nullptr, &TKovrinAddWizForm::TBLockwenClick},
        {&TBPickory, L"Pickory", PicPickory, &PPPickory, &TKovrinAddWizForm::TBPickoryClick},
        {&TBQuorra, L"Quorra", PicQuorra, &PPQuorra, &TKovrinAddWizForm::TBQuorraClick},
        {&TBDepora, L"Depora", PicDepora, &PPDepora, &TKovrinAddWizForm::TBDeporaClick},
        {&TBPowdrey, L"Powdrey", PicPowdrey, nullptr, &TKovrinAddWizForm::TBPowdreyClick},
        {&TBKovrinMerrow, L"Merrow", PicMerrow, nullptr, &TKovrinAddWizForm::TBKovrinMerrowClick},
        {&TBFinorra, L"Finorra", PicFinorra, &PPFinorra, &TKovrinAddWizForm::TBFinorraClick},
        {&TBNapwick, L"Napwick", PicNapwick, &PPNapwick, &TKovrinAddWizForm::TBNapwickClick},
        {&TBGavone, L"Gavone", PicGavone, nullptr, &TKovrinAddWizForm::TBGavoneClick},
        {&TBTempio, L"Tempio", PicTempio, &PPTempio, &TKovrinAddWizForm::TBTempioClick},
        {&TBVarnel, L"Varnel", PicVarnel, nullptr, &TKovrinAddWizForm::TBVarnelClick},
        {&TBPellis, L"Pellis", PicPellis, &PPPellis, &TKovrinAddWizForm::TBPellisClick},
    };
    KovrinToolBar.BeginUpdate();
    for (const auto& b : buttons) {
        ToolButton& button = KovrinToolBar.AddButton(
            b.caption, b.picture, b.menu ? ToolButtonStyle::DropDown : ToolButtonStyle::Button);
        button.DropdownMenu = b.menu;
        button.OnClick = [this, click = b.click] { (this->*click)(); };
        *b.button = &button;
    }
    TBQuorra->SetWrap(true);
    ToolButton1 = &KovrinToolBar.AddSeparator(8);
    TBKestro = &KovrinToolBar.AddButton(L"Kestro", PicKestro);
    TBKestro->OnClick = [this] { TBKestroClick(); };
    KovrinToolBar.EndUpdate();

    const struct {
        MenuItem* item;
        MenuItem* parent;
        MenuItemSpec look;
        void (TKovrinAddWizForm::*click)();
    } items[] = {
        {&PPSwattle0, &PPSwattle.Items, {.caption = L"非常駐"}, &TKovrinAddWizForm::PPSwattle0Click},
        {&PPDozary0, &PPDozary.Items, {.caption = L"モニタの電源をON"}, &TKovrinAddWizForm::PPDozary0Click},
        {&PPDozary1, &PPDozary.Items, {.caption = L"モニタの電源をOFF"}, &TKovrinAddWizForm::PPDozary1Click},
        {&PPDozary2, &PPDozary.Items, {.caption = L"スクリーンセーバーを起動"}, &TKovrinAddWizForm::PPDozary2Click},
        {&PPPickory0, &PPPickory.Items, {.caption = L"ファイルを選択"}, &TKovrinAddWizForm::PPPickory0Click},
        {&PPQuorraVol, &PPQuorra.Items, {.caption = L"音量を指定"}, &TKovrinAddWizForm::PPQuorraVolClick},
        {&PPQuorraMute, &PPQuorra.Items, {.caption = L"ミュート"}, &TKovrinAddWizForm::PPQuorraMuteClick},
        {&PPQuorraMuteOff, &PPQuorra.Items, {.caption = L"ミュートを解除"}, &TKovrinAddWizForm::PPQuorraMuteOffClick},
        {&N6, &PPQuorra.Items, {.caption = L"-"}, nullptr},
        {&PPQuorraWindow, &PPQuorra.Items, {.caption = L"ウィンドウを表示"}, &TKovrinAddWizForm::PPQuorraWindowClick},
        {&PPDeporaAuto, &PPDepora.Items, {.caption = L"自動実行、自動終了"}, &TKovrinAddWizForm::PPDeporaAutoClick},
        {&PPFinorra0, &PPFinorra.Items, {.caption = L"確認ダイアログ非表示"}, &TKovrinAddWizForm::PPFinorra0Click},
        {&PPFinorra1, &PPFinorra.Items, {.caption = L"終了モードを指定"}, nullptr},
        {&PPFinorra2, &PPFinorra.Items, {.caption = L"画像を表示"}, &TKovrinAddWizForm::PPFinorra2Click},
        {&PPNapwick0, &PPNapwick.Items, {.caption = L"自動開始"}, &TKovrinAddWizForm::PPNapwick0Click},
        {&PPNapwick1, &PPNapwick.Items, {.caption = L"実行後終了"}, &TKovrinAddWizForm::PPNapwick1Click},
        {&PPNapwick2, &PPNapwick.Items, {.caption = L"自動開始、実行後終了"}, &TKovrinAddWizForm::PPNapwick2Click},
        {&PPTempioDigital, &PPTempio.Items, {.caption = L"数字アイコン"}, &TKovrinAddWizForm::PPTempioDigitalClick},
        {&PPTempioCPU, &PPTempio.Items, {.caption = L"CPU使用率"}, &TKovrinAddWizForm::PPTempioCPUClick},
        {&PPPellisFile, &PPPellis.Items, {.caption = L"ファイルを選択"}, &TKovrinAddWizForm::PPPellisFileClick},
    };
    for (const auto& i : items) {
        i.item->Create(*i.parent, i.look);
        if (i.click)
            i.item->OnClick = [this, click = i.click] { (this->*click)(); };
    }

    // The end modes: one radio group, "none" checked and never shown.
    PPFinorra10.Create(PPFinorra1, {.caption = L"なし", .checked = true, .radioItem = true, .visible = false});
    N1.Create(PPFinorra1, {.caption = L"-", .visible = false});
    const std::pair<MenuItem*, const wchar_t*> modes[] = {
        {&PPFinorra11, L"シャットダウン"}, {&PPFinorra12, L"再起動"}, {&PPFinorra13, L"ログオフ"},
        {&PPFinorra14, L"スリープ"},       {&PPFinorra15, L"休止状態"},
    };
    for (const auto& [item, caption] : modes)
        item->Create(PPFinorra1, {.caption = caption, .radioItem = true});
    for (MenuItem* item : {&PPFinorra10, &PPFinorra11, &PPFinorra12, &PPFinorra13, &PPFinorra14, &PPFinorra15})
        item->OnClick = [this, item] { PPFinorra1Click(*item); };
}

// Which tools can be used, once, when the dialog is created. A tool's menu
// items are shown for an entry that already names the tool.
void TKovrinAddWizForm::EnableToolButtons()
{
    const std::wstring& command = EntryBuffer.Command;
    auto exists = [](const wchar_t* file) { return ToolFileExists(ToolPath(file)); };
    auto follow = [&command](std::initializer_list<MenuItem*> items, const std::wstring& path) {
        for (MenuItem* item : items)
            item->SetVisible(command == path);
    };

    TBLockwen->SetEnabled(exists(L"Lockwen.exe"));
    TBHaltrix->SetEnabled(exists(L"Haltrix.exe"));
    TBGlintora->SetEnabled(exists(L"Glintora.exe"));

    TBDozary->SetEnabled(exists(L"Dozary.exe"));
    follow({&PPDozary0, &PPDozary1, &PPDozary2}, ToolPath(L"Dozary.exe"));

    TBSwattle->SetEnabled(exists(L"Swattle.exe"));
    follow({&PPSwattle0}, ToolPath(L"Swattle.exe"));

    TBFinorra->SetEnabled(false);
    if (exists(L"Finorra.exe")) {
        TBFinorra->SetEnabled(true);
        follow({&PPFinorra0, &PPFinorra1, &PPFinorra2}, ToolPath(L"Finorra.exe"));
        PPFinorra14.SetCaption(IsVista() ? L"スリープ" : L"スタンバイ");
    }

    TBNapwick->SetEnabled(false);
    if (exists(L"Napwick.exe")) {
        TBNapwick->SetEnabled(true);
        follow({&PPNapwick0, &PPNapwick1, &PPNapwick2}, ToolPath(L"Napwick.exe"));
    }

    TBPowdrey->SetEnabled(exists(L"Powdrey.exe"));
    TBKovrinMerrow->SetEnabled(exists(L"Merrow.exe"));

    TBPickory->SetEnabled(false);
    if (exists(L"Pickory.exe")) {
        TBPickory->SetEnabled(true);
        follow({&PPPickory0}, ToolPath(L"Pickory.exe"));
    }

    TBGavone->SetEnabled(exists(L"Gavone.exe"));

    TBVarnel->SetEnabled(exists(L"Varnel.exe"));
    if (Wow64::IsWow64 && exists(L"Varnel64.exe")) {
        TBVarnel->SetEnabled(true);
        TBVarnel->SetCaption(L"Varnel64");
    }

    TBKestro->SetEnabled(exists(L"Kestro.exe"));

    TBTempio->SetEnabled(false);
    if (exists(L"Tempio.exe")) {
        TBTempio->SetEnabled(true);
        follow({&PPTempioDigital, &PPTempioCPU}, ToolPath(L"Tempio.exe"));
    }

    const std::wstring quorra = ToolPath(QuorraFile().c_str());
    TBQuorra->SetImageIndex(IsVista() ? PicQuorra2 : PicQuorra);
    TBQuorra->SetCaption(IsVista() ? L"Quorra2" : L"Quorra");
    TBQuorra->SetEnabled(false);
    if (ToolFileExists(quorra)) {
        TBQuorra->SetEnabled(true);
        follow({&PPQuorraVol, &PPQuorraMute, &PPQuorraMuteOff, &N6, &PPQuorraWindow}, quorra);
    }

    TBPellis->SetEnabled(false);
    if (exists(L"Pellis.exe")) {
        TBPellis->SetEnabled(true);
        follow({&PPPellisFile}, ToolPath(L"Pellis.exe"));
    }

    // Depora runs through Pellis: without it the Depora entry cannot run.
    TBDepora->SetEnabled(false);
    if (exists(L"Depora.exe") && TBPellis->Enabled()) {
        TBDepora->SetEnabled(true);
        // Shown for the entry the Depora button makes: Pellis as program.
        follow({&PPDeporaAuto}, ToolPath(L"Pellis.exe"));
    }
}

// After every change of the program field: a tool's menu items are shown
// while the field names the tool in Kovrin's folder (letter case aside).
void TKovrinAddWizForm::ShowToolItems()
{
    const std::wstring program = Quenby::UpperCase(TXTExe.Text());
    auto follow = [&program](std::initializer_list<MenuItem*> items, const std::wstring& file) {
        const bool shown = program == Quenby::UpperCase(KovrinFolder() + file);
        for (MenuItem* item : items)
            item->SetVisible(shown);
    };
    follow({&PPDozary0, &PPDozary1, &PPDozary2}, L"Dozary.exe");
    follow({&PPSwattle0}, L"Swattle.exe");
    follow({&PPFinorra0, &PPFinorra1, &PPFinorra2}, L"Finorra.exe");
    follow({&PPNapwick0, &PPNapwick1, &PPNapwick2}, L"Napwick.exe");
    follow({&PPPickory0}, L"Pickory.exe");
    follow({&PPTempioDigital, &PPTempioCPU}, L"Tempio.exe");
    // The separator goes with the items: a menu of a lone line says nothing.
    follow({&PPQuorraVol, &PPQuorraMute, &PPQuorraMuteOff, &N6, &PPQuorraWindow}, QuorraFile());
    follow({&PPPellisFile}, L"Pellis.exe");
    // The Depora item repeats the Depora preset, whose program is Pellis.
    follow({&PPDeporaAuto}, L"Pellis.exe");
}

void TKovrinAddWizForm::TBHaltrixClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Haltrix.exe")));
    TXTOpt.SetText(L"3");
    CHKEndWait.SetChecked(true);
}

void TKovrinAddWizForm::TBGlintoraClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Glintora.exe")));
    TXTOpt.SetText(L"");
    ODlg.InitialDir = KovrinFolder();
    ODlg.Title = L"Kovrin実行ファイルの参照";
    ODlg.FileName.clear();
    ODlg.Filter = BatchFilter;
    if (ODlg.Execute(Handle()) && LowerExtension(ODlg.FileName) == L".kovrin")
        TXTOpt.SetText(OptionPath(ODlg.FileName));
}

void TKovrinAddWizForm::TBSwattleClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Swattle.exe")));
    TXTOpt.SetText(L"");
}

void TKovrinAddWizForm::TBDozaryClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Dozary.exe")));
    TXTOpt.SetText(L"/on");
}

void TKovrinAddWizForm::TBLockwenClick() { TXTExe.SetText(LongForm(ToolPath(L"Lockwen.exe"))); }

void TKovrinAddWizForm::TBPickoryClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Pickory.exe")));
    TXTOpt.SetText(L"/t:0");
}

void TKovrinAddWizForm::TBQuorraClick()
{
    TXTExe.SetText(LongForm(ToolPath(QuorraFile().c_str())));
    TXTOpt.SetText(L"");
    CHKEndWait.SetChecked(false);
}

// Depora runs through Pellis: Pellis is the program, Depora its option.
void TKovrinAddWizForm::TBDeporaClick()
{
    TXTExe.SetText(ToolPath(L"Pellis.exe"));
    TXTOpt.SetText(OptionPath(ToolPath(L"Depora.exe")));
    CHKEndWait.SetChecked(true);
}

void TKovrinAddWizForm::TBPowdreyClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Powdrey.exe")));
    TXTOpt.SetText(PowdreyDateText(CurrentLocalTime()));
}

void TKovrinAddWizForm::TBKovrinMerrowClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Merrow.exe")));
    TXTOpt.SetText(L"");
}

// The Finorra button starts its choices afresh: no flags, no picture.
void TKovrinAddWizForm::TBFinorraClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Finorra.exe")));
    PPFinorra0.SetChecked(false);
    PPFinorra10.SetChecked(true);
    MFinorraPic.clear();
    TXTOpt.SetText(L"");
}

void TKovrinAddWizForm::TBNapwickClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Napwick.exe")));
    TXTOpt.SetText(L"");
}

void TKovrinAddWizForm::TBGavoneClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Gavone.exe")));
    TXTOpt.SetText(L"");
}

void TKovrinAddWizForm::TBTempioClick() { TXTExe.SetText(LongForm(ToolPath(L"Tempio.exe"))); }

void TKovrinAddWizForm::TBVarnelClick()
{
    const wchar_t* file = TBVarnel->Caption() == L"Varnel64" ? L"Varnel64.exe" : L"Varnel.exe";
    TXTExe.SetText(LongForm(ToolPath(file)));
    TXTOpt.SetText(L"50");
    CHKEndWait.SetChecked(true);
}

void TKovrinAddWizForm::TBPellisClick()
{
    TXTExe.SetText(LongForm(ToolPath(L"Pellis.exe")));
    TXTOpt.SetText(L"");
    CHKEndWait.SetChecked(true);
}

// Starts the tool at once, with its own path as its parameter text; the
// entry stays as it is and the result is not looked at.
void TKovrinAddWizForm::TBKestroClick()
{
    const std::wstring path = ToolPath(L"Kestro.exe");
    OpenWithShell(Handle(), path, path, WithoutTrailingBackslash(KovrinFolder()), SW_SHOWNORMAL);
}

void TKovrinAddWizForm::PPSwattle0Click() { TXTOpt.SetText(L"/Q"); }
void TKovrinAddWizForm::PPDozary0Click() { TXTOpt.SetText(L"/on"); }
void TKovrinAddWizForm::PPDozary1Click() { TXTOpt.SetText(L"/off"); }
void TKovrinAddWizForm::PPDozary2Click() { TXTOpt.SetText(L"/scr"); }

// Each chosen file is added to the option after one blank; its type is the
// tool's business.
void TKovrinAddWizForm::PPPickory0Click()
{
    ODlg.InitialDir = KovrinFolder();
    ODlg.Title = L"ファイルの参照";
    ODlg.FileName.clear();
    ODlg.Filter = std::wstring(BatchFilter) + L"|" + ProgramFilter;
    if (ODlg.Execute(Handle()))
        TXTOpt.SetText(TXTOpt.Text() + L" " + OptionPath(ODlg.FileName));
}

void TKovrinAddWizForm::PPQuorraVolClick()
{
    TXTOpt.SetText(L"100");
    CHKEndWait.SetChecked(true);
}

void TKovrinAddWizForm::PPQuorraMuteClick()
{
    TXTOpt.SetText(L"/m");
    CHKEndWait.SetChecked(true);
}

void TKovrinAddWizForm::PPQuorraMuteOffClick()
{
    TXTOpt.SetText(L"/n");
    CHKEndWait.SetChecked(true);
}

void TKovrinAddWizForm::PPQuorraWindowClick()
{
    TXTOpt.SetText(L"/w");
    CHKEndWait.SetChecked(false);
}

void TKovrinAddWizForm::PPDeporaAutoClick()
{
    TXTExe.SetText(ToolPath(L"Pellis.exe"));
    TXTOpt.SetText(OptionPath(ToolPath(L"Depora.exe")));
    TXTOpt.SetText(TXTOpt.Text() + L" /A");
}

void TKovrinAddWizForm::PPFinorra0Click()
{
    PPFinorra0.SetChecked(!PPFinorra0.Checked());
    BuildFinorraOption();
}

void TKovrinAddWizForm::PPFinorra1Click(MenuItem& Sender)
{
    Sender.SetChecked(true);
    BuildFinorraOption();
}

void TKovrinAddWizForm::PPFinorra2Click()
{
    MFinorraPic.clear();
    ODlg.InitialDir = Quenby::GetSpecialFolderPath(4);   // the user's pictures
    ODlg.Title = L"画像ファイルの参照";
    ODlg.FileName.clear();
    ODlg.Filter = L"画像ファイル|*.bmp;*.jpg;*.jpeg;*.png";
    if (!ODlg.Execute(Handle()))
        return;
    // The tool knows these types by the short name's extension.
    const std::wstring picture = Trim(Quenby::ShortPathName(ODlg.FileName));
    const std::wstring ext = LowerExtension(picture);
    if (ext != L".bmp" && ext != L".jpg" && ext != L".jpeg" && ext != L".png")
        return;
    MFinorraPic = picture;
    BuildFinorraOption();
}

// The option from the Finorra choices: "/no " without the confirmation,
// "/m:" with the end mode's place, "/p:" with the picture shown 3 seconds.
void TKovrinAddWizForm::BuildFinorraOption()
{
    TXTOpt.SetText(L"");
    if (PPFinorra0.Checked())
        TXTOpt.SetText(L"/no ");
    const std::pair<MenuItem*, const wchar_t*> modes[] = {
        {&PPFinorra11, L"/m:1 "}, {&PPFinorra12, L"/m:2 "}, {&PPFinorra13, L"/m:3 "},
        {&PPFinorra14, L"/m:4 "}, {&PPFinorra15, L"/m:5 "},
    };
    for (const auto& [item, text] : modes)
        if (item->Checked())
            TXTOpt.SetText(TXTOpt.Text() + text);
    if (!MFinorraPic.empty()) {
        const std::wstring picture =
            MFinorraPic.find(L' ') == std::wstring::npos ? MFinorraPic : L"\"" + MFinorraPic + L"\"";
        TXTOpt.SetText(TXTOpt.Text() + L"/p:" + picture + L" /t:3");
    }
}

void TKovrinAddWizForm::PPNapwick0Click() { TXTOpt.SetText(L"/s"); }
void TKovrinAddWizForm::PPNapwick1Click() { TXTOpt.SetText(L"/e"); }
void TKovrinAddWizForm::PPNapwick2Click() { TXTOpt.SetText(L"/c"); }

void TKovrinAddWizForm::PPTempioDigitalClick()
{
    TXTOpt.SetText(L"/d");
    CHKEndWait.SetChecked(false);
}

void TKovrinAddWizForm::PPTempioCPUClick()
{
    TXTOpt.SetText(TXTOpt.Text() == L"/d" ? L"/d 95" : L"95");
    CHKEndWait.SetChecked(true);
}

void TKovrinAddWizForm::PPPellisFileClick()
{
    ODlg.InitialDir = KovrinFolder();
    ODlg.Title = L"ファイルの参照";
    ODlg.FileName.clear();
    ODlg.Filter = ProgramFilter;
    if (ODlg.Execute(Handle()))
        TXTOpt.SetText(OptionPath(ODlg.FileName));
}

} // namespace KovrinAddWiz
