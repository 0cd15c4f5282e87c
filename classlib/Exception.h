// The class library's exceptions. Routines raise them where the programs'
// behaviour says "raise"; the one window procedure and every other system
// callback catch them and hand them to the application's exception handler.
#pragma once

#include <exception>
#include <string>

namespace classlib {

// The general exception class: a message for the user, nothing more.
class Exception : public std::exception {
public:
    explicit Exception(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& Message() const { return message_; }
    // Narrow form for diagnostics (test output); the programs show Message().
    const char* what() const noexcept override { return "classlib::Exception"; }
private:
    std::wstring message_;
};

// A file that cannot be opened, read, created or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// A system resource (a window, a handle) that cannot be had.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// The message of any exception: ours as they are, others in a general form.
std::wstring ExceptionMessage(const std::exception& e);

} // namespace classlib
