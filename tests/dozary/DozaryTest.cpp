#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct PowerCommand {
    LPARAM state;
    ULONGLONG at;
};

std::vector<PowerCommand> g_received;

LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_MONITORPOWER) {
        g_received.push_back({lp, GetTickCount64()});
        return 0; // the display stays as it is while the tests run
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// A top-level window of the test: broadcasts reach it as they reach any other.
class Recorder {
public:
    Recorder()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DozaryTestRecorder";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"recorder", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                wc.hInstance, nullptr);
        g_received.clear();
    }
    ~Recorder() { DestroyWindow(hwnd_); }
private:
    HWND hwnd_;
};

// Every case runs at once: each costs the program's fixed pause of three seconds.
TEST(Dozary, ActsOnlyOnExactArgumentsAfterThePause)
{
    Recorder recorder;
    const std::vector<std::wstring> argumentSets = {
        L"/off /on",  // a second argument changes nothing: still "off"
        L"/on",
        L"/OFF",      // letter case is significant
        L"",          // no argument
        L"/standby",  // unknown
        L"/scr",      // goes to the desktop window, not to ours
    };
    const ULONGLONG started = GetTickCount64();
    std::vector<test::Child> children;
    for (const auto& args : argumentSets) {
        children.push_back(test::Child::Start(test::Quote(test::BinPath(L"dozary.exe")) + L" " + args));
        ASSERT_TRUE(children.back().Started());
    }
    auto allEnded = [&] {
        return std::none_of(children.begin(), children.end(), [](const test::Child& c) { return c.Running(); });
    };
    ASSERT_TRUE(test::PumpUntil(allEnded, 20000)) << "dozary.exe did not end within 20 s";
    test::PumpFor(50);

    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(children[i].WaitExit(0), 0u) << "exit code for \"" << test::WideToUtf8(argumentSets[i]) << "\"";
        FILETIME created, ended, kernel, user;
        ASSERT_TRUE(GetProcessTimes(children[i].Handle(), &created, &ended, &kernel, &user));
        auto ticks = [](FILETIME ft) { return (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; };
        EXPECT_GE((ticks(ended) - ticks(created)) / 10000, 2990u)
            << "\"" << test::WideToUtf8(argumentSets[i]) << "\" ended before the pause was over";
    }

    ASSERT_EQ(g_received.size(), 2u) << "exactly one power command each from \"/off /on\" and \"/on\"";
    std::vector<LPARAM> states = {g_received[0].state, g_received[1].state};
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (std::vector<LPARAM>{-1, 2}));
    for (const auto& r : g_received)
        EXPECT_GE(r.at - started, 2990u) << "a power command arrived before the pause was over";
}

} // namespace
