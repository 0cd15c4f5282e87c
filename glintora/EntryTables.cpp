/*
 * Fills the entry tables from an INI-style batch file: the count comes from key "Index" of section
 * "Index", and entry n comes from section "Program" plus n. Missing keys take fixed defaults; the
 * title and icon file fall back on the entry's command.
 */
#include "glintora/EntryTables.h"

#include "classlib/MemIniFile.h"
#include "common/QuenbyFiles.h"

#include <algorithm>

namespace Main {

namespace {
constexpr std::size_t MaxTitleLength = 20;
}

void ReadEntryTables(const std::wstring& fileName, EntryTables& tables)
{
    const classlib::MemIniFile ini(fileName);
    // Capping the count keeps every slot index inside the tables. A stored 150 gives 100, and 0 or
    // a negative count gives no entries.
    tables.Midx = std::min(ini.ReadInteger(L"Index", L"Index", 0), MaxBatchEntries);
    for (int n = 1; n <= tables.Midx; ++n) {
        const std::wstring section = L"Program" + std::to_wstring(n);
        const std::wstring command = ini.ReadString(section, L"Command", L"");
        tables.MExeName[n] = command;
        // Without a "Title" key, the title comes from the command's file title, passed to CutTitle
        // with a limit of 20.
        tables.MTitle[n] = Quenby::CutTitle(ini.ReadString(section, L"Title", Quenby::ExtractFileTitle(command)), MaxTitleLength);
        tables.MOpt[n] = ini.ReadString(section, L"Option", L"");
        tables.FOptQ[n] = ini.ReadBool(section, L"InputOption", false);
        tables.MWork[n] = ini.ReadString(section, L"Work", L"");
        tables.MWinStyle[n] = ini.ReadInteger(section, L"WindowStyle", 0);
        tables.FWExec[n] = ini.ReadBool(section, L"WExec", true);
        // Without an "IconFile" key, the icon is taken from the command itself.
        tables.MIconFile[n] = ini.ReadString(section, L"IconFile", command);
        tables.MIconIdx[n] = ini.ReadInteger(section, L"IconIndex", 0);
    }
}

} // namespace Main
