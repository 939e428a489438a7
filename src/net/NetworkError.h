#pragma once
// Error codes offered to the gameplay code; the framework raises none.
#include <cstdint>

namespace bx {

struct NetworkError {
    static constexpr int32_t ERR_UNDEFINED_OPCODE = -1;
    static constexpr int32_t ERR_INVOKE_JAVA_METHOD = -2;
    static constexpr int32_t ERR_SERVER_STOPPED = -3;
    static constexpr int32_t ERR_UNAUTHEN = -4;
    static constexpr int32_t ERR_FAILED_TO_LOGIN = -5;
    static constexpr int32_t ERR_JSON_FAILED = -6;
    static constexpr int32_t ERR_ACCOUNT_CONFLICT = -7;
    static constexpr int32_t ERR_HEART_BEAT_FAILED = -8;
    static constexpr int32_t ERR_SERVER_EXCEPTION = -9;
};

}  // namespace bx
