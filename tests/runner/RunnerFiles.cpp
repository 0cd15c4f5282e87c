/*
 * Builds the batch files that the runner tests load. ProbeEntry gives one entry's keys, with
 * defaults that start the probe and write to a report under a tag. BatchText lays out a RUN
 * section, an Index section holding the entry count, and one numbered Program section per entry,
 * each line ending in CRLF. WriteBatch stores that text as UTF-16 LE with a byte-order mark. Keys
 * is a std::map, so the keys in each section come out in sorted order, not in the order given.
 */
#include "RunnerFiles.h"

#include <gtest/gtest.h>

namespace runnertest {

std::wstring ProbePath() { return test::BinPath(L"probe.exe"); }

std::wstring ProbeFolder()
{
    std::wstring dir = test::BinDir();
    // Drops the last character of BinDir, its trailing backslash, so callers can append "\\name"
    // themselves.
    return dir.substr(0, dir.size() - 1);
}

Keys ProbeEntry(const std::wstring& report, const std::wstring& tag, const Keys& keys, const std::wstring& extraArgs)
{
    // The report path is quoted so that a path with spaces stays one argument. extraArgs is added
    // after a single space only when it is non-empty: tag "a" and no extras give /report:"…"
    // /tag:a.
    Keys entry{{L"Enabled", L"1"},  {L"Title", L"Probe " + tag}, {L"Command", ProbePath()},
               {L"Option", L"/report:\"" + report + L"\" /tag:" + tag + (extraArgs.empty() ? L"" : L" " + extraArgs)},
               {L"Window", L"1"},   {L"WExec", L"0"},  {L"StartWait", L"0"}, {L"EndWait", L"0"},
               {L"WindowStyle", L"0"}};
    // Given keys replace the defaults or add new ones. Overriding Option replaces the whole probe
    // argument list, report and tag included.
    for (const auto& [key, value] : keys)
        entry[key] = value;
    return entry;
}

std::wstring BatchText(const Keys& run, const std::vector<Keys>& entries, const std::wstring& extraSections)
{
    // Speed is 50 unless `run` sets it. Map assignment lets the caller's value win.
    Keys options{{L"Speed", L"50"}};
    for (const auto& [key, value] : run)
        options[key] = value;
    std::wstring text = L"[RUN]\r\n";
    for (const auto& [key, value] : options)
        text += key + L"=" + value + L"\r\n";
    // Index holds the entry count. Three entries give Index=3, followed by sections Program1 to
    // Program3.
    text += L"\r\n[Index]\r\nIndex=" + std::to_wstring(entries.size()) + L"\r\n\r\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        text += L"[Program" + std::to_wstring(i + 1) + L"]\r\n";
        for (const auto& [key, value] : entries[i])
            text += key + L"=" + value + L"\r\n";
        text += L"\r\n";
    }
    // extraSections is appended as it is, so it must bring its own CRLF line ends.
    return text + extraSections;
}

void WriteBatch(const std::wstring& path, const Keys& run, const std::vector<Keys>& entries,
                const std::wstring& extraSections)
{
    // An ASSERT in a void helper returns only from WriteBatch. The calling test goes on after a
    // failed write unless it checks for a fatal failure.
    ASSERT_TRUE(test::WriteBytes(path, test::Utf16LeBom(BatchText(run, entries, extraSections))));
}

} // namespace runnertest
