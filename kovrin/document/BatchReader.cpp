// The batch file's readers: for a run, for editing, for an import, and the
// runner window's stored position.
#include "kovrin/document/BatchFileCheck.h"
#include "kovrin/document/BatchFileKeys.h"
#include "kovrin/document/ME.h"

#include "classlib/MemIniFile.h"
#include "common/QuenbyFiles.h"

#include <windows.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace ME {

namespace {

using classlib::MemIniFile;

// Whether each program file exists, asked once per path within one load:
// entries often share their program. A folder found missing on the way to
// one program is missing for every other program in it too.
class ProgramFiles {
public:
    bool Exist(const std::wstring& path)
    {
        auto [known, added] = files_.try_emplace(path, false);
        if (added)
            known->second = Ask(path);
        return known->second;
    }

private:
    // A plain existence test: redirection stays in force and the drive's
    // readiness is not tested first. Folders do not count.
    bool Ask(const std::wstring& path)
    {
        const std::size_t slash = path.find_last_of(L"\\/");
        const std::size_t folderLength = slash == std::wstring::npos ? 0 : slash;
        for (const std::wstring& missing : missingFolders_)
            if (missing.size() == folderLength && path.compare(0, folderLength, missing) == 0)
                return false;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (GetLastError() == ERROR_PATH_NOT_FOUND && folderLength > 0)
                missingFolders_.push_back(path.substr(0, folderLength));
            return false;
        }
        return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::unordered_map<std::wstring, bool> files_;
    std::vector<std::wstring> missingFolders_;   // few: one per missing folder named
};

void ReadRunOptions(const MemIniFile& ini, RunOptions& run)
{
    run.MostTop = ini.ReadBool(RunSection, L"MostTop", false);
    run.Pause = ini.ReadBool(RunSection, L"Pause", false);
    run.Hide = ini.ReadBool(RunSection, L"Hide", false);
    run.Confirm = ini.ReadBool(RunSection, L"Confirm", false);
    run.WaitMin = ini.ReadBool(RunSection, L"WaitMin", false);
    run.Min = ini.ReadBool(RunSection, L"Min", false);
    run.Speed = ini.ReadInteger(RunSection, L"Speed", 300);
    run.Position = ini.ReadInteger(RunSection, L"Position", 0);
    run.PriHi = ini.ReadBool(RunSection, L"PriHi", false);
    run.Tray = ini.ReadBool(RunSection, L"Tray", false);
}

void ReadEditorLayout(const MemIniFile& ini, EditorLayout& form, const EditorGeometry& current)
{
    form.Width = ini.ReadInteger(FormSection, L"Width", current.Width);
    form.Height = ini.ReadInteger(FormSection, L"Height", current.Height);
    form.Top = ini.ReadInteger(FormSection, L"Top", current.Top);
    form.Left = ini.ReadInteger(FormSection, L"Left", current.Left);
    form.MAX = ini.ReadBool(FormSection, L"MAX", false);
    for (int i = 0; i < EditorColumnCount; ++i)
        form.Columns[i] = ini.ReadInteger(FormSection, ColumnsKey(i), -2);
}

// The entry's section `s` into `e`; "Enabled" is read by the caller's rule.
// With `programs`, an entry whose program file does not exist is disabled.
void ReadEntryAfterEnabled(const MemIniFile& ini, const std::wstring& s, BatchEntry& e, ProgramFiles* programs)
{
    // The keys are read in the order the writer puts them into the file,
    // where the look-up finds them fastest.
    const bool titled = ini.ValueExists(s, L"Title");
    std::wstring title = titled ? ini.ReadString(s, L"Title", L"") : std::wstring();
    e.Command = ini.ReadString(s, L"Command", L"");
    if (programs && !programs->Exist(e.Command))
        e.Enabled = false;
    // The default title and the cut copy are made only when needed.
    if (!titled)
        title = Quenby::ExtractFileTitle(e.Command);
    if (title.size() > static_cast<std::size_t>(MaxTitleLength))
        title = Quenby::CutTitle(title, static_cast<std::size_t>(MaxTitleLength));
    e.Title = std::move(title);
    e.Option = ini.ReadString(s, L"Option", L"");
    e.InputOption = ini.ReadBool(s, L"InputOption", false);
    e.Work = ini.ReadString(s, L"Work", L"");
    e.WindowStyle = ini.ReadInteger(s, L"WindowStyle", 0);
    e.Priority = ini.ReadInteger(s, L"Priority", 0);
    e.StartWait = ini.ReadBool(s, L"StartWait", false);
    e.EndWait = ini.ReadBool(s, L"EndWait", false);
    e.StartWaitSW = ini.ReadBool(s, L"StartWaitSW", false);
    e.WaitTime = std::min(ini.ReadInteger(s, L"WaitTime", 1), MaxWaitTime);
    e.WaitExec = ini.ReadBool(s, L"WaitExec", true);
    e.WExec = ini.ReadBool(s, L"WExec", true);
    e.Window = ini.ReadBool(s, L"Window", true);
    e.IconFile = ini.ReadString(s, L"IconFile", e.Command);
    e.IconIndex = ini.ReadInteger(s, L"IconIndex", 0);
    e.X = ini.ReadInteger(s, L"X", 0);
    e.Y = ini.ReadInteger(s, L"Y", 0);
    e.W = ini.ReadInteger(s, L"W", 0);
    e.H = ini.ReadInteger(s, L"H", 0);
}

bool ReadEnabled(const MemIniFile& ini, const std::wstring& s) { return ini.ReadBool(s, L"Enabled", true); }

// Entry m of the file as the editor and the import read it.
void ReadEntryForEditing(const MemIniFile& ini, int m, BatchEntry& e, ProgramFiles& programs)
{
    const std::wstring s = ProgramSection(m);
    e.Enabled = ReadEnabled(ini, s);
    ReadEntryAfterEnabled(ini, s, e, &programs);
}

int ReadIndex(const MemIniFile& ini) { return ini.ReadInteger(IndexSection, IndexKey, 0); }

} // namespace

