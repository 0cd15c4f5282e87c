// File contents and folder listings for the tests of the file readers and
// writers (the INI file and the batch document).
#pragma once

#include "support/TestSupport.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace filefixtures {

inline std::string Utf16Be(const std::wstring& text)
{
    std::string out = "\xFE\xFF";
    for (wchar_t c : text) {
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

inline std::string Utf8Bom(const std::wstring& text) { return "\xEF\xBB\xBF" + test::WideToUtf8(text); }

// The same bytes for the same seed on every run, so that a failure repeats.
inline std::string RandomBytes(std::size_t n, unsigned seed)
{
    std::string out(n, '\0');
    for (char& c : out) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return out;
}

// Names of the files in a folder (given with its trailing "\"), without "."
// and "..".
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

} // namespace filefixtures
