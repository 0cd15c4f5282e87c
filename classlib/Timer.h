// A timer on the user-interface thread (the system's SetTimer). It runs while
// Enabled and Interval > 0; setting Interval or Enabled starts it afresh, so
// the next OnTimer comes one whole interval later. OnTimer runs from the
// message loop; an exception it throws goes to the application's handler.
#pragma once

#include <windows.h>

#include <functional>

namespace classlib {

class Timer {
public:
    Timer() = default;
    explicit Timer(UINT interval, bool enabled = false);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    UINT Interval() const { return interval_; }
    void SetInterval(UINT ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The id of the running system timer (0 while stopped).
    UINT_PTR Id() const { return id_; }

    std::function<void()> OnTimer;

    // Raises OnTimer for the running timer with this id; used by the
    // timers' window.
    static void Fire(UINT_PTR id);

private:
    void Restart();
    void Stop();
    UINT interval_ = 1000;
    bool enabled_ = false;
    UINT_PTR id_ = 0;
};

} // namespace classlib
