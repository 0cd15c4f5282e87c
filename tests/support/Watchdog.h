// A case that runs too long names itself: the watchdog notices a test case
// that has run past its limit, prints the case, what the test was waiting for
// and the windows on the screen, ends the processes the test started and then
// its own process with a failure. Without it a hang shows only as a ctest
// timeout with nothing said about where it stuck.
#pragma once

#include <source_location>
#include <string>

namespace test {

// Seconds one case may run before the watchdog ends the process; the
// environment variable TEST_CASE_LIMIT overrides the default of 90.
unsigned CaseLimitSeconds();

// Starts watching the cases of this process (once, from main).
void InstallWatchdog();

// While it lives, tells the watchdog what the calling thread waits for, and
// where in the test that wait was asked for.
class WaitNote {
public:
    explicit WaitNote(std::string what, std::source_location where = std::source_location::current());
    ~WaitNote();
    WaitNote(const WaitNote&) = delete;
    WaitNote& operator=(const WaitNote&) = delete;
private:
    unsigned long long id_;
};

// Processes the tests started, ended with the test process when the watchdog fires.
void RememberChild(void* process);
void ForgetChild(void* process);

} // namespace test
