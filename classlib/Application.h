// The application object: one per process, reached through App().
// It owns the message loop and is the place where every exception that a
// handler lets escape ends up (OnException, else a default error box).
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace classlib {

class Application {
public:
    // Pumps every pending message of this thread, then returns. Handlers may
    // call it (nested) while they wait for something.
    void ProcessMessages();

    // Hands an exception that escaped a handler or callback to OnException,
    // or shows the default error box when no handler is set. Never throws.
    void HandleException(std::exception_ptr error) noexcept;

    std::function<void(const std::exception&)> OnException;
};

Application& App();

} // namespace classlib
