#include "kovrin/document/BatchFileCheck.h"

#include "classlib/Exception.h"
#include "kovrin/document/BatchFileKeys.h"

#include <string_view>

namespace ME {

namespace {

// "Program" and a number the writer could have written after it.
bool IsProgramSection(std::wstring_view name)
{
    constexpr std::wstring_view program = L"Program";
    if (name.size() <= program.size() || !classlib::MemIniFile::SameName(name.substr(0, program.size()), program))
        return false;
    const std::wstring_view number = name.substr(program.size());
    if (number.front() == L'0')
        return false;
    for (wchar_t c : number)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

} // namespace

bool HoldsBatchSections(const classlib::MemIniFile& ini)
{
    // Nothing to lose: no file, no byte, or the mark and white space that a
    // text editor saves for an empty text. Each opens as an empty document.
    if (!ini.FileFound() || ini.FileSize() == 0 || ini.HeldOnlyMarkAndWhiteSpace())
        return true;
    // The reader's own look-up for the fixed names.
    if (ini.SectionExists(RunSection) || ini.SectionExists(FormSection) || ini.SectionExists(IndexSection))
        return true;
    for (const std::wstring& name : ini.SectionNames())
        if (IsProgramSection(name))
            return true;
    return false;
}

void RefuseForeignFile(const classlib::MemIniFile& ini)
{
    if (!HoldsBatchSections(ini))
        throw classlib::EFileError(L"ファイル \"" + ini.FileName() + L"\" はKovrin実行ファイルではありません。");
}

} // namespace ME
