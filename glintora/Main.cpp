#include "glintora/Main.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Graphics.h"
#include "classlib/InputBox.h"
#include "classlib/MemIniFile.h"
#include "common/FindExe.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/QuenbyIcons.h"
#include "common/QuenbyWindows.h"
#include "common/Wow64.h"
#include "glintora/GlintoraResources.h"
#include "glintora/MessageBoxes.h"
#include "glintora/MessageTexts.h"
#include "glintora/StartRules.h"
#include "glintora/WindowState.h"

namespace Main {

HMODULE ResourceModule = nullptr;

namespace {

HMODULE PictureModule()
{
    return ResourceModule ? ResourceModule : GetModuleHandleW(nullptr);
}

HICON LoadPicture(int id)
{
    // A smaller picture (the 20 x 20 missing-program one) is stretched to 32 x 32.
    return static_cast<HICON>(LoadImageW(PictureModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
}

// Switches the timer back on however the handler that stopped it ends.
class TimerPause {
public:
    explicit TimerPause(classlib::Timer& timer) : timer_(timer) { timer_.SetEnabled(false); }
    ~TimerPause() { timer_.SetEnabled(true); }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;
private:
    classlib::Timer& timer_;
};

} // namespace

std::optional<FILETIME> LastWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data.ftLastWriteTime;
}

bool CanReadFile(const std::wstring& path)
{
    const classlib::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid();
}

HICON GetAssociatedIcon(const std::wstring& path, WORD index)
{
    // A damaged icon file can crash the call: it gets only usable ones, and a
    // long path as the short form it can take.
    if (Quenby::ExamineIconSource(path) == Quenby::IconSource::Unusable)
        return nullptr;
    const std::wstring callPath = Quenby::IconCallPath(path);
    // The call may write the associated program's path into the buffer.
    wchar_t buffer[MAX_PATH] = {};
    callPath.copy(buffer, MAX_PATH - 1);
    WORD written = index;
    return ExtractAssociatedIconW(GetModuleHandleW(nullptr), buffer, &written);
}

TMainForm::TMainForm(std::wstring firstArgument)
    : Form({.caption = L"Glintora", .clientWidth = 658, .clientHeight = 298, .position = classlib::FormPosition::Default}),
      firstArgument_(std::move(firstArgument))
{
    classlib::Font font = GetFont();
    font.name = L"ＭＳ Ｐゴシック";
    font.height = -12;
    font.charset = SHIFTJIS_CHARSET;
    SetFont(font);

    StatusBar.Create(*this, 19);
    Panel.Create(*this, {.align = classlib::Align::Client});
    CreateToolBar();
    ListView.Create(Panel, {.align = classlib::Align::Client,
                            .multiSelect = true,
                            .hideSelection = false,
                            .color = classlib::clBtnFace,
                            .largeImages = &ImageList});
    ImageErr.Reset(LoadPicture(IDI_GLINTORA_MISSING));
    // A shared icon: the system keeps it for the life of the program.
    SetIcon(static_cast<HICON>(
        LoadImageW(PictureModule(), MAKEINTRESOURCEW(IDI_GLINTORA), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)));

    ODialog.Title = L"Kovrin実行ファイルを開く";
    ODialog.Filter = L"Kovrin実行ファイル|*.kovrin";
    ODialog.HideReadOnly = true;
    ODialog.PathMustExist = true;
    ODialog.FileMustExist = true;
    ODialog.EnableSizing = true;


    ListView.OnDblClick = [this] { ListViewDblClick(); };
    ListView.OnKeyPress = [this](wchar_t& key) { ListViewKeyPress(key); };
    ListView.OnSelectItem = [this](int index, bool selected) { ListViewSelectItem(index, selected); };
    TBExe->OnClick = [this] { TBExeClick(); };
    TBKovrin->OnClick = [this] { TBKovrinClick(); };
    TBClose->OnClick = [this] { TBCloseClick(); };
    Timer.OnTimer = [this] { TimerTimer(); };
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnMessage = [this](classlib::Message& m) {
        if (m.msg == WM_HELP) {
            FormHelp(m);
            return true;
        }
        if (m.msg == ApplyStateMessage) {
            SetWindowState(static_cast<classlib::WindowState>(m.wParam));
            return true;
        }
        return false;
    };
    DoCreate();
}

TMainForm::~TMainForm()
{
    Destroy();
}

void TMainForm::CreateToolBar()
{
    for (int id : {IDI_GLINTORA_TB_EXE, IDI_GLINTORA_TB_KOVRIN, IDI_GLINTORA_TB_CLOSE, IDI_GLINTORA_TB_CHECK}) {
        classlib::IconHandle picture(LoadPicture(id));
        ImageListToolbar.AddIcon(picture.Get());
    }
    ToolBar1.Create(Panel, {.buttonWidth = 154, .buttonHeight = 51, .images = &ImageListToolbar});
    TBExe = &ToolBar1.AddButton(L"選択したプログラムを起動(&E)", 0);
    TBExe->SetEnabled(false);
    TBKovrin = &ToolBar1.AddButton(L"Kovrinで実行(&B)", 1);
    ToolButton3 = &ToolBar1.AddSeparator(8);
    TBClose = &ToolBar1.AddButton(L"終了(&X)", 2);
    ToolButton5 = &ToolBar1.AddSeparator(8);
    TBCheckClose = &ToolBar1.AddButton(L"実行後、終了", 3, classlib::ToolButtonStyle::Check);
    ToolButton2 = &ToolBar1.AddSeparator(8);
}

void TMainForm::FormCreate()
{
    Wow64::InitWow64Redirection();
    FindExe::FindExeFullPath = true;
    // Kovrin's settings file is only read here, never written. One that
    // cannot be read just now (Kovrin writing it) gives no last folder.
    try {
        const classlib::MemIniFile settings(Quenby::AppDataFolder + L"Kovrin.ini");
        MLastDir = settings.ReadString(L"File", L"LastDir", L"");
    } catch (const classlib::EFileError&) {
        MLastDir.clear();
    }
    ImageList.SetBkColor(classlib::ColorToRGB(ListView.GetColor()));
    SetFontName(classlib::MenuFontName());
    ToolBar1.SetFontName(classlib::MenuFontName());
    ListView.SetFontName(classlib::IconFontName());
}

void TMainForm::FormShow()
{
    NowFile = firstArgument_;
    ODialog.InitialDir = MLastDir;
    if (NowFile.empty() && ODialog.Execute(Handle()))
        NowFile = ODialog.FileName;

    std::wstring problem;
    if (NowFile.empty()) {
        problem = NoBatchFileText();
    } else {
        if (Quenby::LowerExtension(NowFile) != L".kovrin")
            problem = WrongExtensionText(NowFile);
        else if (!Wow64::Wow64FileExists(NowFile))
            problem = BatchFileMissingText(NowFile);
    }
    if (!problem.empty()) {
        WarningBox(problem);
        NowFile.clear();
        Close();
        return;
    }

    MNowAge = LastWriteTime(NowFile).value_or(FILETIME{});
    SetCaption(L"Glintora - " + NowFile);
    try {
        LoadBatchFile();
        LoadWindowState();
    } catch (...) {
        // The file cannot be read just now (another program holds it). The
        // window shows its design state, which must not overwrite the stored
        // one at close; the watch runs, so that the reload question comes
        // once the file can be read.
        loadFailed_ = true;
        Timer.SetEnabled(true);
        throw;
    }
    windowStateLoaded_ = true;
    LoadIcons();
    ShowList();
    Timer.SetEnabled(true);
}

void TMainForm::LoadBatchFile()
{
    ReadEntryTables(NowFile, Tables);
}

void TMainForm::LoadWindowState()
{
    const WindowStateValues stored = ReadWindowState(NowFile);
    switch (stored.State) {
    case StateNormal:
        SetWindowState(classlib::WindowState::Normal);
        SetTop(stored.Top);
        SetLeft(stored.Left);
        SetHeight(stored.Height);
        SetWidth(stored.Width);
        break;
    case StateMinimized:
        ApplyShownState(classlib::WindowState::Minimized);
        break;
    case StateMaximized:
        ApplyShownState(classlib::WindowState::Maximized);
        break;
    default:
        break;   // an unknown state keeps the designed one
    }
    TBCheckClose->SetDown(stored.Close);
    Quenby::EnsureWindowOnScreen(Handle());
}

void TMainForm::ApplyShownState(classlib::WindowState state)
{
    SetWindowState(state);
    // Called while the window is being shown, the state takes effect once
    // the showing is over.
    if (!Visible())
        PostMessageW(Handle(), ApplyStateMessage, static_cast<WPARAM>(state), 0);
}

void TMainForm::StoreWindowState()
{
    // A window that never got the stored state has nothing of its own to
    // keep; a batch file that has vanished is not created again for the
    // window state alone.
    if (!windowStateLoaded_ || !LastWriteTime(NowFile))
        return;
    WindowStateValues current;
    const classlib::WindowState state = GetWindowState();
    current.State = state == classlib::WindowState::Minimized   ? StateMinimized
                    : state == classlib::WindowState::Maximized ? StateMaximized
                                                                : StateNormal;
    current.Close = TBCheckClose->Down();
    current.Top = Top();
    current.Left = Left();
    current.Width = Width();
    current.Height = Height();
    WriteWindowStateIfChanged(NowFile, current);
}

void TMainForm::LoadIcons()
{
    ImageList.Clear();
    for (int n = 1; n <= Tables.Midx; ++n) {
        if (!Wow64::Wow64FileExists(Tables.MExeName[n])) {
            ImageList.AddIcon(ImageErr.Get());
            continue;
        }
        classlib::IconHandle icon;
        if (Wow64::Wow64FileExists(Tables.MIconFile[n])) {
            // An icon file that holds no usable icon is shown as broken.
            if (Quenby::ExamineIconSource(Tables.MIconFile[n]) == Quenby::IconSource::Unusable) {
                ImageList.AddIcon(ImageErr.Get());
                continue;
            }
            icon.Reset(GetAssociatedIcon(Tables.MIconFile[n], static_cast<WORD>(Tables.MIconIdx[n] & 0xFFFF)));
        }
        // Every entry needs exactly one picture, or the pictures of the
        // entries after it would move up: a file that gives no icon shows the
        // program's shell icon, and failing that the missing-program picture.
        if (!icon)
            icon.Reset(Wow64::Wow64GetFileIcon(Tables.MExeName[n]));
        ImageList.AddIcon(icon ? icon.Get() : ImageErr.Get());
    }
}

void TMainForm::ShowList()
{
    // Clearing the list tells of no deselection: the status line and the
    // start button would go on naming an entry of the old list.
    StatusBar.SetSimpleText(L"");
    TBExe->SetEnabled(false);
    ListView.Clear();
    ListView.BeginUpdate();
    for (int n = 1; n <= Tables.Midx; ++n)
        ListView.AddItem(Tables.MTitle[n], n - 1);
    ListView.EndUpdate();
}

void TMainForm::ListViewSelectItem(int, bool selected)
{
    StatusBar.SetSimpleText(L"");
    TBExe->SetEnabled(false);
    if (!selected)
        return;
    for (int i = 0; i < ListView.Count(); ++i) {
        if (ListView.Selected(i))
            StatusBar.SetSimpleText(Tables.MExeName[i + 1] + L" " + Tables.MOpt[i + 1]);
    }
    TBExe->SetEnabled(true);
}

void TMainForm::TBExeClick()
{
    // The list can be rebuilt while a message box of one start is open (the
    // reload question), so the count is asked at every step.
    for (int i = 0; i < ListView.Count(); ++i) {
        if (ListView.Selected(i))
            ExecuteEntry(i + 1);
    }
    if (TBCheckClose->Down())
        Close();
}

void TMainForm::ListViewDblClick()
{
    for (int i = 0; i < ListView.Count(); ++i) {
        if (ListView.Selected(i)) {
            ExecuteEntry(i + 1);
            if (TBCheckClose->Down())
                Close();
            return;
        }
    }
}

void TMainForm::ListViewKeyPress(wchar_t& key)
{
    if (key == L'\r' && TBExe->Enabled()) {
        key = 0;
        TBExeClick();
    }
}

void TMainForm::ExecuteEntry(int n)
{
    const std::wstring path = Tables.MExeName[n];
    if (!Wow64::Wow64FileExists(path)) {
        ErrorBox(ProgramMissingText(path));
        return;
    }
    if (Tables.FWExec[n] && FindExe::IsExeRunning(path)) {
        WarningBox(ProgramRunningText(path));
        return;
    }
    // The quotes go into this start only: the entry's option stays as read.
    std::wstring option = Tables.MOpt[n];
    if (SameFileNameAsciiCase(path, OwnProgramFile()))
        option = QuotedOption(option);
    if (Tables.FOptQ[n])
        option = classlib::InputBox(L"オプション入力", OptionPromptText(Tables.MTitle[n]), option);
    const std::wstring folder = StartFolder(Tables.MWork[n], path);
    const std::optional<int> show = ShowCommandFor(Tables.MWinStyle[n]);
    if (!show)
        return;
    if (Wow64::Wow64ExecuteFileMain(path, option, folder, *show) <= 32)
        throw classlib::Exception(StartFailedText(path));
}

void TMainForm::TBKovrinClick()
{
    Wow64::Wow64ExecuteFile(Handle(), NowFile, L"", ExtractFileDir(NowFile), SW_SHOWDEFAULT);
    if (TBCheckClose->Down())
        Close();
}

void TMainForm::TBCloseClick()
{
    Close();
}

void TMainForm::FormCloseQuery(bool& canClose)
{
    canClose = true;
    if (NowFile.empty())
        return;
    try {
        StoreWindowState();
    } catch (...) {
        // The window closes all the same; the user is told once why the
        // window state was not kept.
        classlib::App().HandleException(std::current_exception());
    }
}

void TMainForm::FormHelp(classlib::Message& m)
{
    m.result = TRUE;   // every help request is cancelled
}

void TMainForm::TimerTimer()
{
    // A file that cannot be looked at (vanished, folder unreachable) is
    // passed over silently; when it comes back its new time brings the
    // question.
    // A file that could not be read before is offered again once it can be,
    // changed or not.
    const std::optional<FILETIME> age = LastWriteTime(NowFile);
    if (!age)
        return;
    const bool changed = CompareFileTime(&*age, &MNowAge) != 0;
    if (!changed && !(loadFailed_ && CanReadFile(NowFile)))
        return;
    MNowAge = *age;
    loadFailed_ = false;
    const TimerPause pause(Timer);
    if (QuestionBox(ReloadQuestionText(NowFile)) != IDYES)
        return;
    try {
        LoadBatchFile();
    } catch (...) {
        loadFailed_ = true;
        throw;
    }
    LoadIcons();
    ShowList();
}

} // namespace Main