void LoadBatchForRun(BatchDocument& doc)
{
    const MemIniFile ini(doc.BatchFileName);
    ReadRunOptions(ini, doc.RunOptions);
    const int n = ReadIndex(ini);
    int stored = 0;
    // Sections beyond the file's last one read as enabled, so the loop ends
    // after at most MaxBatchEntries of them, whatever "Index" says.
    for (int m = 1; m <= n && stored < MaxBatchEntries; ++m) {
        const std::wstring s = ProgramSection(m);
        if (!ReadEnabled(ini, s))
            continue;
        BatchEntry& e = doc.Entry(++stored);
        e.Enabled = true;
        ReadEntryAfterEnabled(ini, s, e, nullptr);
    }
    doc.EntryCount = stored;
}

void LoadBatchFile(BatchDocument& doc, const EditorGeometry& current)
{
    const MemIniFile ini(doc.BatchFileName);
    RefuseForeignFile(ini);
    ReadRunOptions(ini, doc.RunOptions);
    ReadEditorLayout(ini, doc.EditorLayout, current);
    doc.EntryCount = std::clamp(ReadIndex(ini), 0, MaxBatchEntries);
    ProgramFiles programs;
    for (int n = 1; n <= doc.EntryCount; ++n)
        ReadEntryForEditing(ini, n, doc.Entry(n), programs);
}

void AppendBatchFile(BatchDocument& doc, const std::wstring& path)
{
    const MemIniFile ini(path);
    RefuseForeignFile(ini);
    const int n = ReadIndex(ini);
    int slot = std::clamp(doc.EntryCount, 0, MaxBatchEntries);
    ProgramFiles programs;
    for (int m = 1; m <= n && slot < MaxBatchEntries; ++m)
        ReadEntryForEditing(ini, m, doc.Entry(++slot), programs);
    if (n > 0)
        doc.EntryCount = slot;
}

void ReadRunnerPosition(BatchDocument& doc)
{
    const MemIniFile ini(doc.BatchFileName);
    doc.RunOptions.RunTop = ini.ReadInteger(RunSection, L"RunTop", 0);
    doc.RunOptions.RunLeft = ini.ReadInteger(RunSection, L"RunLeft", 0);
}

} // namespace ME
