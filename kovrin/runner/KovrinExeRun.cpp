// The runner window's walk through the entries: the list, the current entry,
// the step and countdown timers, the start answers, skip and pause.
#include "kovrin/runner/KovrinExe.h"

#include "classlib/Application.h"
#include "classlib/Handles.h"
#include "classlib/PathShorten.h"
#include "common/FindExe.h"
#include "common/Quenby.h"
#include "common/Wow64.h"
#include "kovrin/document/EntryIcon.h"
#include "kovrin/document/ME.h"

#include <commctrl.h>

#include <cwctype>
#include <limits>
#include <map>

namespace KovrinExe {

using namespace classlib;

namespace {

// Whether the entry is passed over because its program already runs.
bool RunningWithWExec(const ME::BatchEntry& entry)
{
    return entry.WExec && FindExe::IsExeRunning(entry.Command);
}

// Whether GetFullPathName leaves the path exactly as it is, so that its
// folder and its name can be made long apart: "X:\" and components that are
// neither empty, nor "." or "..", nor end in a dot or a blank, no "/".
bool IsPlainAbsolutePath(const std::wstring& path)
{
    if (path.size() < 4 || !iswalpha(path[0]) || path[1] != L':' || path[2] != L'\\')
        return false;
    if (path.find(L'/') != std::wstring::npos)
        return false;
    size_t start = 3;
    for (;;) {
        size_t end = path.find(L'\\', start);
        std::wstring component = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (component.empty() || component == L"." || component == L".." || component.back() == L'.' ||
            component.back() == L' ')
            return false;
        if (end == std::wstring::npos)
            return true;
        start = end + 1;
    }
}

// The long form of a program path, as ExpandLongPathName gives it. The long
// form of its folder is looked up once per listing: the entries of a batch
// file share few folders, and every folder component costs the file system a
// search.
class LongPathNames {
public:
    std::wstring Of(const std::wstring& path)
    {
        size_t slash = path.rfind(L'\\');
        if (!IsPlainAbsolutePath(path) || slash == std::wstring::npos || slash <= 2)
            return Quenby::ExpandLongPathName(path);
        const std::wstring folder = path.substr(0, slash);
        auto known = folders_.find(folder);
        if (known == folders_.end())
            known = folders_.emplace(folder, Quenby::ExpandLongPathName(folder)).first;
        std::wstring name = path.substr(slash + 1);
        WIN32_FIND_DATAW found{};
        classlib::FindHandle search(FindFirstFileW(path.c_str(), &found));
        if (search.Found())
            name = found.cFileName;
        return known->second + L"\\" + name;
    }

private:
    std::map<std::wstring, std::wstring> folders_;
};

} // namespace

void TKovrinExeForm::LoadList()
{
    ListBox.Clear();
    EntryIcon::FillListPictures(ImageList, ME::Document);
    const int width = ListBox.Width() / 4 * 3;
    LongPathNames longNames;
    for (int n = 1; n <= ME::Document.EntryCount; ++n) {
        const ME::BatchEntry& entry = ME::Document.Entry(n);
        std::wstring text = longNames.Of(entry.Command) + L" " + entry.Option;
        ListBox.Add(MinimizeNameForWindow(text, ListBox.Handle(), width));
    }
    Quenby::SetListBoxExtent(ListBox.Handle());
}

void TKovrinExeForm::ListBoxDrawItem(int index, HDC dc, const RECT& rect, unsigned)
{
    ImageList_Draw(ImageList.Handle(), index, dc, rect.left + 1, rect.top + 1, ILD_TRANSPARENT);
    std::wstring text = ListBox.Item(index);
    HGDIOBJ old = SelectObject(dc, ListBox.GetFontHandle());
    TextOutW(dc, rect.left + 36, rect.top + 8, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
}

void TKovrinExeForm::ListBoxClick()
{
    // The selection always marks the current entry.
    ListBox.SetItemIndex(MExeCnt - 1);
}

bool TKovrinExeForm::EntryAsks(int pos) const
{
    return pos >= 1 && pos <= ME::Document.EntryCount && ME::Document.Entry(pos).StartWait;
}

void TKovrinExeForm::ShowEntry(int pos)
{
    const ME::BatchEntry& entry = ME::Document.Entry(pos);
    const ME::RunOptions& run = ME::Document.RunOptions;
    Hints.SetHint(TxtExe, entry.Command);
    Hints.SetHint(Image1, entry.Command);

    Color color = clAqua;
    if (!entry.StartWait || RunningWithWExec(entry)) {
        BTOk.SetEnabled(false);
        BTCancel.SetEnabled(false);
        Timer1.SetEnabled(true);
        TxtTime.SetText(L"---");
    } else {
        // A hidden runner cannot be answered: a question without a countdown
        // shows the window. With a countdown the question answers itself.
        if (run.Hide && !entry.StartWaitSW)
            RevealHiddenRunner();
        if (run.Tray) {
            TrayIcon.ShowMainForm();
            TrayIcon.SetIconVisible(false);
        }
        PostMessageW(App().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        App().Restore();
        ::SetFocus(App().Handle());
        Quenby::ForceForegroundWindow(Handle());
        // The keyboard belongs to the runner again, so Enter and Esc answer.
        if (GetForegroundWindow() == Handle())
            ::SetFocus(Handle());
        HWND under = Quenby::WindowFromCursor();
        if (under && GetAncestor(under, GA_ROOT) == Handle() && Visible() && GetForegroundWindow() == Handle()) {
            BitBtn& target = entry.WaitExec ? BTOk : BTCancel;
            RECT r;
            GetWindowRect(target.Handle(), &r);
            SetCursorPos(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
        }
        BTOk.SetEnabled(true);
        BTCancel.SetEnabled(true);
        Timer1.SetEnabled(false);
        color = clYellow;
        if (entry.StartWaitSW) {
            MStartWaitCnt = entry.WaitTime;
            TxtTime.SetText(std::to_wstring(entry.WaitTime));
            Timer2.SetEnabled(true);
        }
    }

    int panel0 = StatusBar.PanelWidth(0) / 10 * 9;
    StatusBar.SetPanelText(0, MinimizeNameForWindow(ME::Document.BatchFileName, StatusBar.Handle(), panel0));
    StatusBar.SetPanelText(1, std::to_wstring(pos) + L"/" + std::to_wstring(ME::Document.EntryCount));
    StatusBar.SetPanelText(2, std::to_wstring(run.Speed) + L"ms");

    std::wstring title = Quenby::DoubleAmpersands(entry.Title);
    if (!Wow64::Wow64FileExists(entry.Command)) {
        color = clGray;
        TxtExe.SetText(title + L" " + StateMissing);
    } else if (RunningWithWExec(entry)) {
        color = clWhite;
        TxtExe.SetText(title + L" " + StateRunning);
    } else {
        TxtExe.SetText(title + L" " + StateStart);
    }
    MTxtExeColor = color;
    SetStateColor(BtnPause.Down() ? clSilver : color);

    Image1.TakeIcon(ImageList_GetIcon(ImageList.Handle(), pos - 1, ILD_NORMAL));
    ListBox.SetItemIndex(pos - 1);
}

void TKovrinExeForm::RevealHiddenRunner()
{
    if (Visible() || closing_)
        return;
    // The hidden run left the list empty; the user now needs to see it.
    if (ListBox.Count() == 0)
        LoadList();
    // Shown at its normal size even where the file asks for a minimised
    // runner: a minimised window would hide the question again.
    SetWindowState(WindowState::Normal);
    revealing_ = true;
    Show();
    revealing_ = false;
    Image1.TakeIcon(ImageList_GetIcon(ImageList.Handle(), MExeCnt - 1, ILD_NORMAL));
    ListBox.SetItemIndex(MExeCnt - 1);
    Quenby::ForceForegroundWindow(Handle());
}

void TKovrinExeForm::SetStateColor(Color color)
{
    TxtExe.SetFontColor(color);
    TxtExe.Repaint();
}

COLORREF TKovrinExeForm::StateColor() const
{
    return ColorToRGB(TxtExe.GetFont().color);
}

void TKovrinExeForm::Advance()
{
    if (closing_)
        return;  // the window is closing: a step that returns late goes nowhere
    ++MExeCnt;
    if (MExeCnt > ME::Document.EntryCount)
        Close();
    else
        ShowEntry(MExeCnt);
}

void TKovrinExeForm::Timer1Timer()
{
    if (BtnPause.Down() || (MAdminDlg && IsWindow(MAdminDlg)))
        return;
    ExecEntry(MExeCnt);
    Advance();
}

void TKovrinExeForm::Timer2Timer()
{
    if (BtnPause.Down())
        return;
    // The count goes below 0 only to answer; the lowest WaitTime a file can
    // hold must not wrap around into a countdown of many years.
    if (MStartWaitCnt > std::numeric_limits<int>::min())
        --MStartWaitCnt;
    TxtTime.SetText(std::to_wstring(MStartWaitCnt));
    if (MStartWaitCnt < 0) {
        if (ME::Document.Entry(MExeCnt).WaitExec)
            BTOkClick();
        else
            BTCancelClick();
    }
}

void TKovrinExeForm::BTOkClick()
{
    TxtTime.SetText(L"---");
    Timer2.SetEnabled(false);
    BTOk.SetEnabled(false);
    BTCancel.SetEnabled(false);
    ExecEntry(MExeCnt);
    Advance();
}

void TKovrinExeForm::BTCancelClick()
{
    TxtTime.SetText(L"---");
    Timer2.SetEnabled(false);
    BTOk.SetEnabled(false);
    BTCancel.SetEnabled(false);
    Advance();
}

void TKovrinExeForm::BtnSkipClick()
{
    Timer2.SetEnabled(false);
    TxtTime.SetText(L"---");
    Advance();
}

void TKovrinExeForm::RecolourForPause()
{
    SetStateColor(BtnPause.Down() ? clSilver : MTxtExeColor);
}

void TKovrinExeForm::BtnPauseClick()
{
    if (!BtnPause.Down())
        BtnPlay.SetDown(true);
    RecolourForPause();
}

void TKovrinExeForm::BtnPlayClick()
{
    if (!BtnPlay.Down())
        BtnPause.SetDown(true);
    RecolourForPause();
}

} // namespace KovrinExe
