// Timers: real SetTimer intervals, stopping, restarting, exceptions.
#include "classlib/Application.h"
#include "classlib/Exception.h"
#include "classlib/Timer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace classlib;

namespace {

// A timer of the system's own, set when made, that notes its first tick. The
// system hands out the ticks of due timers in the order they fall due, so a
// tick that comes before this one's fell due before this one's interval had
// passed, however late this thread got to either: a bound on the time to a
// tick that a pause of the scheduler cannot break.
class ReferenceTimer {
public:
    explicit ReferenceTimer(UINT ms) : id_(SetTimer(nullptr, 0, ms, Tick))
    {
        ticked = false;
        EXPECT_NE(id_, 0u) << "no reference timer";
    }
    ~ReferenceTimer() { KillTimer(nullptr, id_); }
    ReferenceTimer(const ReferenceTimer&) = delete;
    ReferenceTimer& operator=(const ReferenceTimer&) = delete;
    bool Ticked() const { return ticked; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { ticked = true; }
    static inline bool ticked = false;
    UINT_PTR id_;
};

TEST(Timer, FiresAtItsIntervalAndStopsWhenDisabled)
{
    Timer timer;
    std::vector<ULONGLONG> ticks;
    bool firstTickLate = false;
    std::optional<ReferenceTimer> fourIntervals;
    timer.OnTimer = [&] {
        ticks.push_back(GetTickCount64());
        if (ticks.size() == 1)
            firstTickLate = fourIntervals->Ticked();
    };
    timer.SetInterval(100);
    EXPECT_EQ(timer.Id(), 0u) << "a disabled timer must not run";
    ULONGLONG start = GetTickCount64();
    timer.SetEnabled(true);
    fourIntervals.emplace(400);
    ASSERT_TRUE(test::PumpUntil([&] { return ticks.size() >= 3; }, 3000)) << "three ticks of 100 ms";
    // Windows ticks in steps of about 16 ms; leave slack.
    EXPECT_GE(ticks[0] - start, 80u);
    EXPECT_FALSE(firstTickLate) << "the first tick of 100 ms came after a timer of 400 ms set after it";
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
    bool firstTickLate = false;
    std::optional<ReferenceTimer> reference;
    timer.OnTimer = [&] {
        if (++fired == 1)
            firstTickLate = reference->Ticked();
    };
    UINT_PTR first = timer.Id();
    ASSERT_NE(first, 0u);
    timer.SetInterval(50);
    reference.emplace(800);
    EXPECT_NE(timer.Id(), first);
    ASSERT_TRUE(test::PumpUntil([&] { return fired > 0; }, 2000)) << "a tick after the new 50 ms interval";
    EXPECT_FALSE(firstTickLate) << "the first tick of 50 ms came after a timer of 800 ms set after it";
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
