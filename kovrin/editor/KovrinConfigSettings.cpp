// The editor's settings file "Kovrin.ini" (window, last folder, history,
// clipboard input) and the window layout that each batch file keeps in its
// section "Form".
#include "kovrin/editor/KovrinConfig.h"

#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/MemIniFile.h"
#include "common/QuenbyWindows.h"

#include <exception>
#include <string>

namespace KovrinConfig {

using namespace classlib;

namespace {

constexpr int HistoryCount = 10;
// A column narrower than a pixel, or not stored, comes back this wide.
constexpr int DefaultColumnWidth = 100;
// Window coordinates beyond this no display reaches; such a value is taken
// for damage rather than a place.
constexpr int CoordinateLimit = 32000;

std::wstring HistoryKey(int i)
{
    return L"MRU" + std::to_wstring(i);
}

// A stored left or top, or `current` when the value cannot be a place at all.
// A place merely off every monitor is kept: EnsureWindowOnScreen brings the
// window back, which keeps its size.
int PlausibleCoordinate(int stored, int current)
{
    return stored >= -CoordinateLimit && stored <= CoordinateLimit ? stored : current;
}

// A stored width or height, or `current` when it is none a window can have:
// zero or negative, or larger than all monitors together, which would leave
// the window's edges out of reach.
int PlausibleSize(int stored, int current, int screenExtent)
{
    return stored > 0 && stored <= screenExtent ? stored : current;
}

int ColumnWidthOrDefault(int width)
{
    return width >= 1 && width <= CoordinateLimit ? width : DefaultColumnWidth;
}

} // namespace

void TKovrinConfigForm::ReadSettings()
{
    settingsUnread_ = false;
    try {
        MemIniFile ini(ME::SettingsIniPath);
        const int screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
        const int top = PlausibleCoordinate(ini.ReadInteger(L"Window", L"Top", Top()), Top());
        const int left = PlausibleCoordinate(ini.ReadInteger(L"Window", L"Left", Left()), Left());
        const int height = PlausibleSize(ini.ReadInteger(L"Window", L"Height", Height()), Height(), screenHeight);
        const int width = PlausibleSize(ini.ReadInteger(L"Window", L"Width", Width()), Width(), screenWidth);
        SetBounds(left, top, width, height);
        if (ini.ReadBool(L"Window", L"MAX", false))
            SetWindowState(WindowState::Maximized);

        ME::LastDir = ini.ReadString(L"File", L"LastDir", L"");
        ListBoxMRU.ClearItems();
        for (int i = 0; i < HistoryCount; ++i)
            ListBoxMRU.AddItem(ini.ReadString(L"File", HistoryKey(i), L""));
        ME::AutoInput = ini.ReadBool(L"Clip", L"AutoInput", true);
    } catch (const EFileError&) {
        // A file that is there but cannot be read: the editor still opens,
        // with the defaults, and the file is left alone at close so that
        // nothing of it is lost.
        settingsUnread_ = true;
        ListBoxMRU.ClearItems();
        for (int i = 0; i < HistoryCount; ++i)
            ListBoxMRU.AddItem(L"");
        App().HandleException(std::current_exception());
    }
    Quenby::EnsureWindowOnScreen(Handle());
}

void TKovrinConfigForm::WriteSettings()
{
    if (settingsUnread_)
        return;
    // A settings file that cannot be written is told once; the window still
    // closes, so the user is never kept in a window that cannot close.
    try {
        MemIniFile ini(ME::SettingsIniPath);
        const WindowState state = GetWindowState();
        ini.WriteBool(L"Window", L"MAX", state == WindowState::Maximized);
        if (state == WindowState::Normal) {
            ini.WriteInteger(L"Window", L"Top", Top());
            ini.WriteInteger(L"Window", L"Left", Left());
            ini.WriteInteger(L"Window", L"Height", Height());
            ini.WriteInteger(L"Window", L"Width", Width());
            ini.WriteString(L"File", L"LastDir", ME::LastDir);
        }
        for (int i = 0; i < HistoryCount; ++i)
            ini.WriteString(L"File", HistoryKey(i), i < ListBoxMRU.ItemCount() ? ListBoxMRU.Item(i) : L"");
        ini.WriteBool(L"Clip", L"AutoInput", ME::AutoInput);
        ini.UpdateFile();
    } catch (const EFileError&) {
        App().HandleException(std::current_exception());
    }
}

void TKovrinConfigForm::ApplyFormLayout()
{
    const ME::EditorLayout& layout = ME::Document.EditorLayout;
    // A window minimised from the maximised state restores to maximised
    // first; a second restore makes it normal.
    for (int i = 0; i < 2 && GetWindowState() != WindowState::Normal; ++i)
        SetWindowState(WindowState::Normal);
    // 0 means "not stored": the window keeps its own value.
    const int top = layout.Top == 0 ? Top() : PlausibleCoordinate(layout.Top, Top());
    const int left = layout.Left == 0 ? Left() : PlausibleCoordinate(layout.Left, Left());
    const int width = PlausibleSize(layout.Width, Width(), GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int height = PlausibleSize(layout.Height, Height(), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    SetBounds(left, top, width, height);
    SetWindowState(layout.MAX ? WindowState::Maximized : WindowState::Normal);
    for (int i = 0; i < ME::EditorColumnCount; ++i)
        ExeList.SetColumnWidth(i, ColumnWidthOrDefault(layout.Columns[static_cast<size_t>(i)]));
    Quenby::EnsureWindowOnScreen(Handle());
}

void TKovrinConfigForm::StoreFormLayout()
{
    ME::EditorLayout& layout = ME::Document.EditorLayout;
    switch (GetWindowState()) {
    case WindowState::Normal:
        layout.Top = Top();
        layout.Left = Left();
        layout.Width = Width();
        layout.Height = Height();
        layout.MAX = false;
        break;
    case WindowState::Maximized:
        // The geometry keeps what was recorded last: where the window
        // returns to from the maximised state.
        layout.MAX = true;
        break;
    case WindowState::Minimized:
        break;
    }
    for (int i = 0; i < ME::EditorColumnCount; ++i) {
        if (ExeList.ColumnWidth(i) < 1)
            ExeList.SetColumnWidth(i, DefaultColumnWidth);
        layout.Columns[static_cast<size_t>(i)] = ExeList.ColumnWidth(i);
    }
}

} // namespace KovrinConfig
