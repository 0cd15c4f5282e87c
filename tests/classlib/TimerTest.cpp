// Timers: real SetTimer intervals, stopping, restarting, exceptions.
#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Timer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace classlib;

namespace {

TEST(Timer, FiresAtItsIntervalAndStopsWhenDisabled)
{
    Timer timer;
    std::vector<ULONGLONG> ticks;
    timer.OnTimer = [&] { ticks.push_back(GetTickCount64()); };
    timer.SetInterval(100);
    EXPECT_EQ(timer.Id(), 0u) << "a disabled timer must not run";
    ULONGLONG start = GetTickCount64();
    timer.SetEnabled(true);
    ASSERT_TRUE(test::PumpUntil([&] { return ticks.size() >= 3; }, 3000)) << "three ticks of 100 ms";
    // Windows ticks in steps of about 16 ms; leave slack both ways.
    EXPECT_GE(ticks[0] - start, 80u);
    EXPECT_LE(ticks[0] - start, 400u);
    EXPECT_GE(ticks[2] - start, 250u);
    timer.SetEnabled(false);
    size_t seen = ticks.size();
    // Past the moment the stopped timer would have ticked again.
    ASSERT_TRUE(test::PumpPastTimers(150)) << "a timer of 150 ms never ticked";
    EXPECT_EQ(ticks.size(), seen);
}

TEST(Timer, SettingTheIntervalRestartsIt)
{
    Timer timer(1000, true);
    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    UINT_PTR first = timer.Id();
    ASSERT_NE(first, 0u);
    ULONGLONG start = GetTickCount64();
    timer.SetInterval(50);
    EXPECT_NE(timer.Id(), first);
    ASSERT_TRUE(test::PumpUntil([&] { return fired > 0; }, 2000)) << "a tick after the new 50 ms interval";
    EXPECT_LT(GetTickCount64() - start, 800u);
    timer.SetInterval(0);
    EXPECT_EQ(timer.Id(), 0u);
}

TEST(Timer, ExceptionInOnTimerReachesTheHandlerAndTheTimerGoesOn)
{
    std::vector<std::wstring> errors;
    App().OnException = [&](const std::exception& e) { errors.push_back(ExceptionMessage(e)); };
    Timer timer(30, true);
    int fired = 0;
    timer.OnTimer = [&] {
        ++fired;
        throw Exception(L"tick " + std::to_wstring(fired));
    };
    bool ok = test::PumpUntil([&] { return fired >= 2; }, 2000);
    timer.SetEnabled(false);
    App().OnException = nullptr;
    ASSERT_TRUE(ok) << "two ticks of a throwing timer";
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0], L"tick 1");
}

} // namespace
