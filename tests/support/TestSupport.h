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
#include <source_location>
#include <string>
#include <thread>
#include <vector>

namespace test {

// Folder of the running test executable, with a trailing backslash; the
// programs and fixtures (probe.exe, dozary.exe, ...) are built beside it.
std::wstring BinDir();
std::wstring BinPath(const std::wstring& fileName);

// Processes this thread's messages until `done` answers true or the time is up.
// Each wait below tells the watchdog where in the test it was asked for.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs,
               std::source_location where = std::source_location::current());
// Processes this thread's messages for a while (for "nothing happens" checks).
void PumpFor(DWORD ms, std::source_location where = std::source_location::current());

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
    // Why the start failed (GetLastError of the last attempt); 0 once started.
    DWORD StartError() const { return startError_; }
    DWORD Pid() const { return pid_; }
    HANDLE Handle() const { return process_; }
    // Exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitExit(DWORD timeoutMs, std::source_location where = std::source_location::current());
    bool Running() const;
    void Kill();
private:
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    DWORD startError_ = 0;
};

// Runs a command line to its end; fails the test when it does not end in time.
DWORD RunToExit(const std::wstring& commandLine, DWORD timeoutMs,
                const std::map<std::wstring, std::wstring>& extraEnv = {},
                std::source_location where = std::source_location::current());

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
bool WaitProbeRuns(const std::wstring& reportPath, size_t count, DWORD timeoutMs,
                   std::source_location where = std::source_location::current());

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
                   DWORD processId, DWORD timeoutMs,
                   std::source_location where = std::source_location::current());
std::wstring WindowText(HWND hwnd);
// Every top-level window of a process at this moment, hidden ones too (such
// as the input-method window the system gives each GUI thread).
std::vector<HWND> TopLevelWindows(DWORD processId);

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
// Clicks the left button at the centre of a rectangle of a window's client
// area (a combo box's arrow), as the user does; the window must be in front.
void ClickAt(HWND window, const RECT& area);

// Another program's window in front of ours (the probe with a window), for
// boxes and questions that come while the user works elsewhere. Its window
// closes, and the program ends, with this object. A window class may be
// given, for a window that plays a part of the system known by its class.
class ProgramInFront {
public:
    explicit ProgramInFront(const std::wstring& windowClass = L"");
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

// Whether each step of a Tab walk goes on in reading order: for the two
// windows of a step, the children of their nearest common parent that hold
// them must lie top to bottom, or, where their heights overlap (one row),
// left to right. Steps inside one of `givenOrder` (a parent whose order is
// fixed otherwise) are not judged. Empty when every step holds; else a line
// per step that goes back.
std::string ScreenOrderFaults(const std::vector<HWND>& walk, const std::vector<HWND>& givenOrder = {});

} // namespace test

namespace test {

// Puts bytes on the clipboard under one format in place of everything there,
// exactly as many as given (a block of any content, as any program can);
// false when the clipboard stayed busy for 3 s or did not take them.
bool PutOnClipboard(UINT format, const std::string& bytes);

// Presses a key while a modifier key (VK_MENU for Alt, VK_CONTROL, VK_SHIFT)
// is held, as the keyboard does: Alt and a letter reach the focused window
// as WM_SYSKEYDOWN and WM_SYSCHAR. Pump to let it arrive.
void PressKeyWith(WORD modifier, WORD vk);

} // namespace test

namespace test {

// Moves the mouse to the centre of a window and clicks the right button there,
// as the user does to open a context menu; the window must be in front.
void RightClickAt(HWND window);

// Moves the mouse to the centre of a greyed (disabled) control, without
// clicking: the system hands the mouse over it to the control's parent.
void MoveMouseToGreyed(HWND control);

} // namespace test

namespace test {

// Another program (the fixture file_holder.exe) holding a file open until the
// object goes or Release is called. Share "" shares nothing, "rw" reading
// and writing but not deleting, "r" reading only.
class HeldFile {
public:
    explicit HeldFile(const std::wstring& path, const std::wstring& share = L"");
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    // The program holds the file (it said so within 10 s).
    bool Held() const { return held_; }
    // Lets go of the file and waits until the program has ended.
    void Release();

private:
    HANDLE release_ = nullptr;
    Child child_;
    bool held_ = false;
};

// Another program that rewrites a file in a loop without any of the suite's
// locking (the fixture foreign_rewriter.exe): puts a file of its own on the
// name, round after round, with MoveFileExW ("move") or ReplaceFileW
// ("replace"). Its own new files live in a folder of their own; the file's
// folder sees only the rewrites (and, with "replace" under Wine, the rf*.tmp
// files its own failed replaces leave).
class ForeignRewriter {
public:
    ForeignRewriter(const std::wstring& path, const std::wstring& mode);
    ~ForeignRewriter();
    ForeignRewriter(const ForeignRewriter&) = delete;
    ForeignRewriter& operator=(const ForeignRewriter&) = delete;
    // The program has rewritten the file at least once (within 10 s).
    bool Running() const { return running_; }
    // Stops the loop and waits for the program's end; answers whether it
    // ended within 10 s.
    bool Stop();
    // Rounds whose rewrite went through, and those that failed (after Stop).
    unsigned Done() const;
    unsigned Failed() const;

private:
    TempDir work_;
    HANDLE stop_ = nullptr;
    Child child_;
    bool running_ = false;
};

// The tip (hint) window of this thread that is showing now, or nullptr; and
// the text of the tip that shows now (empty when none shows).
HWND ShownTip();
std::wstring ShownTipText();

} // namespace test

