/*
 * Holds the process's single batch document and the editor settings, plus the bounds-checked entry
 * access. Each document-less entry point forwards to its overload with the global Document.
 */
#include "kovrin/document/ME.h"

#include "common/PathParts.h"

#include <stdexcept>

namespace ME {

BatchDocument Document;
std::wstring LastDir;
bool AutoInput = false;
std::wstring SettingsIniPath;

BatchEntry& BatchDocument::Entry(int n)
{
    // Numbers count from 1 as in the file, so entry 1 is Entries[0] and entry 100 is Entries[99].
    // Entry 0 or entry 101 throws.
    if (n < 1 || n > MaxBatchEntries)
        throw std::out_of_range("batch entry number out of range");
    return Entries[n - 1];
}

const BatchEntry& BatchDocument::Entry(int n) const
{
    // Reuses the checked accessor so both forms keep one range test; nothing is modified through
    // the cast.
    return const_cast<BatchDocument*>(this)->Entry(n);
}

void WriteBatchFile() { WriteBatchFile(Document); }
void WriteRunnerPosition() { WriteRunnerPosition(Document); }
void LoadBatchForRun() { LoadBatchForRun(Document); }
void LoadBatchFile(const EditorGeometry& current) { LoadBatchFile(Document, current); }
void AppendBatchFile(const std::wstring& path) { AppendBatchFile(Document, path); }
void ReadRunnerPosition() { ReadRunnerPosition(Document); }

bool IsExecutableFile(const std::wstring& path) { return Quenby::HasProgramExtension(path); }

} // namespace ME
