#include "kovrin/components/MakeShortCut.h"

#include "classlib/Application.h"
#include "classlib/ComObject.h"
#include "common/QuenbyFolders.h"

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

namespace MakeShortCut {

namespace {

// Indexes of the user shell folders "Desktop" and "Start Menu".
constexpr int DesktopFolderIndex = 0;
constexpr int StartMenuFolderIndex = 8;

// Paths and arguments are read through a buffer as long as the longest path
// the system knows, so a long target is never cut into the name of another
// file; the description through the longest the interface stores.
constexpr int LongTextChars = 32768;
constexpr int DescriptionChars = INFOTIPSIZE;

std::wstring FolderFor(TSysPath path)
{
    if (path == tpBlank)
        return {};
    const bool desktop = path == tpDesktop;
    std::wstring folder = Quenby::GetUserShellFolder(desktop ? DesktopFolderIndex : StartMenuFolderIndex);
    if (folder.size() > 1)
        return folder;
    // Without the compatibility value the shell still knows the folder; the
    // root of the current drive would be a surprising place for a shortcut.
    wchar_t buffer[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(nullptr, desktop ? CSIDL_DESKTOPDIRECTORY : CSIDL_STARTMENU, nullptr,
                                SHGFP_TYPE_CURRENT, buffer)) ||
        buffer[0] == L'\0')
        return {};
    return std::wstring(buffer) + L"\\";
}

// The two interfaces of one fresh shell-link object.
struct ShellLink {
    classlib::ComObject<IShellLinkW> link;
    classlib::ComObject<IPersistFile> file;

    ShellLink()
    {
        classlib::OleCheck(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                            reinterpret_cast<void**>(link.Put())));
        classlib::OleCheck(link.QueryInto(file));
    }
};

// Reads one text through `read` into a cleared buffer: a call that leaves
// the buffer alone (nothing stored) gives the empty text, never an earlier value.
template <class Read>
std::wstring ReadText(int chars, Read read)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(chars) + 1, L'\0');
    read(buffer.data(), chars);
    buffer.back() = L'\0';
    return buffer.data();
}

} // namespace

int ShowCommandOf(TShowMode mode)
{
    switch (mode) {
    case tsMax:
        return SW_SHOWMAXIMIZED;
    case tsMin:
        return SW_SHOWMINNOACTIVE;
    case tsNormal:
        break;
    }
    return SW_SHOWNORMAL;
}

void SetStartupValues(TMakeShortCut& maker, const std::wstring& linkFile, const std::wstring& target)
{
    maker.SCFileName = linkFile;
    maker.SCExecFile = target;
    maker.SCArguments.clear();
    maker.SCWorkDir = target.substr(0, target.find_last_of(L'\\') + 1);
    maker.SCSystemPath = tpBlank;
    maker.SCDescription = target;
    maker.SCShowCmd = tsNormal;
}

std::wstring TMakeShortCut::GetSaveName() const
{
    if (SCSystemPath == tpBlank)
        return SCFileName;
    const std::wstring folder = FolderFor(SCSystemPath);
    return folder.empty() ? std::wstring() : folder + SCFileName;
}

void TMakeShortCut::SCSave()
{
    ShellLink shell;
    // The results are not looked at: a rejected value or a failed save is
    // not reported, as the callers expect.
    shell.link->SetDescription(SCDescription.c_str());
    shell.link->SetPath(SCExecFile.c_str());
    shell.link->SetArguments(SCArguments.c_str());
    shell.link->SetShowCmd(ShowCommandOf(SCShowCmd));
    shell.link->SetWorkingDirectory(SCWorkDir.c_str());
    const std::wstring name = GetSaveName();
    if (!name.empty())
        shell.file->Save(name.c_str(), FALSE);
}

void TMakeShortCut::SCLoad()
{
    ShellLink shell;
    const std::wstring name = GetLoadName();
    if (!name.empty())
        shell.file->Load(name.c_str(), STGM_READ);
    IShellLinkW* link = shell.link.Get();
    SCDescription = ReadText(DescriptionChars, [link](wchar_t* b, int n) { link->GetDescription(b, n); });
    SCExecFile = ReadText(LongTextChars, [link](wchar_t* b, int n) {
        WIN32_FIND_DATAW unused{};
        link->GetPath(b, n, &unused, SLGP_UNCPRIORITY);
    });
    SCArguments = ReadText(LongTextChars, [link](wchar_t* b, int n) { link->GetArguments(b, n); });
    int show = 0;
    link->GetShowCmd(&show);
    switch (show) {
    case SW_SHOWNORMAL:
        SCShowCmd = tsNormal;
        break;
    case SW_SHOWMAXIMIZED:
        SCShowCmd = tsMax;
        break;
    case SW_SHOWMINNOACTIVE:
        SCShowCmd = tsMin;
        break;
    default:
        classlib::App().MessageBox(L"Error:致命的エラー(Load)", L"", MB_OK);
        break;
    }
    SCWorkDir = ReadText(LongTextChars, [link](wchar_t* b, int n) { link->GetWorkingDirectory(b, n); });
}

} // namespace MakeShortCut
