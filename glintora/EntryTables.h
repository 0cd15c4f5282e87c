// Glintora's own tables of a batch file's entries: only the keys it uses,
// slot n holding entry n (slot 0 unused), as many slots as a batch file has
// entries at most.
#pragma once

#include <array>
#include <string>

namespace Main {

constexpr int MaxBatchEntries = 100;

template <typename T>
using EntryTable = std::array<T, MaxBatchEntries + 1>;

struct EntryTables {
    int Midx = 0;                    // entries read; 0 or less: none
    EntryTable<std::wstring> MTitle;
    EntryTable<std::wstring> MExeName;
    EntryTable<std::wstring> MOpt;
    EntryTable<std::wstring> MWork;
    EntryTable<bool> FOptQ{};
    EntryTable<int> MWinStyle{};
    EntryTable<bool> FWExec{};
    EntryTable<std::wstring> MIconFile;
    EntryTable<int> MIconIdx{};
};

// Fills `tables` from the batch file. The slots above the new Midx keep what
// they held; they are never read. A missing file reads as no entries; a file
// that exists but cannot be read raises the class library's file error
// before any slot changes.
void ReadEntryTables(const std::wstring& fileName, EntryTables& tables);

} // namespace Main
