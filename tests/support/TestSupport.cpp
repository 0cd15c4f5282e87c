#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace test {

std::wstring BinDir()
{
    wchar_t path[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L"\\/") + 1);
}

std::wstring BinPath(const std::wstring& fileName) { return BinDir() + fileName; }

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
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

void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

TempDir::TempDir()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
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

void RemoveTree(const std::wstring& path)
{
    std::wstring dir = path;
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

std::string ReadBytes(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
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
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

std::wstring Utf8ToWide(const std::string& s)
{
    if (s.empty())
        return {};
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

std::string Utf16LeBom(const std::wstring& text)
{
    std::string out = "\xFF\xFE";
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

Child::Child(Child&& other) noexcept : process_(other.process_), pid_(other.pid_)
{
    other.process_ = nullptr;
    other.pid_ = 0;
}

Child& Child::operator=(Child&& other) noexcept
{
    if (this != &other) {
        Kill();
        process_ = other.process_;
        pid_ = other.pid_;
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
    std::map<std::wstring, std::wstring> vars;
    wchar_t* block = GetEnvironmentStringsW();
    std::vector<std::wstring> keepOrder;
    for (wchar_t* p = block; *p; p += wcslen(p) + 1) {
        std::wstring entry = p;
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
    out += L'\0';
    return out;
}

} // namespace

Child Child::Start(const std::wstring& commandLine, const std::wstring& folder,
                   const std::map<std::wstring, std::wstring>& extraEnv)
{
    Child child;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = commandLine;
    std::wstring env = extraEnv.empty() ? std::wstring() : EnvironmentWith(extraEnv);
    if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                       env.empty() ? nullptr : env.data(), folder.empty() ? nullptr : folder.c_str(), &si,
                       &pi)) {
        CloseHandle(pi.hThread);
        child.process_ = pi.hProcess;
        child.pid_ = pi.dwProcessId;
    }
    return child;
}

DWORD Child::WaitExit(DWORD timeoutMs)
{
    if (!process_)
        return STILL_ACTIVE;
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

bool Child::Running() const
{
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

void Child::Kill()
{
    if (!process_)
        return;
    if (Running()) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
    process_ = nullptr;
    pid_ = 0;
}

DWORD RunToExit(const std::wstring& commandLine, DWORD timeoutMs,
                const std::map<std::wstring, std::wstring>& extraEnv)
{
    Child child = Child::Start(commandLine, L"", extraEnv);
    EXPECT_TRUE(child.Started()) << "could not start: " << WideToUtf8(commandLine);
    DWORD code = child.WaitExit(timeoutMs);
    EXPECT_NE(code, STILL_ACTIVE) << "did not end within " << timeoutMs << " ms: " << WideToUtf8(commandLine);
    return code;
}

std::string ProbeRun::Get(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

long long ProbeRun::Int(const std::string& key, long long fallback) const
{
    auto it = values.find(key);
    if (it == values.end() || it->second.empty())
        return fallback;
    return std::stoll(it->second, nullptr, 0);
}

std::vector<ProbeRun> ReadProbeReport(const std::wstring& reportPath)
{
    // Blocks: "[start <pid>]" ... "[/start]" and "[exit <pid>]" ... "[/exit]";
    // a block counts only once its closing line is there.
    std::vector<ProbeRun> runs;
    std::map<std::string, size_t> byPid;
    std::istringstream in(ReadBytes(reportPath));
    std::string line, kind, pid;
    std::map<std::string, std::string> block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("[start ", 0) == 0 || line.rfind("[exit ", 0) == 0) {
            kind = line.substr(1, line.find(' ') - 1);
            pid = line.substr(line.find(' ') + 1);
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

bool WaitProbeRuns(const std::wstring& reportPath, size_t count, DWORD timeoutMs)
{
    return PumpUntil([&] { return ReadProbeReport(reportPath).size() >= count; }, timeoutMs);
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t buf[4096];
    int n = GetWindowTextW(hwnd, buf, static_cast<int>(std::size(buf)));
    return std::wstring(buf, n > 0 ? n : 0);
}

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
    if (!IsWindowVisible(hwnd))
        return TRUE;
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
    q->found = hwnd;
    return FALSE;
}

HWND FindWindowNow(const std::wstring& className, const std::wstring& caption, DWORD pid)
{
    WindowQuery q{&className, &caption, pid, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

} // namespace

HWND WaitForWindow(const std::wstring& className, const std::wstring& caption, DWORD processId,
                   DWORD timeoutMs)
{
    HWND found = nullptr;
    PumpUntil([&] { return (found = FindWindowNow(className, caption, processId)) != nullptr; }, timeoutMs);
    return found;
}

BoxAnswerer::BoxAnswerer(std::wstring caption, int buttonId, DWORD onlyProcessId)
    : caption_(std::move(caption)), button_(buttonId), pid_(onlyProcessId)
{
    thread_ = std::thread([this] { Run(); });
}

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
    auto arrived = [&] {
        POINT now{};
        GetCursorPos(&now);
        // The scaling of absolute mouse input may land a pixel off.
        return std::abs(now.x - target.x) <= 2 && std::abs(now.y - target.y) <= 2 && WindowFromPoint(now) == window;
    };
    for (int attempt = 0; attempt < 10; ++attempt) {
        SendMouse(target, 0);
        if (!PumpUntil(arrived, 300))
            continue;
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
    GetCursorPos(&at);
    SendMouse(at, MOUSEEVENTF_LEFTDOWN);
    SendMouse(at, MOUSEEVENTF_LEFTUP);
}

void MoveMouseTo(HWND window) { MouseTo(window); }

void MoveMouseTo(HWND window, const RECT& area)
{
    POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    ClientToScreen(window, &centre);
    MouseTo(window, centre);
}

ProgramInFront::ProgramInFront()
{
    const std::wstring caption = L"front-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64());
    child_ = Child::Start(Quote(BinPath(L"probe.exe")) + L" /window /caption:" + caption +
                          L" /stay:120000 /report:" + Quote(temp_ / L"front.txt"));
    window_ = WaitForWindow(L"", caption, child_.Pid(), 10000);
    EXPECT_NE(window_, nullptr) << "the other program's window did not appear within 10 s";
    EXPECT_TRUE(BringToFront()) << "the other program did not come to the foreground within 5 s";
}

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
    SetForegroundWindow(window_);
    // This thread hears of losing the activation through its own messages.
    return PumpUntil([&] { return GetForegroundWindow() == window_ && GetActiveWindow() == nullptr; }, 5000);
}

void BoxAnswerer::Run()
{
    while (!stop_) {
        HWND box = FindWindowNow(L"#32770", caption_, pid_);
        if (box) {
            std::lock_guard lock(mutex_);
            std::erase_if(answered_, [](HWND h) { return !IsWindow(h); });
            if (std::find(answered_.begin(), answered_.end(), box) == answered_.end()) {
                answered_.push_back(box);
                texts_.push_back(MessageBoxText(box));
            }
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_.load(), BN_CLICKED), 0);
        }
        Sleep(10); // polling another thread's windows: nothing to wait on
    }
}

} // namespace test

namespace test {

namespace {

bool markerTicked = false;

void CALLBACK MarkerTick(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    markerTicked = true;
}

} // namespace

bool PumpPastTimers(UINT ms, DWORD timeoutMs)
{
    markerTicked = false;
    UINT_PTR marker = SetTimer(nullptr, 0, ms, MarkerTick);
    if (!marker)
        return false;
    bool ticked = PumpUntil([] { return markerTicked; }, timeoutMs);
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
        if (entry.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiW(entry.szExeFile, exeName.c_str()) == 0 &&
            std::find(keep.begin(), keep.end(), entry.th32ProcessID) == keep.end())
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

} // namespace

bool WaitChildrenEnded(const std::wstring& exeName, DWORD timeoutMs, const std::vector<DWORD>& keep)
{
    return PumpUntil([&] { return ChildrenOf(exeName, keep).empty(); }, timeoutMs);
}

std::vector<DWORD> RunningChildren(const std::wstring& exeName) { return ChildrenOf(exeName, {}); }

} // namespace test
