/*
 * Shared helpers for the tests. They find files beside the test program, read and write raw file
 * bytes, start and reap child programs, and read the probe program's report. They find and answer
 * windows, send real keyboard and mouse input, and build icon files and compare drawn pixels. Most
 * waiting goes through PumpUntil, which keeps dispatching this thread's messages so windows the
 * test itself owns go on working while it waits. Long waits open a WaitNote with what is awaited
 * and where. Started children are registered with RememberChild and dropped with ForgetChild when
 * Kill closes them. Fixture programs are driven through named events made unique per process by
 * FixtureEventName.
 */
#include "support/TestSupport.h"
#include "support/IconImages.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace test {

// The module path is cut just after its last slash or backslash, so the result ends in a separator
// and BinPath can append a bare name; with no separator, npos + 1 is 0 and the result is empty.
std::wstring BinDir()
{
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/") + 1);
}

std::wstring BinPath(const std::wstring& fileName) { return BinDir() + fileName; }

// Each turn dispatches every queued message, then tests done, then the deadline, then sleeps up to
// 5 ms or until input arrives. done is tested at least once even with a zero timeout, and after
// the messages, so a condition a message makes true is seen in the same turn. With 300 ms, false
// comes from the first turn that finds 300 ms passed.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs, std::source_location where)
{
    WaitNote note("a condition, up to " + std::to_string(timeoutMs) + " ms", where);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// A condition that is never true turns PumpUntil into a timed pump that dispatches messages for
// the whole ms.
void PumpFor(DWORD ms, std::source_location where) { PumpUntil([] { return false; }, ms, where); }

// The name joins the temp folder, process id, tick count and a counter; the loop keeps trying with
// the next counter value until CreateDirectoryW succeeds. path_ always ends in a backslash.
TempDir::TempDir()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // Static and atomic, so TempDirs made on several threads of one process draw distinct numbers.
    static std::atomic<unsigned> counter{0};
    for (;;) {
        std::wstringstream name;
        name << base << L"suitetest-" << GetCurrentProcessId() << L"-" << GetTickCount64() << L"-"
             << counter++;
        if (CreateDirectoryW(name.str().c_str(), nullptr)) {
            path_ = name.str() + L"\\";
            return;
        }
    }
}

TempDir::~TempDir() { RemoveTree(path_); }

