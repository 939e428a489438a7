#pragma once
// The exception kinds of the engine and the framework. Each carries the
// system's message text and, optionally, the exception that caused it.
#include <exception>
#include <stdexcept>
#include <string>

namespace engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, std::exception_ptr inner = nullptr)
        : std::runtime_error(message), _inner(std::move(inner)) {}
    // The class name as logs and texts show it ("NullReferenceException").
    virtual const char* ClassName() const noexcept { return "Exception"; }
    // The exception this one wraps; null when there is none.
    const std::exception_ptr& Inner() const noexcept { return _inner; }

private:
    std::exception_ptr _inner;
};

#define BX_ENGINE_EXCEPTION(Name)                                              \
    class Name : public Exception {                                            \
    public:                                                                    \
        using Exception::Exception;                                            \
        const char* ClassName() const noexcept override { return #Name; }      \
    }

BX_ENGINE_EXCEPTION(NullReferenceException);
BX_ENGINE_EXCEPTION(InvalidOperationException);
BX_ENGINE_EXCEPTION(ArgumentException);
BX_ENGINE_EXCEPTION(ArgumentNullException);
BX_ENGINE_EXCEPTION(ArgumentOutOfRangeException);
BX_ENGINE_EXCEPTION(IndexOutOfRangeException);
BX_ENGINE_EXCEPTION(FormatException);
BX_ENGINE_EXCEPTION(IOException);
BX_ENGINE_EXCEPTION(NotSupportedException);
BX_ENGINE_EXCEPTION(NotImplementedException);
BX_ENGINE_EXCEPTION(KeyNotFoundException);

#undef BX_ENGINE_EXCEPTION

// The class name of any exception: the engine's own name, or "Exception".
const char* ExceptionClassName(const std::exception& e) noexcept;

// "ClassName: message", followed by " ---> " and the inner chain.
std::string DescribeException(const std::exception& e);
std::string DescribeException(const std::exception_ptr& e);

}  // namespace engine
