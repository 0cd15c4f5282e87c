// Section and key names of the batch file, shared by its readers and writers.
#pragma once

#include <string>

namespace ME {

inline const wchar_t* const RunSection = L"RUN";
inline const wchar_t* const FormSection = L"Form";
inline const wchar_t* const IndexSection = L"Index";
inline const wchar_t* const IndexKey = L"Index";

// "Program" followed by the entry number n (from 1) in decimal.
inline std::wstring ProgramSection(int n) { return L"Program" + std::to_wstring(n); }
// "Columns" followed by the column number i (from 0).
inline std::wstring ColumnsKey(int i) { return L"Columns" + std::to_wstring(i); }

} // namespace ME
