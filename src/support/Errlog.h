// ExceptionLog: an exception that carries another one's message and the
// places it passed on its way up, and appends them to the error log when the
// debug settings switch logging on.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The silent abort: ends an operation without a message; never logged.
class EAbort : public std::runtime_error {
public:
    explicit EAbort(const std::string& message = "Operation aborted") : std::runtime_error(message) {}
};

class ExceptionLog : public std::runtime_error {
public:
    // Wraps E with Location. When E is an EAbort the construction raises a new
    // EAbort with E's message instead, and nothing is logged.
    ExceptionLog(const std::exception& E, std::string_view Location);

protected:
    ExceptionLog(const std::exception& E, std::string_view Location, bool sameClass);
};

// Keeps the innermost exception's class and message through every wrap.
class EStackTrace : public ExceptionLog {
public:
    EStackTrace(const std::exception& E, std::string_view Location);

    std::string InnerClass;
    std::string InnerMessage;
};

// The readable class name of an exception object.
std::string ExceptionClassName(const std::exception& E);
