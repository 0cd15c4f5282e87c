// Batch files for the runner tests, written as bytes the way the suite writes
// them (UTF-16 LE with byte-order mark), with entries that start the probe.
#pragma once

#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace runnertest {

using Keys = std::map<std::wstring, std::wstring>;

// An entry that starts probe.exe reporting to `report` under `tag`; `keys`
// override the entry's keys (Option gets the probe's arguments first).
Keys ProbeEntry(const std::wstring& report, const std::wstring& tag, const Keys& keys = {},
                const std::wstring& extraArgs = L"");

// The text of a batch file: section RUN with `run` (Speed 50 unless given),
// the entries as Program1..n, and `extraSections` (whole lines) at the end.
std::wstring BatchText(const Keys& run, const std::vector<Keys>& entries, const std::wstring& extraSections = L"");
void WriteBatch(const std::wstring& path, const Keys& run, const std::vector<Keys>& entries,
                const std::wstring& extraSections = L"");

// The probe's path and its folder (without trailing backslash).
std::wstring ProbePath();
std::wstring ProbeFolder();

} // namespace runnertest
