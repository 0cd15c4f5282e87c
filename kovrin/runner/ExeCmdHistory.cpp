#include "kovrin/runner/ExeCmdHistory.h"

#include "classlib/Exception.h"
#include "classlib/XmlDocument.h"
#include "common/PathParts.h"
#include "common/QuenbyFiles.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace ExeCmd {

namespace {

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

// Whether name holds "_xHHHH_" at position i.
bool EscapeAt(const std::wstring& name, size_t i)
{
    if (i + 7 > name.size() || name[i] != L'_' || name[i + 1] != L'x' || name[i + 6] != L'_')
        return false;
    for (size_t k = i + 2; k < i + 6; ++k)
        if (!IsHexDigit(name[k]))
            return false;
    return true;
}

std::wstring Escaped(wchar_t unit)
{
    wchar_t text[8];
    swprintf(text, 8, L"_x%04X_", static_cast<unsigned>(unit));
    return text;
}

// Renames the file to the first free backup name; empty when it cannot be moved.
std::wstring SetAside(const std::wstring& path)
{
    for (int n = 1; n <= 999; ++n) {
        std::wstring backup = n == 1 ? path + L".bak" : path + L"." + std::to_wstring(n) + L".bak";
        if (MoveFileExW(path.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH))
            return backup;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return {};
    }
    return {};
}

} // namespace

std::wstring ProgramFileName(const std::wstring& path)
{
    return Quenby::FileNamePart(path);
}

std::wstring HistoryKey(const std::wstring& fileName)
{
    if (fileName.empty() || classlib::IsValidXmlName(fileName))
        return fileName;
    std::wstring key;
    for (size_t i = 0; i < fileName.size();) {
        bool pair = i + 1 < fileName.size() && fileName[i] >= 0xD800 && fileName[i] <= 0xDBFF &&
                    fileName[i + 1] >= 0xDC00 && fileName[i + 1] <= 0xDFFF;
        std::wstring unit = fileName.substr(i, pair ? 2 : 1);
        // A character is tested at the place it takes: first, or after others.
        bool fits = key.empty() ? classlib::IsValidXmlName(unit) : classlib::IsValidXmlName(L"a" + unit);
        if (fits && !EscapeAt(fileName, i))
            key += unit;
        else
            for (wchar_t c : unit)
                key += Escaped(c);
        i += unit.size();
    }
    return key;
}

std::vector<int> HistoryItemNumbers(const std::vector<std::wstring>& childNames, int count)
{
    const std::wstring prefix = L"Option";
    std::vector<int> numbers;
    for (const std::wstring& name : childNames) {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::wstring digits = name.substr(prefix.size());
        if (digits.size() > 10 || (digits.size() > 1 && digits[0] == L'0'))
            continue;
        long long number = 0;
        bool decimal = true;
        for (wchar_t c : digits) {
            if (c < L'0' || c > L'9') {
                decimal = false;
                break;
            }
            number = number * 10 + (c - L'0');
        }
        if (decimal && number < count)
            numbers.push_back(static_cast<int>(number));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

OpenedHistory OpenHistoryFile(const std::wstring& path)
{
    try {
        return {std::make_unique<XMLIniFiles::TXMLIniFile>(path), L""};
    } catch (const classlib::EFileFormatError&) {
        // Only a file that was read and does not parse is set aside: one
        // that could not be read (held by another program, a share that
        // dropped for a moment) may be whole, and its error is told instead.
        std::wstring keptAs = SetAside(path);
        if (keptAs.empty())
            throw;
        return {std::make_unique<XMLIniFiles::TXMLIniFile>(path), keptAs};
    }
}

std::wstring SetAsideMessage(const std::wstring& path, const std::wstring& keptAs)
{
    return Quenby::DoubleAmpersands(path) + L"を読み込めないため、" + Quenby::DoubleAmpersands(keptAs) +
           L"として残し、新しい履歴を始めます。";
}

} // namespace ExeCmd
