// The batch file's writers: the editor's save and the runner's position.
#include "kovrin/document/BatchFileKeys.h"
#include "kovrin/document/ME.h"

#include "classlib/MemIniFile.h"

#include <algorithm>

namespace ME {

namespace {

// Writes the same RUN keys, in the same order, that the run options reader takes. RunTop and
// RunLeft are left out, so an editor save keeps the runner's stored position.
void WriteRunOptions(classlib::MemIniFile& ini, const RunOptions& run)
{
    ini.WriteBool(RunSection, L"MostTop", run.MostTop);
    ini.WriteBool(RunSection, L"Pause", run.Pause);
    ini.WriteBool(RunSection, L"Hide", run.Hide);
    ini.WriteBool(RunSection, L"Confirm", run.Confirm);
    ini.WriteBool(RunSection, L"WaitMin", run.WaitMin);
    ini.WriteBool(RunSection, L"Min", run.Min);
    ini.WriteInteger(RunSection, L"Speed", run.Speed);
    ini.WriteInteger(RunSection, L"Position", run.Position);
    ini.WriteBool(RunSection, L"PriHi", run.PriHi);
    ini.WriteBool(RunSection, L"Tray", run.Tray);
}

// Writes the column widths as Columns0 to Columns6 through ColumnsKey, the same names the layout
// reader looks up.
void WriteEditorLayout(classlib::MemIniFile& ini, const EditorLayout& form)
{
    ini.WriteInteger(FormSection, L"Width", form.Width);
    ini.WriteInteger(FormSection, L"Height", form.Height);
    ini.WriteInteger(FormSection, L"Top", form.Top);
    ini.WriteInteger(FormSection, L"Left", form.Left);
    ini.WriteBool(FormSection, L"MAX", form.MAX);
    for (int i = 0; i < EditorColumnCount; ++i)
        ini.WriteInteger(FormSection, ColumnsKey(i), form.Columns[i]);
}

// Writes every key, in the order the entry reader reads them, with Enabled first. Title is always
// written, so after a save the reader no longer falls back to the command's file title.
void WriteEntry(classlib::MemIniFile& ini, int n, const BatchEntry& e)
{
    const std::wstring s = ProgramSection(n);
    ini.WriteBool(s, L"Enabled", e.Enabled);
    ini.WriteString(s, L"Title", e.Title);
    ini.WriteString(s, L"Command", e.Command);
    ini.WriteString(s, L"Option", e.Option);
    ini.WriteBool(s, L"InputOption", e.InputOption);
    ini.WriteString(s, L"Work", e.Work);
    ini.WriteInteger(s, L"WindowStyle", e.WindowStyle);
    ini.WriteInteger(s, L"Priority", e.Priority);
    ini.WriteBool(s, L"StartWait", e.StartWait);
    ini.WriteBool(s, L"EndWait", e.EndWait);
    ini.WriteBool(s, L"StartWaitSW", e.StartWaitSW);
    ini.WriteInteger(s, L"WaitTime", e.WaitTime);
    ini.WriteBool(s, L"WaitExec", e.WaitExec);
    ini.WriteBool(s, L"WExec", e.WExec);
    ini.WriteBool(s, L"Window", e.Window);
    ini.WriteString(s, L"IconFile", e.IconFile);
    ini.WriteInteger(s, L"IconIndex", e.IconIndex);
    ini.WriteInteger(s, L"X", e.X);
    ini.WriteInteger(s, L"Y", e.Y);
    ini.WriteInteger(s, L"W", e.W);
    ini.WriteInteger(s, L"H", e.H);
}

// Every writer ends here: setting UTF-16 LE before UpdateFile rewrites the whole file in that
// encoding, whatever encoding it was read in.
void WriteWholeFile(classlib::MemIniFile& ini)
{
    ini.SetEncoding(classlib::IniEncoding::Utf16LE);
    ini.UpdateFile();
}

} // namespace

void WriteBatchFile(const BatchDocument& doc)
{
    // ForUpdate loads the existing file, so any section or key not set below survives the rewrite.
    classlib::MemIniFile ini(doc.BatchFileName, classlib::MemIniFile::ForUpdate{});
    WriteRunOptions(ini, doc.RunOptions);
    WriteEditorLayout(ini, doc.EditorLayout);
    // Index gets the clamped count, so it always matches the Program1..count sections written
    // next. For example, an EntryCount of 120 writes Index=100 and Program1..Program100.
    const int count = std::clamp(doc.EntryCount, 0, MaxBatchEntries);
    ini.WriteInteger(IndexSection, IndexKey, count);
    for (int n = 1; n <= count; ++n)
        WriteEntry(ini, n, doc.Entry(n));
    WriteWholeFile(ini);
}

// Updates only RunTop and RunLeft and keeps every other key of the file.
bool WriteRunnerPosition(const BatchDocument& doc)
{
    classlib::MemIniFile ini(doc.BatchFileName, classlib::MemIniFile::ForUpdate{});
    // A batch file deleted during the run stays deleted: a file holding only
    // the position would be no batch file at all.
    if (!ini.FileFound())
        return false;
    ini.WriteInteger(RunSection, L"RunTop", doc.RunOptions.RunTop);
    ini.WriteInteger(RunSection, L"RunLeft", doc.RunOptions.RunLeft);
    WriteWholeFile(ini);
    return true;
}

} // namespace ME
