// Helpers every test executable shares: waiting on conditions with deadlines,
// temporary folders, files, child processes, the probe's reports and answers
// to message boxes. Conventions: no bare Sleep as synchronisation; every wait
// has a deadline and the caller fails loudly, naming what it waited for.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

// Folder of the running test executable, with a trailing backslash; the
// programs and fixtures (probe.exe, dozary.exe, ...) are built beside it.
std::wstring BinDir();
std::wstring BinPath(const std::wstring& fileName);

// Processes this thread's messages until `done` answers true or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Processes this thread's messages for a while (for "nothing happens" checks).
void PumpFor(DWORD ms);

// A fresh folder under %TEMP%, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::wstring& Path() const { return path_; }   // with trailing backslash
    std::wstring operator/(const std::wstring& name) const { return path_ + name; }
private:
    std::wstring path_;
};

void RemoveTree(const std::wstring& path);
std::string ReadBytes(const std::wstring& path);          // empty when missing
bool WriteBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
FILETIME LastWriteTime(const std::wstring& path);
std::wstring Utf8ToWide(const std::string& s);
std::string WideToUtf8(const std::wstring& s);
// UTF-16 LE with byte-order mark, as the batch-file writers produce.
std::string Utf16LeBom(const std::wstring& text);

// A child process started for a test; killed at the end if still running.
class Child {
public:
    Child() = default;
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    ~Child();
    static Child Start(const std::wstring& commandLine, const std::wstring& folder = L"",
                       const std::map<std::wstring, std::wstring>& extraEnv = {});
    bool Started() const { return process_ != nullptr; }
    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return process_; }
    // Exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitExit(DWORD timeoutMs);
    bool Running() const;
    void Kill();
private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
};

// Runs a command line to its end; fails the test when it does not end in time.
DWORD RunToExit(const std::wstring& commandLine, DWORD timeoutMs,
                const std::map<std::wstring, std::wstring>& extraEnv = {});

// Quotes one argument for a command line.
std::wstring Quote(const std::wstring& s);

// One run of the probe as its report file records it: the keys of the start
// block ("cmdline", "cwd", "exe", "priority", ...) and, once it has ended, the
// keys of its exit block prefixed with "exit.".
struct ProbeRun {
    std::map<std::string, std::string> values;
    std::string Get(const std::string& key) const;
    long long Int(const std::string& key, long long fallback = -999999) const;
    std::wstring WGet(const std::string& key) const { return Utf8ToWide(Get(key)); }
    bool Has(const std::string& key) const { return values.count(key) != 0; }
    bool Ended() const { return Has("exit.pid"); }
};
// Every run recorded in a report file, in order of start.
std::vector<ProbeRun> ReadProbeReport(const std::wstring& reportPath);
// Waits until the report holds at least `count` runs (each with its start block).
bool WaitProbeRuns(const std::wstring& reportPath, size_t count, DWORD timeoutMs);

// Answers message boxes (class "#32770") with a given caption, in this process
// or any other, from a background thread: records each box's text and presses
// the button with the given command id (IDOK, IDYES, ...).
class BoxAnswerer {
public:
    BoxAnswerer(std::wstring caption, int buttonId, DWORD onlyProcessId = 0);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;
    std::vector<std::wstring> Texts() const;     // the boxes answered so far
    size_t Count() const;
    void SetButton(int buttonId) { button_ = buttonId; }
private:
    void Run();
    std::wstring caption_;
    std::atomic<int> button_;
    DWORD pid_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::wstring> texts_;
    std::vector<HWND> answered_;
    std::thread thread_;
};

// The text of a message box's message (its static control 0xFFFF).
std::wstring MessageBoxText(HWND box);
// Finds a visible top-level window of a class/caption (either may be empty)
// owned by the given process (0: any); waits up to timeoutMs.
HWND WaitForWindow(const std::wstring& className, const std::wstring& caption,
                   DWORD processId, DWORD timeoutMs);
std::wstring WindowText(HWND hwnd);

// Presses and releases a key as the keyboard does: the system hands it to the
// focused window of the foreground window, or, when nothing there has the
// focus, to the active window as a system key. Pump to let it arrive.
void PressKey(WORD vk);
// Moves the mouse to the centre of a window and clicks the left button there,
// as the user does; the window must be in front where it is clicked.
void ClickAt(HWND window);
// Moves the mouse to the centre of a window (a hover), without clicking.
void MoveMouseTo(HWND window);
// Moves the mouse to the centre of a rectangle of a window's client area
// (a tool bar's button, a list's row), without clicking.
void MoveMouseTo(HWND window, const RECT& area);

// Another program's window in front of ours (the probe with a window), for
// boxes and questions that come while the user works elsewhere. Its window
// closes, and the program ends, with this object.
class ProgramInFront {
public:
    ProgramInFront();
    ~ProgramInFront();
    ProgramInFront(const ProgramInFront&) = delete;
    ProgramInFront& operator=(const ProgramInFront&) = delete;
    HWND Window() const { return window_; }
    // Brings the window to the foreground; false when it did not get there in time.
    bool BringToFront();
private:
    TempDir temp_;
    Child child_;
    HWND window_ = nullptr;
};

} // namespace test

namespace test {

// Processes this thread's messages until a timer of `ms` milliseconds, set
// now, has ticked. The system hands out the ticks of due timers in the order
// they fall due, so every timer of this thread with a shorter interval that
// was running before has had its tick by then: a "nothing happened" check
// after it covers those timers however slowly a loaded machine runs, without
// a guessed pause. False when the tick did not come within timeoutMs.
bool PumpPastTimers(UINT ms, DWORD timeoutMs = 30000);

} // namespace test

namespace test {

// Waits until every process that this process started from a program file
// of this name (any case; "probe.exe") has ended, except the processes in
// `keep`. The programs a test's action started have then done all they will
// do: a "nothing more was started" check after it needs no pause.
// `keep` is typically what RunningChildren gave before the action, so that
// programs an earlier test left running do not count.
bool WaitChildrenEnded(const std::wstring& exeName, DWORD timeoutMs, const std::vector<DWORD>& keep = {});
// The processes that this process started from that program and that run now.
std::vector<DWORD> RunningChildren(const std::wstring& exeName);

} // namespace test