namespace test {

// A 32 x 32 icon file of one colour (red, green, blue), as an icon editor
// writes it: one directory entry and one 32-bit image.
std::string OneColourIconFile(BYTE red, BYTE green, BYTE blue);

// Icon files that are not usable icons, each with a name that says how: the
// 6-byte file that claims 65535 images, a truncated directory, an image offset
// or size beyond the end of the file, no images, a huge count, an empty file;
// then those whose directory fits but whose image header lies
// (LyingHeaderIconFiles of support/IconImages.h).
struct MalformedIcon {
    std::wstring name;   // a file name ending in ".ico"
    std::string bytes;
};
std::vector<MalformedIcon> MalformedIconFiles();

// The pixels of a 32 x 32 picture drawn onto a background colour, and how far
// apart two such pictures are (the sum of their colour differences).
std::vector<COLORREF> PicturePixels(const std::function<void(HDC)>& draw, COLORREF background);
long PictureDistance(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b);
// An icon drawn at 32 x 32 onto the background.
std::vector<COLORREF> IconPixels(HICON icon, COLORREF background);

} // namespace test

namespace test {

// A copy of a file at a path of exactly `length` characters inside a folder
// (nested folders make up the length; made with the prefix that lifts the
// MAX_PATH limit). Empty when it could not be made.
std::wstring CopyToLongPath(const std::wstring& source, const std::wstring& folder, size_t length);

} // namespace test

namespace test {

// Handles every message that is already waiting for this thread (posted,
// sent, input, paint and due timers) and returns once the queue is empty: the
// sync point after an action that posts its follow-ups to this thread, in
// place of pumping for a fixed time. False when the queue did not run dry
// within the deadline (a window that keeps posting to itself).
bool PumpPending(DWORD timeoutMs = 5000);

// For a helper thread that has answered a dialog or box of this process (a
// name typed, a button press posted): waits until the window is gone. One
// still open at the deadline, and any box of its thread in front of it, is
// cancelled, so the modal loop that the test thread sits in ends and the test
// fails on what it finds instead of hanging. True when the answer closed it.
bool CloseAfterAnswer(HWND dialog, DWORD timeoutMs);
// Cancels every dialog, box and menu that this thread shows: what a deadline
// does so that no modal loop of the test outlives it.
void CancelModalWindowsOfThisThread();

// Answers an open or save dialog of this process as the user does: types the
// name into its name field and presses Open (or Save), or Cancel when the
// name is empty; then makes sure it closed, as CloseAfterAnswer does.
bool AnswerFileDialogWith(HWND dialog, const std::wstring& name, DWORD closeTimeoutMs = 10000);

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

namespace test {

// Counts the releases of one key that this thread takes from its message
// queue while it lives (a keyboard hook of this thread sees each one): proof
// that a key pressed with PressKey has reached this thread. The thread's key
// state is no such proof: it need not agree with the system's. Under Wine a
// new thread starts with every key's toggle off, while an earlier program
// may have left the system's toggle of that key on; the first press then
// leaves the thread's toggle off, as if the key had never come.
// One counter per thread at a time.
class KeyReleases {
public:
    explicit KeyReleases(WORD vk);
    ~KeyReleases();
    KeyReleases(const KeyReleases&) = delete;
    KeyReleases& operator=(const KeyReleases&) = delete;
    int Count() const { return count_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM key, LPARAM info);
    WORD vk_;
    int count_ = 0;
    HHOOK hook_;
};

// The windows the focus visits while the user presses Tab (test::PressKey)
// in the foreground window, starting with the focused one and ending before
// the focus comes back to it; at most `maxSteps` presses. Each press counts
// as arrived once its release has reached this thread (KeyReleases), so the
// walk holds whatever toggle state of Tab earlier programs left behind. A
// press that does not arrive within 10 s, or leaves the focus where it was,
// ends the walk and fails the test.
std::vector<HWND> TabWalk(size_t maxSteps = 100);

} // namespace test
