/*
 * Watches googletest cases from a background thread and, when one runs past its limit, prints a
 * report and ends the test's child processes and then this process. A listener records the running
 * case's name and start time when each test starts and clears them when it ends. WaitNote objects
 * add and remove descriptions of pending waits, and RememberChild and ForgetChild keep a set of
 * process handles. All of this shared state sits behind one mutex, which the watch thread also
 * holds while it reports and terminates. InstallWatchdog must run once before the tests; the
 * thread stops at the end of the test program.
 */
#include "support/Watchdog.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace test {
namespace {

// One pending wait: the waiting thread, its description, the file and line where it was asked for,
// and the tick count when it began.
struct Note {
    DWORD thread;
    std::string what;
    std::string where;
    ULONGLONG since;
};

std::mutex guard;
std::string runningCase;          // empty between cases
ULONGLONG caseStarted = 0;
// Keyed by ids that only increase, so the report lists waits in the order they began.
std::map<unsigned long long, Note> notes;
unsigned long long nextNoteId = 1;
std::set<HANDLE> children;

std::string Utf8(const wchar_t* text, int length)
{
    if (length <= 0)
        return {};
    // The first call, with no buffer, returns the byte count needed. Passing an explicit length
    // keeps a terminating null out of the result.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

// The path below the tests folder is enough to find the line.
std::string ShortPath(const char* file)
{
    std::string path = file;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    size_t at = path.rfind("/tests/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Class and caption without sending a message: the window's own thread may be
// the one that hangs.
std::string Describe(HWND window)
{
    wchar_t cls[128] = L"";
    int clsLength = GetClassNameW(window, cls, 128);
    wchar_t text[256] = L"";
    int textLength = InternalGetWindowText(window, text, 256);
    return Utf8(cls, clsLength) + " \"" + Utf8(text, textLength) + "\"";
}

struct WindowList {
    std::string lines;
    DWORD ownPid;
};

BOOL CALLBACK AddChild(HWND child, LPARAM lp)
{
    auto& list = *reinterpret_cast<WindowList*>(lp);
    if (!IsWindowVisible(child))
        return TRUE;
    wchar_t text[8] = L"";
    // Only children with some text are listed; an 8-character buffer is enough to tell whether the
    // text is empty.
    if (InternalGetWindowText(child, text, 8) > 0)
        list.lines += "      " + Describe(child) + "\n";
    return TRUE;
}

BOOL CALLBACK AddTopLevel(HWND window, LPARAM lp)
{
    auto& list = *reinterpret_cast<WindowList*>(lp);
    if (!IsWindowVisible(window))
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char head[64];
    std::snprintf(head, sizeof head, "    %s pid %lu: ", pid == list.ownPid ? "ours " : "other",
                  static_cast<unsigned long>(pid));
    list.lines += head + Describe(window) + (IsWindowEnabled(window) ? "" : " (disabled)") + "\n";
    if (pid == list.ownPid)   // the texts inside our own boxes and forms say the most
        EnumChildWindows(window, AddChild, lp);
    return TRUE;
}

void Report(const std::string& testCase, ULONGLONG ranMs)
{
    std::string out = "\n*** WATCHDOG: " + testCase + " has run for " + std::to_string(ranMs / 1000) +
                      " s (limit " + std::to_string(CaseLimitSeconds()) + " s); ending the test process.\n";
    // Read once, so every wait is measured against the same instant.
    const ULONGLONG now = GetTickCount64();
    if (notes.empty())
        out += "  waiting for: nothing the test support knows of (a modal loop or a call of the product?)\n";
    for (const auto& [id, note] : notes)
        out += "  waiting for: " + note.what + ", asked at " + note.where + ", since " +
               std::to_string((now - note.since) / 1000) + " s (thread " + std::to_string(note.thread) + ")\n";
    WindowList list{{}, GetCurrentProcessId()};
    EnumWindows(AddTopLevel, reinterpret_cast<LPARAM>(&list));
    out += "  visible windows:\n" + (list.lines.empty() ? std::string("    none\n") : list.lines);
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
}

void Watch(HANDLE stop)
{
    // Read once when the thread starts, so changing the variable later has no effect; the default
    // gives 90000 ms.
    const ULONGLONG limitMs = 1000ull * CaseLimitSeconds();
    // Wakes every second, so a hang is caught within about a second of the limit. It returns as
    // soon as stop is signalled.
    while (WaitForSingleObject(stop, 1000) == WAIT_TIMEOUT) {
        // Holding the lock through the report and termination keeps notes and children from
        // changing mid-report.
        std::lock_guard<std::mutex> lock(guard);
        if (runningCase.empty())
            continue;
        const ULONGLONG ran = GetTickCount64() - caseStarted;
        if (ran < limitMs)
            continue;
        Report(runningCase, ran);
        for (HANDLE child : children)
            TerminateProcess(child, 1);
        // Children are ended first with code 1. This process then ends with code 3 and skips all
        // test teardown.
        TerminateProcess(GetCurrentProcess(), 3);
    }
}

class CaseTracker : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(guard);
        runningCase = std::string(info.test_suite_name()) + "." + info.name();
        caseStarted = GetTickCount64();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(guard);
        runningCase.clear();
    }
    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        // The event is manual-reset, so it stays signalled. The join waits at most for the
        // thread's current one-second wait.
        SetEvent(stop_);
        if (thread_.joinable())
            thread_.join();
    }
    void Start()
    {
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = std::thread(Watch, stop_);
    }
private:
    HANDLE stop_ = nullptr;
    std::thread thread_;
};

} // namespace

unsigned CaseLimitSeconds()
{
    const char* text = std::getenv("TEST_CASE_LIMIT");
    // Unset, non-numeric, zero or negative values give 90; "30" gives 30.
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? static_cast<unsigned>(value) : 90;
}

void InstallWatchdog()
{
    auto* tracker = new CaseTracker;   // the listener list owns it
    testing::UnitTest::GetInstance()->listeners().Append(tracker);
    tracker->Start();
}

WaitNote::WaitNote(std::string what, std::source_location where)
{
    std::lock_guard<std::mutex> lock(guard);
    // Each note gets its own key, so nested waits on one thread do not overwrite each other.
    id_ = nextNoteId++;
    notes[id_] = Note{GetCurrentThreadId(), std::move(what),
                      ShortPath(where.file_name()) + ":" + std::to_string(where.line()), GetTickCount64()};
}

WaitNote::~WaitNote()
{
    std::lock_guard<std::mutex> lock(guard);
    // Erasing by id leaves every other thread's or outer scope's note in place.
    notes.erase(id_);
}

void RememberChild(void* process)
{
    std::lock_guard<std::mutex> lock(guard);
    // The set ignores duplicates; handles are only stored here, never closed.
    children.insert(static_cast<HANDLE>(process));
}

void ForgetChild(void* process)
{
    std::lock_guard<std::mutex> lock(guard);
    children.erase(static_cast<HANDLE>(process));
}

} // namespace test
