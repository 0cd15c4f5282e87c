// The editor's command table: each entry and run command has one tool button
// and its menu items, and UpdateCommands decides each command's state once
// and sets button and items together, so a menu item never disagrees with
// its button. A disabled item's shortcut does nothing.
#include "kovrin/editor/KovrinConfig.h"

namespace KovrinConfig {

using namespace classlib;

namespace {

size_t Slot(Command c) { return static_cast<size_t>(c); }

} // namespace

void TKovrinConfigForm::BindCommands()
{
    commands_[Slot(Command::Add)] = {TBAdd, {&PPAdd, &MNAdd, &MNInp}};
    commands_[Slot(Command::Edit)] = {TBEdit, {&PPEdit, &MNReAdd}};
    commands_[Slot(Command::Copy)] = {TBCopy, {&PPCopy, &MNCopy}};
    commands_[Slot(Command::Del)] = {TBDel, {&PPDel, &MNDel}};
    commands_[Slot(Command::Up)] = {TBUp, {&PPUp, &MNMUp}};
    commands_[Slot(Command::Down)] = {TBDown, {&PPDown, &MNMDown}};
    commands_[Slot(Command::Run)] = {TBRun, {}};
}

ToolButton& TKovrinConfigForm::CommandButton(Command c)
{
    return *commands_[Slot(c)].button;
}

bool TKovrinConfigForm::CommandEnabled(Command c) const
{
    return commands_[Slot(c)].button->Enabled();
}

void TKovrinConfigForm::SetCommand(Command c, bool enabled)
{
    CommandBinding& binding = commands_[Slot(c)];
    binding.button->SetEnabled(enabled);
    for (MenuItem* item : binding.items)
        item->SetEnabled(enabled);
}

void TKovrinConfigForm::UpdateCommands()
{
    const int count = ME::Document.EntryCount;
    const int rows = ExeList.Count();
    const int selected = HasSelection() ? ExeList.SelectedIndex() : -1;
    const bool anyRow = rows > 0;
    const bool twoRows = rows >= 2;
    const bool room = count < ME::MaxBatchEntries;
    const bool hasSelection = selected >= 0;

    SetCommand(Command::Run, !ME::Document.BatchFileName.empty() && anyRow);
    SetCommand(Command::Add, room);
    SetCommand(Command::Edit, anyRow && hasSelection);
    SetCommand(Command::Copy, room && anyRow && hasSelection);
    SetCommand(Command::Del, anyRow && hasSelection);
    SetCommand(Command::Up, twoRows && hasSelection && selected != 0);
    SetCommand(Command::Down, twoRows && hasSelection && selected + 1 < count);
}

} // namespace KovrinConfig
