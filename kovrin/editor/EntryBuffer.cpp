#include "kovrin/editor/EntryBuffer.h"

namespace KovrinAddWiz {

EntryFields EntryBuffer;
bool ImportMode = false;

EntryFields NewEntryValues()
{
    EntryFields e;
    e.WaitTime = 1;
    e.WaitExec = true;
    e.WExec = true;
    return e;
}

EntryFields FieldsOf(const ME::BatchEntry& s)
{
    return {s.Title, s.Command, s.Option, s.Work, s.WindowStyle, s.Priority,
            s.StartWait, s.EndWait, s.InputOption, s.StartWaitSW, s.WaitTime,
            s.WaitExec, s.WExec, s.Window, s.IconFile, s.IconIndex,
            s.X, s.Y, s.W, s.H};
}

ME::BatchEntry SlotOf(const EntryFields& f)
{
    ME::BatchEntry s;
    s.Enabled = true;
    s.Title = f.Title;
    s.Command = f.Command;
    s.Option = f.Option;
    s.Work = f.Work;
    s.InputOption = f.InputOption;
    s.WindowStyle = f.WindowStyle;
    s.Priority = f.Priority;
    s.StartWait = f.StartWait;
    s.EndWait = f.EndWait;
    s.StartWaitSW = f.StartWaitSW;
    s.WaitTime = f.WaitTime;
    s.WaitExec = f.WaitExec;
    s.WExec = f.WExec;
    s.Window = f.Window;
    s.IconFile = f.IconFile;
    s.IconIndex = f.IconIndex;
    s.X = f.X;
    s.Y = f.Y;
    s.W = f.W;
    s.H = f.H;
    return s;
}

} // namespace KovrinAddWiz
