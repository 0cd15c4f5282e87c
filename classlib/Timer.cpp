#include "classlib/Timer.h"

#include "classlib/Control.h"

#include <unordered_map>

namespace classlib {

namespace {

// A message-only window that receives every timer's WM_TIMER through the
// layer's window procedure (and so behind its exception barrier). A pop-up:
// for an overlapped window the system works out size limits at its creation,
// and the first timer of a run is made just before its first start.
class TimerWindow : public Control {
public:
    TimerWindow() { CreateTopLevel(L"", WS_POPUP, 0, HWND_MESSAGE, RECT{}); }

protected:
    LRESULT WndProc(Message& m) override
    {
        if (m.msg == WM_TIMER) {
            Timer::Fire(m.wParam);
            return 0;
        }
        return Control::WndProc(m);
    }
};

HWND TimerWindowHandle()
{
    static TimerWindow window;
    return window.Handle();
}

std::unordered_map<UINT_PTR, Timer*>& RunningTimers()
{
    static auto* timers = new std::unordered_map<UINT_PTR, Timer*>;   // outlives every Timer
    return *timers;
}

// Ids are never reused, so a WM_TIMER left in the queue by a stopped timer
// finds nobody.
UINT_PTR NextTimerId()
{
    static UINT_PTR next = 1;
    return next++;
}

} // namespace

Timer::Timer(UINT interval, bool enabled) : interval_(interval), enabled_(enabled) { Restart(); }

Timer::~Timer() { Stop(); }

void Timer::SetInterval(UINT ms)
{
    interval_ = ms;
    Restart();
}

void Timer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Restart();
}

void Timer::Stop()
{
    if (id_ == 0)
        return;
    KillTimer(TimerWindowHandle(), id_);
    RunningTimers().erase(id_);
    id_ = 0;
}

void Timer::Restart()
{
    Stop();
    if (!enabled_ || interval_ == 0)
        return;
    UINT_PTR id = NextTimerId();
    if (SetTimer(TimerWindowHandle(), id, interval_, nullptr)) {
        id_ = id;
        RunningTimers()[id] = this;
    }
}

void Timer::Fire(UINT_PTR id)
{
    auto it = RunningTimers().find(id);
    if (it != RunningTimers().end() && it->second->OnTimer)
        it->second->OnTimer();
}

} // namespace classlib
