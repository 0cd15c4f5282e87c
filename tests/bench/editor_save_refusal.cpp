// How long the editor's Save takes to show its error box when the write
// cannot succeed, and to write the file when another program lets go of it:
//   bench_editor_save_refusal.exe [FOLDER-ON-A-FULL-DRIVE]
// Each case starts kovrin.exe (beside this program) with "/e" on an empty
// batch file, presses Ctrl+S in its window and prints the time from the key
// until the error box ("エラー") appears, or until the file holds the saved
// document:
// - the file's folder removed after the open;
// - a full drive (only when a folder on one is given: make a small file
//   system, fill it and map it to a drive letter of the prefix; an empty
//   file can still be made there), with the file there and with the file
//   removed after the open;
// - the file held by another program without sharing, let go after 1 s.
#include "BenchClock.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace {

std::wstring BesideThisProgram(const wchar_t* name)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

bool MakeEmptyFile(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

struct Found {
    DWORD pid;
    const wchar_t* className;
    const wchar_t* caption;   // a prefix of the caption
    HWND window;
};

BOOL CALLBACK FindOf(HWND hwnd, LPARAM param)
{
    auto* f = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[64] = {}, text[256] = {};
    GetClassNameW(hwnd, cls, 64);
    GetWindowTextW(hwnd, text, 256);
    if (pid == f->pid && IsWindowVisible(hwnd) && (!f->className || std::wstring(cls) == f->className) &&
        std::wstring(text).rfind(f->caption, 0) == 0) {
        f->window = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Looks for the window every millisecond, at most `timeoutMs`.
HWND WaitWindow(DWORD pid, const wchar_t* className, const wchar_t* caption, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        Found f{pid, className, caption, nullptr};
        EnumWindows(FindOf, reinterpret_cast<LPARAM>(&f));
        if (f.window)
            return f.window;
        Sleep(1);
    } while (GetTickCount64() < deadline);
    return nullptr;
}

void Key(WORD vk, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

bool HoldsTheSavedDocument(const std::wstring& path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    wchar_t start[6] = {};
    DWORD got = 0;
    ReadFile(h, start, sizeof start, &got, nullptr);
    CloseHandle(h);
    return got == sizeof start && std::wstring(start + 1, 5) == L"[RUN]";
}

// The editor on `file`; `before` runs once its window is there, just before
// Ctrl+S. Prints the time until the error box, or until the file is written.
void TimeSave(const char* name, const std::wstring& file, const std::function<void()>& before = {})
{
    std::wstring command = L"\"" + BesideThisProgram(L"kovrin.exe") + L"\" /e \"" + file + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("%-34s kovrin.exe did not start\n", name);
        return;
    }
    HWND editor = WaitWindow(pi.dwProcessId, nullptr, L"Kovrin - ", 20000);
    WaitForInputIdle(pi.hProcess, 10000);
    if (!editor) {
        std::printf("%-34s the editor's window did not show within 20 s\n", name);
    } else {
        if (before)
            before();
        SetForegroundWindow(editor);
        const double start = NowMs();
        Key(VK_CONTROL, false);
        Key('S', false);
        Key('S', true);
        Key(VK_CONTROL, true);
        HWND box = nullptr;
        bool written = false;
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (!box && !written && GetTickCount64() < deadline) {
            Found f{pi.dwProcessId, L"#32770", L"エラー", nullptr};
            EnumWindows(FindOf, reinterpret_cast<LPARAM>(&f));
            box = f.window;
            written = !box && HoldsTheSavedDocument(file);
            if (!box && !written)
                Sleep(1);
        }
        const double ms = NowMs() - start;
        std::printf("%-34s %-14s after %8.1f ms\n", name, box ? "error box" : written ? "written" : "nothing (10 s)",
                    ms);
        if (box)
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        // The failed save leaves the document modified: its close asks.
        PostMessageW(editor, WM_CLOSE, 0, 0);
        if (HWND ask = WaitWindow(pi.dwProcessId, L"#32770", L"確認", 3000))
            PostMessageW(ask, WM_COMMAND, IDNO, 0);
    }
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"bench_editor_save." + std::to_wstring(GetCurrentProcessId());
    const std::wstring gone = folder + L"\\gone";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW(gone.c_str(), nullptr);

    MakeEmptyFile(gone + L"\\a.kovrin");
    TimeSave("folder removed after the open", gone + L"\\a.kovrin", [&] {
        DeleteFileW((gone + L"\\a.kovrin").c_str());
        RemoveDirectoryW(gone.c_str());
    });

    if (argc > 1) {
        std::wstring full = argv[1];
        if (full.back() != L'\\')
            full += L'\\';
        const std::wstring file = full + L"a.kovrin";
        if (MakeEmptyFile(file)) {
            TimeSave("full drive, the file there", file);
            TimeSave("full drive, the file removed", file, [&] { DeleteFileW(file.c_str()); });
        } else {
            std::printf("no empty file could be made on %ls\n", full.c_str());
        }
        DeleteFileW(file.c_str());
    }

    const std::wstring held = folder + L"\\held.kovrin";
    MakeEmptyFile(held);
    HANDLE holder = INVALID_HANDLE_VALUE;
    std::thread other;
    TimeSave("held 1 s", held, [&] {
        holder = CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        other = std::thread([holder] {
            Sleep(1000);   // the other program's own pace
            CloseHandle(holder);
        });
    });
    if (other.joinable())
        other.join();
    DeleteFileW(held.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
