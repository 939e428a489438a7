#pragma once
// The network sizes and switches.
#include <atomic>
#include <cstdint>

#include "net/CipherType.h"

namespace bx {

struct NetworkConfig {
    // Largest legal payload of a frame, in bytes (both directions).
    static constexpr int32_t MAX_MESSAGE_PACKAGE_SIZE = 10485760;
    // Initial room of a socket's list of parsed envelopes; size of the
    // request table.
    static constexpr int32_t MAX_MESSAGE_IN_QUEUE = 2048;
    // Initial capacity of a socket's receive buffer.
    static constexpr int32_t RECV_BUF_SIZE = 131072;
    // Initial capacity of a socket's send buffer.
    static constexpr int32_t SEND_BUF_SIZE = 32768;

    static constexpr uint32_t PACKAGE_FLAG_PROTOBUF = 0x08000000u;
    static constexpr uint32_t PACKAGE_FLAG_ENCRYPT = 0x10000000u;

    // When true every socket send XORs the payload with the codec key. Set it
    // before connecting; read by any thread.
    static inline std::atomic<bool> EnableEncrypt{false};
    // The cipher kind of the encrypted HTTP body. Main thread.
    static inline CipherType HttpEncryptType = CipherType::Rc4_Crc32;
    // A setting that nothing reads.
    static inline CipherType SocketEncryptType = CipherType::None;
};

}  // namespace bx
