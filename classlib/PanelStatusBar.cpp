/*
 * Drives a native status bar whose place the layout decides. Panel widths, alignments and texts
 * are kept in vectors, so the parts can be rebuilt and the texts sent again whenever the widths
 * change. SetSimpleText and SetPanels switch the bar between simple mode and parts mode.
 */
#include "classlib/PanelStatusBar.h"

#include <commctrl.h>

namespace classlib {

void PanelStatusBar::Create(Control& parent, int height, Align align)
{
    // The layer places the bar; the native bar must neither move nor size itself.
    CreateChild(parent, {.height = height, .align = align},
                {.className = STATUSCLASSNAMEW, .style = CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER});
}

void PanelStatusBar::SetSimpleText(const std::wstring& text)
{
    simpleText_ = text;
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}

void PanelStatusBar::SetPanels(const std::vector<int>& widths, const std::vector<bool>& rightAligned)
{
    widths_ = widths;
    right_ = rightAligned;
    // Missing alignment flags default to false and extra ones are dropped, so right_ and texts_
    // always match widths_ in length.
    right_.resize(widths_.size(), false);
    texts_.resize(widths_.size());
    SendMessageW(Handle(), SB_SIMPLE, FALSE, 0);
    UpdateParts();
}

int PanelStatusBar::PanelWidth(int index) const
{
    return index >= 0 && index < static_cast<int>(widths_.size()) ? widths_[index] : 0;
}

void PanelStatusBar::UpdateParts()
{
    std::vector<int> edges;
    int x = 0;
    for (size_t i = 0; i < widths_.size(); ++i) {
        x += widths_[i];
        // SB_SETPARTS takes right edges, and -1 makes the last part run to the bar's end: widths
        // {100, 50, 80} give edges {100, 150, -1}.
        edges.push_back(i + 1 == widths_.size() ? -1 : x);
    }
    SendMessageW(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    // The stored texts are sent again after the parts change.
    for (size_t i = 0; i < texts_.size(); ++i)
        SetPanelText(static_cast<int>(i), texts_[i]);
}

void PanelStatusBar::SetPanelText(int index, const std::wstring& text)
{
    if (index < 0 || index >= static_cast<int>(texts_.size()))
        return;
    texts_[index] = text;
    // The status bar's tab stops: text after one tab is centred, after two right-aligned.
    std::wstring shown = right_[index] ? L"\t\t" + text : text;
    SendMessageW(Handle(), SB_SETTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown.c_str()));
}

std::wstring PanelStatusBar::PanelText(int index) const
{
    return index >= 0 && index < static_cast<int>(texts_.size()) ? texts_[index] : std::wstring();
}

} // namespace classlib
