#pragma once
// An exception raised by script code, carried to native callers: the script
// exception's class name, its message and the script stack trace.
#include <string>

#include "engine/Exceptions.h"

namespace script {

class ScriptException : public engine::Exception {
public:
    ScriptException(std::string className, const std::string& message, std::string stackTrace)
        : engine::Exception(message), _className(std::move(className)), _stackTrace(std::move(stackTrace)) {}
    const char* ClassName() const noexcept override { return _className.c_str(); }
    // The script stack trace at the throw ("  at Game.Awake (System.Int32 x) ..."), may be "".
    const std::string& ScriptStackTrace() const noexcept { return _stackTrace; }

private:
    std::string _className;
    std::string _stackTrace;
};

// A script lookup failed (type, method, assembly).
class ScriptLookupError : public engine::Exception {
public:
    using engine::Exception::Exception;
    const char* ClassName() const noexcept override { return "ScriptLookupError"; }
};

// A value did not convert to the type the script side expects.
class InvalidCastException : public engine::Exception {
public:
    using engine::Exception::Exception;
    const char* ClassName() const noexcept override { return "InvalidCastException"; }
};

}  // namespace script
