// The entry dialog's program and option fields and what follows from them:
// the rectangle reset, the default title, the double-start ban for Kovrin
// itself, the entry icon, the read-me and help buttons, the associated
// program of a document option, the digits-only option of the Haltrix tool,
// the short/long path toggles and the program browse button.
#include "kovrin/editor/KovrinAddWiz.h"

#include "classlib/Handles.h"
#include "common/QuenbyFiles.h"
#include "common/QuenbyFolders.h"
#include "common/Wow64.h"
#include "kovrin/document/ME.h"
#include "kovrin/editor/EntryPaths.h"
#include "kovrin/document/EntryIcon.h"
#include "kovrin/editor/IconSel.h"
#include "kovrin/editor/KovrinConfig.h"

#include <algorithm>
#include <cwctype>

namespace KovrinAddWiz {

using namespace classlib;

namespace {

// The folder's own file of a sibling tool that has no read-me beside it.
struct ToolText {
    const wchar_t* program;
    const wchar_t* text;
    bool vistaOnly;
};
constexpr ToolText ToolTexts[] = {
    {L"Quorra2.exe", L"Quorra2.txt", true}, {L"Quorra.exe", L"Quorra.txt", true},
    {L"Tempio.exe", L"Tempio.txt", false},  {L"Varnel.exe", L"Varnel.txt", false},
    {L"Varnel64.exe", L"Varnel64.txt", false}, {L"Gavone.exe", L"Gavone.txt", false},
    {L"Pickory.exe", L"Pickory.txt", false}, {L"Finorra.exe", L"Finorra.txt", false},
};

// Set while a shortcut is resolved. A shortcut whose target is a shortcut
// again (or itself) is not followed further: it would never end.
bool resolvingShortcut = false;

class ResolvingShortcut {
public:
    ResolvingShortcut() { resolvingShortcut = true; }
    ~ResolvingShortcut() { resolvingShortcut = false; }
    ResolvingShortcut(const ResolvingShortcut&) = delete;
    ResolvingShortcut& operator=(const ResolvingShortcut&) = delete;
};

void LoadWithShell(MakeShortCut::TMakeShortCut& maker) { maker.SCLoad(); }

} // namespace

void (*LoadShortcutFile)(MakeShortCut::TMakeShortCut& maker) = LoadWithShell;

std::wstring (*KovrinFolder)() = Quenby::OwnFolder;

void TKovrinAddWizForm::TXTExeChange()
{
    EntryFields& e = EntryBuffer;
    const std::wstring program = TXTExe.Text();
    if (program.find(L"Kovrin.exe") != std::wstring::npos)
        CHKWExec.SetChecked(false);

    // A captured rectangle belongs to the program it was captured for.
    if (program != e.Command) {
        e.X = e.Y = e.W = e.H = 0;
        ShowPosSize();
    }

    // A shortcut that is not there (yet: the user may still be typing) has
    // nothing to resolve; its text stays as typed.
    if (LowerExtension(program) == L".lnk" && !resolvingShortcut && Wow64::Wow64FileExists(program)) {
        LoadShortcut();
    } else {
        if (TXTOpt.Text().empty())
            TXTWork.SetText(L"");
        if (TXTTitle.Text().empty()) {
            std::wstring title;
            {
                Wow64::RedirectionOff off;
                title = Quenby::GetFileDescription(program);
                if (title.empty())
                    title = Quenby::ExtractFileTitle(Quenby::ExpandLongPathName(program));
            }
            TXTTitle.SetText(CutTitle(title));
        }
    }

    const std::wstring current = TXTExe.Text();
    ShowToolItems();

    const bool exists = Wow64::Wow64FileExists(current);
    BtnIcon.SetEnabled(exists);
    ImageIcon.SetEnabled(exists);
    if (!exists) {
        e.IconFile.clear();
        e.IconIndex = 0;
    } else if (e.Command.empty() || !Wow64::Wow64FileExists(e.IconFile)) {
        e.IconFile = current;
        e.IconIndex = 0;
    }
    ShowEntryIcon();

    const std::wstring folder = FolderPart(current);
    const bool plainExists = Quenby::FileExistsEx(current);
    BtnReadme.SetEnabled(plainExists && Quenby::FileExistsEx(folder + L"readme.txt"));
    const std::wstring title = Quenby::ExtractFileTitle(current);
    BtnHelp.SetEnabled(plainExists && (Quenby::FileExistsEx(folder + title + L".hlp") ||
                                       Quenby::FileExistsEx(folder + title + L".chm")));
    UpdateExecuteButtons();
}

void TKovrinAddWizForm::LoadShortcut()
{
    ResolvingShortcut resolving;
    const std::wstring link = TXTExe.Text();
    TXTTitle.SetText(Quenby::ExtractFileTitle(link));
    // The editor window's shortcut component; the name is a full path.
    MakeShortCut::TMakeShortCut& maker =
        KovrinConfig::KovrinConfigForm ? KovrinConfig::KovrinConfigForm->MakeShortCut : ShortCut;
    maker.SCSystemPath = MakeShortCut::tpBlank;
    maker.SCFileName = link;
    LoadShortcutFile(maker);
    // Copied before the fields change: their handlers may use the component.
    const std::wstring target = Quenby::TrimAtNull(maker.SCExecFile);
    const std::wstring arguments = Quenby::TrimAtNull(maker.SCArguments);
    const std::wstring work = Quenby::TrimAtNull(maker.SCWorkDir);
    const MakeShortCut::TShowMode show = maker.SCShowCmd;

    TXTExe.SetText(Quenby::ExpandLongPathName(target));
    TXTOpt.SetText(arguments);
    // A shortcut to a document: the document is what the entry opens.
    if (!ME::IsExecutableFile(TXTExe.Text())) {
        TXTOpt.SetText(TXTExe.Text());
        TXTExe.SetText(L"");
    }
    if (Wow64::Wow64DirectoryExists(work))
        TXTWork.SetText(Quenby::ExpandLongPathName(work));

    // From "none" first, so the style's handler runs even when the index
    // ends where it was.
    RGWinStyle.SetItemIndex(-1);
    switch (show) {
    case MakeShortCut::tsNormal:
        RGWinStyle.SetItemIndex(0);
        break;
    case MakeShortCut::tsMin:
        RGWinStyle.SetItemIndex(1);
        break;
    case MakeShortCut::tsMax:
        RGWinStyle.SetItemIndex(2);
        break;
    }
}

void TKovrinAddWizForm::ShowEntryIcon()
{
    const EntryFields& e = EntryBuffer;
    if (e.IconFile.empty()) {
        ImageIcon.Clear();
    } else {
        IconHandle icon(EntryIcon::IconFileIcon(e.IconFile, e.IconIndex));
        ImageIcon.SetIcon(icon.Get());
    }
    EditIcoFile.SetText(e.IconFile);
    EditIcoIdx.SetText(std::to_wstring(e.IconIndex));
    FIconShown = true;
    FShownIconFile = e.IconFile;
    FShownIconIndex = e.IconIndex;
}

void TKovrinAddWizForm::BtnIconClick()
{
    FIconFormShow = true;
    // Cleared on every way out: while it is set, clipboard input is ignored.
    struct PickerOpen {
        bool& flag;
        ~PickerOpen() { flag = false; }
    } open{FIconFormShow};
    IconSel::IconSelFile = EntryBuffer.IconFile;
    IconSel::IconSelIndex = EntryBuffer.IconIndex;
    {
        // The picker writes the chosen icon into EntryBuffer on its OK.
        IconSel::TIconSelForm picker;
        IconSel::IconSelForm = &picker;
        picker.ShowModal();
    }
    ShowEntryIcon();
}

void TKovrinAddWizForm::ImageIconClick()
{
    if (!ImageIcon.Enabled())
        return;
    EntryBuffer.IconFile = TXTExe.Text();
    EntryBuffer.IconIndex = 0;
    ShowEntryIcon();
}

void TKovrinAddWizForm::TXTOptChange()
{
    BtnFind.SetEnabled(false);
    const std::wstring option = TXTOpt.Text();
    if (option.empty())
        return;
    if (option.find(L"Kovrin.exe") != std::wstring::npos)
        CHKWExec.SetChecked(false);
    if (Quenby::IsDriveReady(option[0]))
        BtnFind.SetEnabled(LowerExtension(Quenby::FindAssociatedExe(option)) == L".exe");
}

void TKovrinAddWizForm::BtnFindClick()
{
    std::wstring program = Quenby::FindAssociatedExe(TXTOpt.Text());
    if (!program.empty())
        TXTExe.SetText(program);
}

// The Haltrix tool takes a number of minutes and nothing else.
void TKovrinAddWizForm::TXTOptKeyPress(wchar_t& Key)
{
    if (TXTExe.Text() != KovrinFolder() + L"Haltrix.exe")
        return;
    if (Key != L'\b' && (Key < L'0' || Key > L'9'))
        Key = 0;
}

void TKovrinAddWizForm::TXTExeDblClick() { TXTExe.SetText(Quenby::ToggleShortPath(TXTExe.Text())); }

void TKovrinAddWizForm::TXTOptDblClick() { TXTOpt.SetText(Quenby::ToggleShortPath(TXTOpt.Text())); }

void TKovrinAddWizForm::BtnRefClick()
{
    const std::wstring folder = FolderPart(TXTExe.Text());
    if (!folder.empty() && Wow64::Wow64DirectoryExists(folder)) {
        ODlg.InitialDir = folder;
    } else {
        ODlg.InitialDir.clear();
        const std::wstring programs = Quenby::GetUserShellFolder(5);
        if (Quenby::DirectoryExistsEx(programs))
            ODlg.InitialDir = programs;
    }
    ODlg.Title = L"プログラムの参照";
    ODlg.FileName.clear();
    ODlg.Filter = L"プログラム(*.EXE,*.LNK,*.COM,*.BAT,*.PIF,*.CMD)|*.EXE;*.LNK;*.COM;*.BAT;*.PIF;*.CMD";
    ODlg.HideReadOnly = true;
    ODlg.PathMustExist = true;
    ODlg.FileMustExist = true;
    // A chosen shortcut arrives as itself and is resolved by the program field.
    ODlg.DereferenceLinks = false;
    ODlg.EnableSizing = true;
    if (ODlg.Execute(Handle()))
        TXTExe.SetText(ODlg.FileName);
}

void TKovrinAddWizForm::BtnReadmeClick()
{
    const std::wstring program = TXTExe.Text();
    std::wstring file = FolderPart(program) + L"readme.txt";
    const std::wstring kovrin = Quenby::ExpandLongPathName(KovrinFolder());
    const bool vista = WindowsMajorVersion() >= 6;
    for (const ToolText& tool : ToolTexts) {
        if ((!tool.vistaOnly || vista) && program == kovrin + tool.program) {
            file = kovrin + tool.text;
            break;
        }
    }
    std::wstring dir = FolderPart(file);
    if (dir.size() > 1 && dir.back() == L'\\')
        dir.pop_back();
    OpenWithShell(Handle(), file, L"", dir, SW_SHOWNORMAL);
}

void TKovrinAddWizForm::BtnHelpClick()
{
    const std::wstring program = TXTExe.Text();
    const std::wstring base = FolderPart(program) + Quenby::ExtractFileTitle(program);
    std::wstring file = base + L".hlp";
    if (!Quenby::FileExistsEx(file))
        file = base + L".chm";
    std::wstring dir = FolderPart(file);
    if (dir.size() > 1 && dir.back() == L'\\')
        dir.pop_back();
    OpenWithShell(Handle(), file, L"", dir, SW_SHOWNORMAL);
}

} // namespace KovrinAddWiz