// Depth first: every entry of a folder is removed before the folder itself. The results of the
// deletes are not checked and nothing is returned.
void RemoveTree(const std::wstring& path)
{
    std::wstring dir = path;
    // A trailing backslash is dropped so the pattern and the joined child paths hold a single
    // separator.
    if (!dir.empty() && dir.back() == L'\\')
        dir.pop_back();
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = dir + L"\\" + name;
            // Clearing the attributes first lets read-only files and folders be deleted.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &fd));
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

// An empty string comes back both for a file that cannot be opened and for an empty file.
std::string ReadBytes(const std::wstring& path)
{
    // The wide share mode lets this read a file another process still has open for writing or
    // deleting.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string out;
    char buf[65536];
    DWORD got = 0;
    // Reads 64 KiB at a time until ReadFile fails or reports zero bytes, which marks the end of
    // the file.
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

// true only when every byte was written; CREATE_ALWAYS replaces an existing file.
bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    // Share mode 0: no other handle can open the file while it is written.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(h);
    return ok;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FILETIME LastWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // On failure data stays zeroed, so a missing file gives a zero FILETIME.
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// The first conversion call measures the wide length, the second fills a string of exactly that
// size.
std::wstring Utf8ToWide(const std::string& s)
{
    if (s.empty())
        return {};
    // Empty input returns before this call, since a zero length would make it report 0 as a
    // failure.
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string WideToUtf8(const std::wstring& s)
{
    if (s.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Yields the two bytes FF FE and then each UTF-16 unit low byte first, with no terminator: a
// UTF-16 LE text file with its byte order mark.
std::string Utf16LeBom(const std::wstring& text)
{
    std::string out = "\xFF\xFE";
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

// Inner quotes and a trailing backslash are not escaped; ForeignRewriter strips its folder's
// trailing backslash for that reason.
std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

// The source is left without a process, so its destructor's Kill does nothing to the moved handle.
Child::Child(Child&& other) noexcept
    : process_(other.process_), pid_(other.pid_), startError_(other.startError_)
{
    other.process_ = nullptr;
    other.pid_ = 0;
}

Child& Child::operator=(Child&& other) noexcept
{
    if (this != &other) {
        // Any process this object already owned is ended and closed before being replaced, so its
        // handle is not lost.
        Kill();
        process_ = other.process_;
        pid_ = other.pid_;
        startError_ = other.startError_;
        other.process_ = nullptr;
        other.pid_ = 0;
    }
    return *this;
}

Child::~Child() { Kill(); }

namespace {

// The current environment block with some variables replaced or added.
std::wstring EnvironmentWith(const std::map<std::wstring, std::wstring>& extra)
{
    // Entries go into a map keyed by exact name, so a name given in extra replaces the inherited
    // value of that spelling, and the block comes out in the map's sorted order.
    std::map<std::wstring, std::wstring> vars;
    wchar_t* block = GetEnvironmentStringsW();
    std::vector<std::wstring> keepOrder;
    for (wchar_t* p = block; *p; p += wcslen(p) + 1) {
        std::wstring entry = p;
        // The search starts at 1 so that names beginning with '=' keep that sign in the name
        // rather than splitting at it.
        size_t eq = entry.find(L'=', 1);
        if (eq == std::wstring::npos)
            continue;
        vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    FreeEnvironmentStringsW(block);
    for (const auto& [k, v] : extra)
        vars[k] = v;
    std::wstring out;
    for (const auto& [k, v] : vars)
        out += k + L"=" + v + L'\0';
    // Each entry ends in a NUL and one more NUL ends the block, the form CreateProcessW takes with
    // CREATE_UNICODE_ENVIRONMENT.
    out += L'\0';
    return out;
}

} // namespace

// No extra variables gives a null environment, so the child inherits this process's own. Up to
// three attempts run 200 ms apart; if all fail, startError_ keeps the last error and no process is
// held. Fail, fail, succeed gives a running child with startError_ 0.
Child Child::Start(const std::wstring& commandLine, const std::wstring& folder,
                   const std::map<std::wstring, std::wstring>& extraEnv)
{
    Child child;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring env = extraEnv.empty() ? std::wstring() : EnvironmentWith(extraEnv);
    // A loaded Wine now and then refuses a process start that works a moment
    // later; the tests are about the started program, not about that.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Copied each attempt because CreateProcessW may write into the command line buffer.
        std::wstring cmd = commandLine;
        if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                           env.empty() ? nullptr : env.data(), folder.empty() ? nullptr : folder.c_str(), &si,
                           &pi)) {
            CloseHandle(pi.hThread);
            child.process_ = pi.hProcess;
            child.pid_ = pi.dwProcessId;
            child.startError_ = 0;
            // Only the process handle is kept, the thread handle closed at once; RememberChild is
            // paired with ForgetChild in Kill.
            RememberChild(pi.hProcess);
            break;
        }
        child.startError_ = GetLastError();
        std::fprintf(stderr, "process start refused (error %lu, attempt %d): %s\n", child.startError_, attempt,
                     WideToUtf8(commandLine).c_str());
        if (attempt < 3)
            Sleep(200); // a retry after a refused start: nothing to wait on
    }
    return child;
}

// STILL_ACTIVE comes back for no process and for a timeout alike, and a process that itself exits
// with that code reads the same.
DWORD Child::WaitExit(DWORD timeoutMs, std::source_location where)
{
    if (!process_)
        return STILL_ACTIVE;
    WaitNote note("process " + std::to_string(pid_) + " to end, up to " + std::to_string(timeoutMs) + " ms", where);
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

// A zero-timeout wait only tests the handle: WAIT_TIMEOUT means the process has not ended yet.
bool Child::Running() const
{
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

// A running process is terminated with exit code 1 and given up to 5 s to end before its handle is
// closed; one already ended is just forgotten and closed.
void Child::Kill()
{
    if (!process_)
        return;
    if (Running()) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
    ForgetChild(process_);
    CloseHandle(process_);
    process_ = nullptr;
    pid_ = 0;
}

// EXPECT rather than ASSERT so a code is still returned; after a failed start WaitExit returns
// STILL_ACTIVE and the second expectation fails too.
DWORD RunToExit(const std::wstring& commandLine, DWORD timeoutMs,
                const std::map<std::wstring, std::wstring>& extraEnv, std::source_location where)
{
    Child child = Child::Start(commandLine, L"", extraEnv);
    EXPECT_TRUE(child.Started()) << "could not start (error " << child.StartError()
                                 << "): " << WideToUtf8(commandLine);
    DWORD code = child.WaitExit(timeoutMs, where);
    EXPECT_NE(code, STILL_ACTIVE) << "did not end within " << timeoutMs << " ms: " << WideToUtf8(commandLine);
    return code;
}

std::string ProbeRun::Get(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

// A missing or empty value gives fallback.
long long ProbeRun::Int(const std::string& key, long long fallback) const
{
    auto it = values.find(key);
    if (it == values.end() || it->second.empty())
        return fallback;
    // Base 0 reads decimal, 0x hexadecimal and leading-zero octal: "0x10" gives 16, "010" gives 8;
    // text that is not a number makes stoll throw.
    return std::stoll(it->second, nullptr, 0);
}

std::vector<ProbeRun> ReadProbeReport(const std::wstring& reportPath)
{
    // Blocks: "[start <pid>]" ... "[/start]" and "[exit <pid>]" ... "[/exit]";
    // a block counts only once its closing line is there.
    std::vector<ProbeRun> runs;
    std::map<std::string, size_t> byPid;
    // The whole report is read and parsed afresh on every call, so a run appears as soon as its
    // closing line is written.
    std::istringstream in(ReadBytes(reportPath));
    std::string line, kind, pid;
    std::map<std::string, std::string> block;
    bool inside = false;
    while (std::getline(in, line)) {
        // Strips the carriage return of CRLF lines so the closing-line comparisons match.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // rfind at position 0 is a prefix test; a new opening line before a close throws away the
        // half-read block.
        if (line.rfind("[start ", 0) == 0 || line.rfind("[exit ", 0) == 0) {
            kind = line.substr(1, line.find(' ') - 1);
            pid = line.substr(line.find(' ') + 1);
            // "[start 123]" gives kind "start" and, after the bracket is popped, pid "123".
            pid.pop_back();
            block.clear();
            inside = true;
        } else if (inside && (line == "[/start]" || line == "[/exit]")) {
            inside = false;
            if (kind == "start") {
                byPid[pid] = runs.size();
                runs.push_back(ProbeRun{block});
            } else if (auto it = byPid.find(pid); it != byPid.end()) {
                for (const auto& [k, v] : block)
                    runs[it->second].values["exit." + k] = v;
            }
        } else if (inside) {
            size_t eq = line.find('=');
            if (eq != std::string::npos)
                block[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return runs;
}

bool WaitProbeRuns(const std::wstring& reportPath, size_t count, DWORD timeoutMs, std::source_location where)
{
    WaitNote note(std::to_string(count) + " probe run(s) in " + WideToUtf8(reportPath), where);
    // Reaching count or more returns true; the report is re-parsed on each pump turn.
    return PumpUntil([&] { return ReadProbeReport(reportPath).size() >= count; }, timeoutMs, where);
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t buf[4096];
    int n = GetWindowTextW(hwnd, buf, static_cast<int>(std::size(buf)));
    // A failed or empty read gives an empty string rather than a negative length.
    return std::wstring(buf, n > 0 ? n : 0);
}

// The text is that of the box's child with id 0xFFFF; a box without such a child gives an empty
// string.
std::wstring MessageBoxText(HWND box)
{
    HWND text = GetDlgItem(box, 0xFFFF);
    return text ? WindowText(text) : std::wstring();
}

namespace {

struct WindowQuery {
    const std::wstring* className;
    const std::wstring* caption;
    DWORD pid;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM lp)
{
    auto* q = reinterpret_cast<WindowQuery*>(lp);
    // Only visible windows match.
    if (!IsWindowVisible(hwnd))
        return TRUE;
    // Each filter is off when left empty or zero: pid 0 matches any process, an empty class or
    // caption any class or caption.
    if (q->pid) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != q->pid)
            return TRUE;
    }
    if (!q->className->empty()) {
        wchar_t cls[256];
        GetClassNameW(hwnd, cls, 256);
        if (*q->className != cls)
            return TRUE;
    }
    if (!q->caption->empty() && WindowText(hwnd) != *q->caption)
        return TRUE;
    // Returning FALSE stops EnumWindows at the first match, which is the one reported.
    q->found = hwnd;
    return FALSE;
}

// Searches only top-level windows, once, without waiting.
HWND FindWindowNow(const std::wstring& className, const std::wstring& caption, DWORD pid)
{
    WindowQuery q{&className, &caption, pid, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

} // namespace

namespace {

struct ProcessWindows {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK AddWindowOfProcess(HWND hwnd, LPARAM param)
{
    auto* windows = reinterpret_cast<ProcessWindows*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == windows->pid)
        windows->found.push_back(hwnd);
    return TRUE;
}

} // namespace

// Unlike FindWindowNow, every top-level window of the process is listed, visible or not.
std::vector<HWND> TopLevelWindows(DWORD processId)
{
    ProcessWindows windows{processId, {}};
    EnumWindows(AddWindowOfProcess, reinterpret_cast<LPARAM>(&windows));
    return windows.found;
}

HWND WaitForWindow(const std::wstring& className, const std::wstring& caption, DWORD processId,
                   DWORD timeoutMs, std::source_location where)
{
    WaitNote note("a window of class \"" + WideToUtf8(className) + "\" captioned \"" + WideToUtf8(caption) + "\"",
                  where);
    HWND found = nullptr;
    // found is set inside the condition so the handle of the successful search outlives PumpUntil;
    // a timeout returns null.
    PumpUntil([&] { return (found = FindWindowNow(className, caption, processId)) != nullptr; }, timeoutMs,
              where);
    return found;
}

BoxAnswerer::BoxAnswerer(std::wstring caption, int buttonId, DWORD onlyProcessId)
    : caption_(std::move(caption)), button_(buttonId), pid_(onlyProcessId)
{
    // The thread starts in the body, after caption_, button_ and pid_ are set, since Run reads
    // them at once.
    thread_ = std::thread([this] { Run(); });
}

// stop_ is seen at the thread's next loop turn, after at most one 10 ms sleep plus the work of
// that turn; join waits for it.
BoxAnswerer::~BoxAnswerer()
{
    stop_ = true;
    thread_.join();
}

std::vector<std::wstring> BoxAnswerer::Texts() const
{
    std::lock_guard lock(mutex_);
    return texts_;
}

size_t BoxAnswerer::Count() const
{
    std::lock_guard lock(mutex_);
    return texts_.size();
}

void PressKey(WORD vk)
{
    INPUT keys[2] = {};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = vk;
        key.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    }
    // The press and release go in one SendInput so no other input comes between them; the scan
    // code is filled for programs that read it.
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

namespace {

// Sends one mouse input at a screen point.
void SendMouse(POINT at, DWORD buttonFlags)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute input runs 0 to 65535 across the screen, rounded to nearest: on a 1024-wide screen
    // x 512 gives (512*65536 + 512) / 1024 = 32768. The 64-bit product keeps large coordinates
    // from overflowing.
    in.mi.dx = static_cast<LONG>((at.x * 65536LL + cx / 2) / cx);
    in.mi.dy = static_cast<LONG>((at.y * 65536LL + cy / 2) / cy);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttonFlags;
    SendInput(1, &in, sizeof(INPUT));
}

// Moves the mouse to the centre of a window and waits (processing messages)
// until the system has it there, moving it again while the display's own
// pointer position still comes in between.
void MouseTo(HWND window, POINT target)
{
    // Arrival needs the pointer within 2 pixels of the target and the window under it to be the
    // expected one.
    auto arrived = [&] {
        POINT now{};
        GetCursorPos(&now);
        // The scaling of absolute mouse input may land a pixel off.
        return std::abs(now.x - target.x) <= 2 && std::abs(now.y - target.y) <= 2 && WindowFromPoint(now) == window;
    };
    // Ten tries of up to 300 ms each bound the wait at about 3 s. A failure is recorded but
    // nothing is aborted, so a following click lands wherever the pointer is.
    for (int attempt = 0; attempt < 10; ++attempt) {
        SendMouse(target, 0);
        if (!PumpUntil(arrived, 300))
            continue;
        // After the first arrival the pointer must still be there 50 ms later.
        PumpFor(50);   // a late pointer report from the display would move it back
        if (arrived())
            return;
    }
    POINT now{};
    GetCursorPos(&now);
    wchar_t cls[64] = {};
    GetClassNameW(WindowFromPoint(target), cls, 64);
    ADD_FAILURE() << "the mouse did not get over the window within 3 s: aimed at " << target.x << "," << target.y
                  << ", it is at " << now.x << "," << now.y << " over a window of class " << WideToUtf8(cls);
}

// The centre of the window's rectangle, in screen coordinates.
void MouseTo(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    MouseTo(window, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

} // namespace

void ClickAt(HWND window)
{
    MouseTo(window);
    POINT at{};
    // The click uses the pointer's actual place, which the arrival check saw over the window,
    // rather than the aimed point.
    GetCursorPos(&at);
    SendMouse(at, MOUSEEVENTF_LEFTDOWN);
    SendMouse(at, MOUSEEVENTF_LEFTUP);
}

void MoveMouseTo(HWND window) { MouseTo(window); }

void MoveMouseTo(HWND window, const RECT& area)
{
    POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    // area is in the window's client coordinates and becomes a screen point here.
    ClientToScreen(window, &centre);
    MouseTo(window, centre);
}

void ClickAt(HWND window, const RECT& area)
{
    MoveMouseTo(window, area);
    POINT at{};
    GetCursorPos(&at);
    SendMouse(at, MOUSEEVENTF_LEFTDOWN);
    SendMouse(at, MOUSEEVENTF_LEFTUP);
}

ProgramInFront::ProgramInFront(const std::wstring& windowClass)
{
    // The caption holds the process id and tick count, so WaitForWindow finds only this probe's
    // window.
    const std::wstring caption = L"front-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64());
    child_ = Child::Start(Quote(BinPath(L"probe.exe")) + L" /window /caption:" + caption +
                          (windowClass.empty() ? L"" : L" /class:" + Quote(windowClass)) +
                          L" /stay:120000 /report:" + Quote(temp_ / L"front.txt"));
    // Filtering on the child's pid as well keeps windows of other probes out.
    window_ = WaitForWindow(L"", caption, child_.Pid(), 10000);
    EXPECT_NE(window_, nullptr) << "the other program's window did not appear within 10 s";
    EXPECT_TRUE(BringToFront()) << "the other program did not come to the foreground within 5 s";
}

// The window is asked to close and given 5 s; Child's destructor kills the probe if it is still
// running.
ProgramInFront::~ProgramInFront()
{
    if (window_)
        PostMessageW(window_, WM_CLOSE, 0, 0);
    child_.WaitExit(5000);
}

bool ProgramInFront::BringToFront()
{
    if (!window_)
        return false;
    // This thread hears of losing the activation through its own messages.
    // An activation of ours still on its way (a form just shown) can take
    // the foreground back once: the request is repeated until it holds, as
    // a user clicks the other program again.
    ULONGLONG asked = 0;
    // Success needs the probe window in the foreground and no active window left on this thread.
    // asked starts at 0, so the first turn asks at once and later turns repeat every 250 ms, for
    // up to 5 s.
    return PumpUntil(
        [&] {
            if (GetForegroundWindow() == window_ && GetActiveWindow() == nullptr)
                return true;
            if (GetTickCount64() - asked >= 250) {
                SetForegroundWindow(window_);
                asked = GetTickCount64();
            }
            return false;
        },
        5000);
}

// Every 10 ms it looks for a visible window of the dialog class with the caption (and process, if
// given). It posts the button's click each turn the box is still found, but records the box's text
// only the first time a handle is seen.
void BoxAnswerer::Run()
{
    while (!stop_) {
        HWND box = FindWindowNow(L"#32770", caption_, pid_);
        if (box) {
            bool first = false;
            {
                std::lock_guard lock(mutex_);
                // Handles of destroyed windows are dropped first, so a new box that reuses a
                // handle counts as new.
                std::erase_if(answered_, [](HWND h) { return !IsWindow(h); });
                first = std::find(answered_.begin(), answered_.end(), box) == answered_.end();
                if (first)
                    answered_.push_back(box);
            }
            // Reading the text sends the box's thread a message: never while
            // holding the lock, which that thread may be waiting for in Count().
            if (first) {
                std::wstring text = MessageBoxText(box);
                std::lock_guard lock(mutex_);
                texts_.push_back(std::move(text));
            }
            // Posted, not sent, so this thread never waits on the box's thread; button_ is atomic
            // and may be changed while the thread runs.
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_.load(), BN_CLICKED), 0);
        }
        Sleep(10); // polling another thread's windows: nothing to wait on
    }
}

namespace {

// The chain of parents of a child window, from the window itself up to its
// top-level window.
std::vector<HWND> ParentChain(HWND window)
{
    std::vector<HWND> chain;
    // The chain stops at the first window without WS_CHILD, so it ends at the top-level window and
    // never follows an owner.
    for (HWND w = window; w; w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
        chain.push_back(w);
    return chain;
}

// Text, class and screen position, for fault messages.
std::string Describe(HWND window)
{
    wchar_t cls[64]{};
    GetClassNameW(window, cls, 64);
    RECT r{};
    GetWindowRect(window, &r);
    std::ostringstream text;
    text << '"' << WideToUtf8(WindowText(window)) << "\" (" << WideToUtf8(cls) << " at " << r.left << ","
         << r.top << ")";
    return text.str();
}

} // namespace

// For each consecutive pair of the walk it finds the nearest window both parent chains share and
// compares the two children of it that hold each step. A step must go right along a row or down
// otherwise; each step that goes back adds a line to the result, and an empty string means none
// did.
std::string ScreenOrderFaults(const std::vector<HWND>& walk, const std::vector<HWND>& givenOrder)
{
    std::string faults;
    for (size_t i = 1; i < walk.size(); ++i) {
        const std::vector<HWND> a = ParentChain(walk[i - 1]), b = ParentChain(walk[i]);
        // The nearest common parent, and its children that hold the two.
        HWND holderA = nullptr, holderB = nullptr, parent = nullptr;
        // Chains run from the window upward, so the first shared entry is the nearest common
        // parent.
        for (size_t ia = 0; ia < a.size() && !parent; ++ia) {
            auto it = std::find(b.begin(), b.end(), a[ia]);
            if (it != b.end()) {
                parent = a[ia];
                // When one step is itself the common parent, that window stands as its own holder.
                holderA = ia > 0 ? a[ia - 1] : a[ia];
                holderB = it != b.begin() ? *(it - 1) : *it;
            }
        }
        // Pairs without a shared parent, or under a parent the caller listed in givenOrder, are
        // not judged.
        if (!parent || std::find(givenOrder.begin(), givenOrder.end(), parent) != givenOrder.end())
            continue;
        RECT ra{}, rb{};
        GetWindowRect(holderA, &ra);
        GetWindowRect(holderB, &rb);
        // One row when the vertical ranges overlap: tops 10 and 20 with bottoms 30 and 40 overlap,
        // so the second must start further right; otherwise it must start lower.
        const bool oneRow = ra.top < rb.bottom && rb.top < ra.bottom;
        const bool onward = oneRow ? rb.left > ra.left : rb.top > ra.top;
        if (!onward) {
            std::ostringstream fault;
            fault << "step " << i << ": " << Describe(walk[i - 1]) << " -> " << Describe(walk[i])
                  << " goes back on the screen\n";
            faults += fault.str();
        }
    }
    return faults;
}

} // namespace test

namespace test {

bool PutOnClipboard(UINT format, const std::string& bytes)
{
    // Another program may hold the clipboard open, so opening is retried for up to 3 s with
    // messages dispatched.
    if (!PumpUntil([] { return OpenClipboard(nullptr) != FALSE; }, 3000))
        return false;
    EmptyClipboard();
    // The memory is moveable, as clipboard data must be; on success the system owns it, so it is
    // freed only when it was not placed.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    bool put = false;
    if (void* target = memory ? GlobalLock(memory) : nullptr) {
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(target));
        GlobalUnlock(memory);
        put = SetClipboardData(format, memory) != nullptr;
    }
    if (!put && memory)
        GlobalFree(memory);
    CloseClipboard();
    return put;
}

void PressKeyWith(WORD modifier, WORD vk)
{
    // Modifier down, key down, key up, modifier up, in one SendInput so nothing comes between
    // them.
    const WORD order[4] = {modifier, vk, vk, modifier};
    INPUT keys[4] = {};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = order[i];
        keys[i].ki.wScan = static_cast<WORD>(MapVirtualKeyW(order[i], MAPVK_VK_TO_VSC));
        keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, keys, sizeof(INPUT));
}

} // namespace test

namespace test {

void RightClickAt(HWND window)
{
    MouseTo(window);
    POINT at{};
    GetCursorPos(&at);
    SendMouse(at, MOUSEEVENTF_RIGHTDOWN);
    SendMouse(at, MOUSEEVENTF_RIGHTUP);
}

void MoveMouseToGreyed(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    // The pointer is aimed at the control's centre but must end up over the parent, since
    // WindowFromPoint skips disabled child windows.
    MouseTo(GetParent(control), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

} // namespace test

namespace test {

namespace {

// A name for the event through which a test talks to a fixture program of its
// own: unique in the session, so that workers running side by side never meet.
std::wstring FixtureEventName(const wchar_t* kind)
{
    // The counter is shared by every kind and raised atomically, so two fixtures of one process
    // never share a name.
    static LONG counter = 0;
    return std::wstring(L"Test") + kind + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&counter));
}

} // namespace

HeldFile::HeldFile(const std::wstring& path, const std::wstring& share)
{
    const std::wstring event = FixtureEventName(L"HeldFile");
    // Both events are manual-reset and created before the child starts, so the helper program can
    // open them by name.
    release_ = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, (event + L"-held").c_str());
    child_ = Child::Start(Quote(BinPath(L"file_holder.exe")) + L" " + Quote(path) + L" " + event +
                          (share.empty() ? L"" : L" " + share));
    // held_ is true only when the program started and the "-held" event was signalled within 10 s.
    held_ = child_.Started() && WaitForSingleObject(held, 10000) == WAIT_OBJECT_0;
    CloseHandle(held);
}

HeldFile::~HeldFile()
{
    Release();
    CloseHandle(release_);
}

// Signalling a manual-reset event again changes nothing, so the destructor's second Release only
// waits on an ended process.
void HeldFile::Release()
{
    SetEvent(release_);
    if (child_.Started())
        child_.WaitExit(10000);
}

ForeignRewriter::ForeignRewriter(const std::wstring& path, const std::wstring& mode)
{
    const std::wstring event = FixtureEventName(L"ForeignRewriter");
    stop_ = CreateEventW(nullptr, TRUE, FALSE, event.c_str());
    HANDLE running = CreateEventW(nullptr, TRUE, FALSE, (event + L"-running").c_str());
    std::wstring work = work_.Path();
    work.pop_back();   // the trailing backslash would escape the closing quote
    child_ = Child::Start(Quote(BinPath(L"foreign_rewriter.exe")) + L" " + Quote(path) + L" " + Quote(work) + L" " +
                          event + L" " + mode);
    // running_ is true only when the program started and signalled "-running" within 10 s.
    running_ = child_.Started() && WaitForSingleObject(running, 10000) == WAIT_OBJECT_0;
    CloseHandle(running);
}

ForeignRewriter::~ForeignRewriter()
{
    Stop();
    CloseHandle(stop_);
}

// true when no child was started or it ended within 10 s.
bool ForeignRewriter::Stop()
{
    SetEvent(stop_);
    return !child_.Started() || child_.WaitExit(10000) != STILL_ACTIVE;
}

// A missing or empty count file reads as 0.
unsigned ForeignRewriter::Done() const
{
    return static_cast<unsigned>(std::strtoul(ReadBytes(work_ / L"done.txt").c_str(), nullptr, 10));
}

unsigned ForeignRewriter::Failed() const
{
    return static_cast<unsigned>(std::strtoul(ReadBytes(work_ / L"failed.txt").c_str(), nullptr, 10));
}

} // namespace test

#include <commctrl.h>

namespace test {

namespace {

BOOL CALLBACK FindShownTip(HWND hwnd, LPARAM found)
{
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (std::wstring(cls) == L"tooltips_class32" && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND ShownTip()
{
    HWND found = nullptr;
    // Only windows of this thread are searched, so only tooltips its own controls made; the first
    // visible one is returned.
    EnumThreadWindows(GetCurrentThreadId(), FindShownTip, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring ShownTipText()
{
    HWND tip = ShownTip();
    if (!tip)
        return L"";
    wchar_t text[1024] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.lpszText = text;
    // The tooltip copies its current tool's text into the 1024-character buffer; no tip shown
    // gives an empty string.
    SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

} // namespace test

namespace test {

namespace {

#pragma pack(push, 1)
// Packed so the entry is the file's 16 bytes, which the 6 + 16 offsets depend on.
struct IconDirEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes, offset;
};
#pragma pack(pop)

// Reserved 0, type 1 for an icon, then the number of directory entries.
std::string IconHeader(WORD count)
{
    const WORD header[3] = {0, 1, count};
    return std::string(reinterpret_cast<const char*>(header), sizeof header);
}

// Every entry claims 32 by 32, one plane and 32 bits whatever follows, so the malformed files vary
// only size, offset and count.
std::string IconEntry(DWORD bytes, DWORD offset)
{
    const IconDirEntry entry{32, 32, 0, 0, 1, 32, bytes, offset};
    return std::string(reinterpret_cast<const char*>(&entry), sizeof entry);
}

// A 32-bit bottom-up bitmap: 1024 BGRA pixels with alpha FF, then an all-zero mask of 32 rows of 4
// bytes; 40 + 4096 + 128 = 4264 bytes in all.
std::string IconImage(BYTE red, BYTE green, BYTE blue)
{
    const int size = 32;
    std::string pixels;
    const char bgra[4] = {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red), '\xFF'};
    for (int i = 0; i < size * size; ++i)
        pixels.append(bgra, 4);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = size;
    // The height counts the colour rows and the mask rows together.
    info.biHeight = size * 2;
    info.biPlanes = 1;
    info.biBitCount = 32;
    return std::string(reinterpret_cast<const char*>(&info), sizeof info) + pixels +
           std::string(static_cast<size_t>(4 * size), '\0');
}

} // namespace

std::string OneColourIconFile(BYTE red, BYTE green, BYTE blue)
{
    const std::string image = IconImage(red, green, blue);
    // The image starts right after the 6-byte header and one 16-byte entry.
    return IconHeader(1) + IconEntry(static_cast<DWORD>(image.size()), 6 + 16) + image;
}

std::vector<MalformedIcon> MalformedIconFiles()
{
    const std::string image = IconImage(0x40, 0x80, 0xC0);
    const auto size = static_cast<DWORD>(image.size());
    // The truncated directory claims three entries but holds 10 bytes of one; the others point
    // beyond the file, claim 100 times the image, or give a count of 0 or 0xFFFF.
    std::vector<MalformedIcon> files = {
        {L"six-bytes.ico", std::string("\x00\x00\x01\x00\xFF\xFF", 6)},
        {L"truncated-directory.ico", IconHeader(3) + IconEntry(size, 6 + 48).substr(0, 10)},
        {L"offset-beyond.ico", IconHeader(1) + IconEntry(size, 100000) + image},
        {L"size-beyond.ico", IconHeader(1) + IconEntry(size * 100, 6 + 16) + image},
        {L"zero-count.ico", IconHeader(0) + image},
        {L"huge-count.ico", IconHeader(0xFFFF) + IconEntry(size, 6 + 16) + image},
        {L"empty.ico", std::string()},
    };
    for (MalformedIcon& lying : LyingHeaderIconFiles())
        files.push_back(std::move(lying));
    return files;
}

std::vector<COLORREF> PicturePixels(const std::function<void(HDC)>& draw, COLORREF background)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    const RECT all{0, 0, 32, 32};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The drawing sees a 32 by 32 picture already filled with background, so anything left undrawn
    // shows that colour.
    draw(dc);
    std::vector<COLORREF> pixels;
    // Read row by row, so pixel (x, y) sits at index y * 32 + x.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The sum of per-channel differences over the shorter list: (255,0,0) against (250,10,0) adds 5 +
// 10 + 0 = 15. At most 765 per pixel, 783360 for 1024 pixels.
long PictureDistance(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    long sum = 0;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        sum += std::abs(GetRValue(a[k]) - GetRValue(b[k])) + std::abs(GetGValue(a[k]) - GetGValue(b[k])) +
               std::abs(GetBValue(a[k]) - GetBValue(b[k]));
    return sum;
}

// Drawn with its mask, so transparent parts show background; two backgrounds reveal transparency.
std::vector<COLORREF> IconPixels(HICON icon, COLORREF background)
{
    return PicturePixels([&](HDC dc) { DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL); }, background);
}

} // namespace test

namespace test {

// Makes a copy whose path has exactly length characters, adding folders of 60 'd's until the rest
// fits a name of at least 8 characters; the file name of 'f's fills the remainder. The path is
// returned without the long-path prefix, and empty on any failure. With folder C:\T, ext .ico and
// 100 one folder is added (65 characters) and the name gets 30 'f's.
std::wstring CopyToLongPath(const std::wstring& source, const std::wstring& folder, size_t length)
{
    const std::wstring prefix = L"\\\\?\\";
    // source must contain a dot: without one the substr position is npos and std::out_of_range is
    // thrown.
    std::wstring ext = source.substr(source.rfind(L'.'));
    std::wstring dir = folder;
    if (!dir.empty() && dir.back() == L'\\')
        dir.pop_back();
    // Folders of up to 60 characters while the rest is long, then the name.
    while (length > dir.size() + 1 + 60 + 1 + 8 + ext.size()) {
        dir += L"\\" + std::wstring(60, L'd');
        if (!CreateDirectoryW((prefix + dir).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return L"";
    }
    // Leaves room for a separator and a name of at least one character.
    if (length < dir.size() + 2 + ext.size())
        return L"";
    const std::wstring path = dir + L"\\" + std::wstring(length - dir.size() - 1 - ext.size(), L'f') + ext;
    if (!CopyFileW(source.c_str(), (prefix + path).c_str(), FALSE))
        return L"";
    return path;
}

} // namespace test

namespace test {

bool PumpPending(DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // Dispatches only what is queued, never waiting for more: true once the queue is empty,
        // false if the deadline passes first.
        if (GetTickCount64() >= deadline)
            return false;
    }
    return true;
}

namespace {

BOOL CALLBACK CancelDialogWindow(HWND window, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(window, cls, 16);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(window)) {
        // Both a Cancel click and a close request go to every visible dialog of the thread;
        // returning TRUE goes on to the rest.
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

void CancelDialogsOfThread(DWORD threadId)
{
    EnumThreadWindows(threadId, CancelDialogWindow, 0);
}

} // namespace

bool CloseAfterAnswer(HWND dialog, DWORD timeoutMs)
{
    auto gone = [&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); };
    for (const ULONGLONG end = GetTickCount64() + timeoutMs; GetTickCount64() < end;) {
        if (gone())
            return true;
        Sleep(20);   // watching another thread's window: nothing to wait on
    }
    // A last look after the deadline.
    if (gone())
        return true;
    // The answer did not close the dialog: its thread's dialogs are cancelled every 50 ms for up
    // to about 5 s so the test can go on, but false is returned anyway.
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    for (int attempt = 0; attempt < 100 && !gone(); ++attempt) {
        CancelDialogsOfThread(thread);
        Sleep(50);
    }
    return false;
}

// EndMenu ends any menu loop first, then the thread's dialogs are cancelled.
void CancelModalWindowsOfThisThread()
{
    EndMenu();
    CancelDialogsOfThread(GetCurrentThreadId());
}

bool AnswerFileDialogWith(HWND dialog, const std::wstring& name, DWORD closeTimeoutMs)
{
    if (name.empty()) {
        // An empty name means cancel; both answers are posted so this thread is not held by the
        // dialog's handling.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else {
        // The name field: a combo box in the newer dialogs, an edit in the older.
        HWND field = GetDlgItem(dialog, 0x47C);
        if (!field)
            field = GetDlgItem(dialog, 0x480);
        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }
    return CloseAfterAnswer(dialog, closeTimeoutMs);
}

} // namespace test

namespace test {

namespace {

bool markerTicked = false;

void CALLBACK MarkerTick(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer kills itself on its first tick, so it fires once.
    KillTimer(nullptr, id);
    markerTicked = true;
}

} // namespace

// Pumps until a timer of ms, set now, has ticked: false if SetTimer failed or no tick came within
// timeoutMs. The flag is reset here and shared by every call.
bool PumpPastTimers(UINT ms, DWORD timeoutMs)
{
    markerTicked = false;
    UINT_PTR marker = SetTimer(nullptr, 0, ms, MarkerTick);
    if (!marker)
        return false;
    bool ticked = PumpUntil([] { return markerTicked; }, timeoutMs);
    // Killing an already killed timer does no harm; this covers the timeout path.
    KillTimer(nullptr, marker);
    return ticked;
}

} // namespace test

#include <tlhelp32.h>

namespace test {

namespace {

// The processes that this process started from that program, in `keep` or not.
std::vector<DWORD> ChildrenOf(const std::wstring& exeName, const std::vector<DWORD>& keep)
{
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "no process snapshot";
        return found;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // A child is a process whose recorded parent is this process, with the exe name compared
        // ignoring case; ids in keep are left out. A failed snapshot records a test failure and
        // gives an empty list.
        if (entry.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiW(entry.szExeFile, exeName.c_str()) == 0 &&
            std::find(keep.begin(), keep.end(), entry.th32ProcessID) == keep.end())
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

} // namespace

// true once no such child is left.
bool WaitChildrenEnded(const std::wstring& exeName, DWORD timeoutMs, const std::vector<DWORD>& keep)
{
    return PumpUntil([&] { return ChildrenOf(exeName, keep).empty(); }, timeoutMs);
}

std::vector<DWORD> RunningChildren(const std::wstring& exeName) { return ChildrenOf(exeName, {}); }

} // namespace test

namespace test {

namespace {

// A thread's keyboard hook runs on that thread, and Hook is static, so it finds the counter here;
// each thread may hold one.
thread_local KeyReleases* countingReleases = nullptr;

} // namespace

// A thread-specific hook on this thread, so it needs no module handle.
KeyReleases::KeyReleases(WORD vk) : vk_(vk), hook_(SetWindowsHookExW(WH_KEYBOARD, Hook, nullptr, GetCurrentThreadId()))
{
    EXPECT_NE(hook_, nullptr) << "no keyboard hook for this thread";
    // A second counter would take over this pointer from the first.
    EXPECT_EQ(countingReleases, nullptr) << "a second key counter on one thread";
    countingReleases = this;
}

KeyReleases::~KeyReleases()
{
    if (hook_)
        UnhookWindowsHookEx(hook_);
    countingReleases = nullptr;
}

LRESULT CALLBACK KeyReleases::Hook(int code, WPARAM key, LPARAM info)
{
    // HC_ACTION: the message leaves the queue (a peek that leaves it there
    // says HC_NOREMOVE); bit 31 of the key data marks a release.
    if (code == HC_ACTION && countingReleases && key == countingReleases->vk_ && (info & 0x80000000))
        ++countingReleases->count_;
    // The message is always passed on, so the hook never alters what the program sees.
    return CallNextHookEx(nullptr, code, key, info);
}

// Pressing Tab from the focused control, it lists each control that takes the focus, ending when
// the focus comes back to the first, which is not listed twice. It stops with a failure when a
// press leaves the focus in place or no release arrives within 10 s.
std::vector<HWND> TabWalk(size_t maxSteps)
{
    std::vector<HWND> walk;
    HWND first = GetFocus();
    EXPECT_NE(first, nullptr) << "nothing has the focus where the Tab walk starts";
    if (!first)
        return walk;
    walk.push_back(first);
    // The keyboard reaches the foreground window: the walk's form must be
    // it (a form just shown may still be on its way there on a busy machine).
    const HWND form = GetAncestor(first, GA_ROOT);
    // Bringing the form forward may move the focus, so it is put back on the first control
    // afterwards.
    if (GetForegroundWindow() != form) {
        SetForegroundWindow(form);
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form; }, 10000))
            << "the form of the Tab walk did not come to the front";
        SetFocus(first);
    }
    KeyReleases tabs(VK_TAB);
    for (size_t i = 0; i < maxSteps; ++i) {
        HWND from = GetFocus();
        // The release count before the press; the wait below ends only when it has grown.
        const int arrived = tabs.Count();
        PressKey(VK_TAB);
        // The press is handled before its release leaves the queue: once the
        // release is here, the focus can be judged, also when it stayed.
        if (!PumpUntil([&] { return tabs.Count() > arrived; }, 10000)) {
            ADD_FAILURE() << "the Tab key's release did not reach the walk's thread within 10 s";
            break;
        }
        HWND now = GetFocus();
        // Returning to the first control ends the walk with success.
        if (now == first)
            return walk;
        if (now == from) {
            ADD_FAILURE() << "Tab left the focus on " << WideToUtf8(WindowText(from));
            break;
        }
        walk.push_back(now);
    }
    // Only a walk that used every press without returning is longer than maxSteps: with maxSteps 3
    // it holds 4 controls.
    if (walk.size() > maxSteps)
        ADD_FAILURE() << "Tab did not come back to the first control within " << maxSteps << " presses";
    return walk;
}

} // namespace test
