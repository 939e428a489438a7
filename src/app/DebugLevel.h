#pragma once
#include <cstdint>

namespace bx {

// The one switch of the developer aids; stored as its name under "BXDebugLevel".
enum class DebugLevel : int32_t { Dev = 0, Release = 1 };

inline const char* DebugLevelName(DebugLevel level) { return level == DebugLevel::Dev ? "Dev" : "Release"; }

// How the gameplay assembly is run.
enum class AppMode : int32_t { None = 0, ReflectionHotFix = 1, InterpreterHotFix = 2 };

}  // namespace bx
