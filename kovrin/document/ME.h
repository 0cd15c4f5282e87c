// Unit ME: the batch document of a Kovrin process and its file storage.
//
// A batch file is an INI file: section "RUN" (run options), "Form" (editor
// layout), "Index" (the number of entries) and "Program1", "Program2", ...
// (one per entry). Every writer rewrites the whole file as UTF-16 LE with a
// byte-order mark and keeps every section and key it does not set, so other
// programs' sections survive. Readers take every absent key at its default.
//
// The routines without a document argument are the entry points the forms
// call; they work on the unit's `Document`. Their overloads take the document
// they work on.
#pragma once

#include <array>
#include <string>

namespace ME {

constexpr int MaxBatchEntries = 100;
constexpr int MaxTitleLength = 20;   // UTF-16 code units
constexpr int MaxWaitTime = 600;     // seconds

struct BatchEntry {
    bool Enabled = false;
    std::wstring Title;
    std::wstring Command;
    std::wstring Option;
    std::wstring Work;
    bool InputOption = false;
    int WindowStyle = 0;   // 0 normal, 1 minimised, 2 maximised, 3 placed at X, Y, W x H
    int Priority = 0;      // 0 normal, 1 idle, 2 high, 3 below normal, 4 above normal
    bool StartWait = false;
    bool EndWait = false;
    bool StartWaitSW = false;
    int WaitTime = 0;
    bool WaitExec = false;
    bool WExec = false;
    bool Window = false;
    std::wstring IconFile;
    int IconIndex = 0;
    int X = 0, Y = 0, W = 0, H = 0;

    bool operator==(const BatchEntry&) const = default;
};

struct RunOptions {
    int RunTop = 0, RunLeft = 0;
    bool MostTop = false;
    bool Pause = false;
    bool Hide = false;
    bool Confirm = false;
    bool WaitMin = false;
    bool Min = false;
    int Speed = 300;
    int Position = 0;
    bool PriHi = false;
    bool Tray = false;

    bool operator==(const RunOptions&) const = default;
};

constexpr int EditorColumnCount = 7;

struct EditorLayout {
    std::array<int, EditorColumnCount> Columns{-2, -2, -2, -2, -2, -2, -2};
    int Width = 0, Height = 0, Left = 0, Top = 0;
    bool MAX = false;

    bool operator==(const EditorLayout&) const = default;
};

// The editor window's current geometry: the defaults of section "Form".
struct EditorGeometry {
    int Width = 0, Height = 0, Top = 0, Left = 0;
};

struct BatchDocument {
    std::wstring BatchFileName;   // empty when there is none
    int EntryCount = 0;           // 0 to MaxBatchEntries
    std::array<BatchEntry, MaxBatchEntries> Entries;
    ME::RunOptions RunOptions;
    ME::EditorLayout EditorLayout;

    // Entry n, counted from 1 as in the file; n outside 1..MaxBatchEntries
    // raises std::out_of_range.
    BatchEntry& Entry(int n);
    const BatchEntry& Entry(int n) const;
};

// The process's one batch document.
extern BatchDocument Document;
// Editor settings kept in the settings file, and that file's path.
extern std::wstring LastDir;
extern bool AutoInput;
extern std::wstring SettingsIniPath;

// Writers: load the existing file (if any), set their keys, write the whole
// file as UTF-16 LE. A file that cannot be read, created or replaced raises
// classlib::EFileError and is left as it was. Each holds the file's
// cross-process lock from its read to its write, so concurrent writers of
// the suite (runners, Glintora, the editor) never lose each other's keys.

// RUN (without RunTop/RunLeft), Form, Index and Program1..EntryCount.
void WriteBatchFile();
void WriteBatchFile(const BatchDocument& doc);
// RUN's RunTop and RunLeft only; a file that is gone is not created again.
// The document's form answers whether it wrote (false: no file was found).
void WriteRunnerPosition();
bool WriteRunnerPosition(const BatchDocument& doc);

// Readers. A missing file reads as a document with no entries and default
// options; a file that exists but cannot be read raises classlib::EFileError.

// Run options (without RunTop/RunLeft) and the enabled entries, packed from
// slot 1; at most MaxBatchEntries of them.
void LoadBatchForRun();
void LoadBatchForRun(BatchDocument& doc);
// Run options (without RunTop/RunLeft), editor layout (`current` gives the
// defaults of the window's geometry) and entries 1 to "Index" (at most
// MaxBatchEntries); an entry whose program file does not exist is disabled.
// This and AppendBatchFile refuse a file that holds bytes but none of the
// batch file's sections (see HoldsBatchSections) with classlib::EFileError
// naming it, before anything of it is stored.
void LoadBatchFile(const EditorGeometry& current);
void LoadBatchFile(BatchDocument& doc, const EditorGeometry& current);
// Appends the entries of another batch file after EntryCount, as
// LoadBatchFile reads them, until the table is full.
void AppendBatchFile(const std::wstring& path);
void AppendBatchFile(BatchDocument& doc, const std::wstring& path);
// RunTop and RunLeft.
void ReadRunnerPosition();
void ReadRunnerPosition(BatchDocument& doc);

// Whether the file's extension is one the suite starts as a program:
// .EXE, .LNK, .COM, .BAT, .PIF or .CMD in any letter case.
bool IsExecutableFile(const std::wstring& path);

} // namespace ME
