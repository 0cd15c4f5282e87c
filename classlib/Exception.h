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

// A file that was read whole, but whose content is not what it should be (an
// XML file that does not parse). Unlike a file that could not be read, which
// may be whole and only out of reach for a moment, such a file can be set
// aside and started afresh.
class EFileFormatError : public EFileError {
public:
    using EFileError::EFileError;
};

// A system resource (a window, a handle) that cannot be had.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

// The silent end of a command: the user declined a step (a cancelled save
// dialog, say) and everything that called that step ends with it. The
// application's exception handling lets it pass without a box.
class EAbort : public Exception {
public:
    EAbort() : Exception(L"Operation aborted") {}
};

// The message of any exception: ours as they are, others in a general form.
std::wstring ExceptionMessage(const std::exception& e);

} // namespace classlib
