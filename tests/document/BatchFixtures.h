// Small helpers for the batch-document tests: fixture files and documents.
#pragma once

#include "kovrin/document/ME.h"
#include "../common/FileFixtures.h"
#include "support/TestSupport.h"

#include <windows.h>

#include <string>
#include <vector>

namespace batchtest {

using filefixtures::FilesIn;
using filefixtures::RandomBytes;
using filefixtures::Utf16Be;
using filefixtures::Utf8Bom;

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

// Creates an empty file (a stand-in program) and returns its path.
inline std::wstring MakeFile(const test::TempDir& dir, const std::wstring& name)
{
    test::WriteBytes(dir / name, "MZ");
    return dir / name;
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
