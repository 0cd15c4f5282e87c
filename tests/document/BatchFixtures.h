// Small helpers for the batch-document tests: fixture files and documents.
#pragma once

#include "kovrin/document/ME.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace batchtest {

inline void WriteUtf16(const std::wstring& path, const std::wstring& text)
{
    test::WriteBytes(path, test::Utf16LeBom(text));
}

inline std::string Ansi932(const std::wstring& text)
{
    int n = WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(932, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

inline std::string Utf8Bom(const std::wstring& text) { return "\xEF\xBB\xBF" + test::WideToUtf8(text); }

inline std::string Utf16Be(const std::wstring& text)
{
    std::string out = "\xFE\xFF";
    for (wchar_t c : text) {
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

// Creates an empty file (a stand-in program) and returns its path.
inline std::wstring MakeFile(const test::TempDir& dir, const std::wstring& name)
{
    test::WriteBytes(dir / name, "MZ");
    return dir / name;
}

// Names of the files in a folder.
inline std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        std::wstring name = fd.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return names;
}

// "[Program<n>]" with one "Command" key, n from first to last.
inline std::wstring ProgramSections(int first, int last, const std::wstring& command, const std::wstring& extra = L"")
{
    std::wstring text;
    for (int n = first; n <= last; ++n)
        text += L"[Program" + std::to_wstring(n) + L"]\r\nCommand=" + command + L"\r\nTitle=" + std::to_wstring(n) +
                L"\r\n" + extra;
    return text;
}

} // namespace batchtest
