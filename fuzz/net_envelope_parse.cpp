// Parses one envelope from any bytes; a parsed envelope must build into a
// frame that parses back to the same envelope.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/ByteArray.h"
#include "net/NetworkHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    bx::ByteArray in(static_cast<int>(size));
    in.WriteBytes(data, static_cast<int>(size));
    UserMessage::user_message m;
    try {
        bx::NetworkHelper::ParseUserMessage(in, static_cast<int>(size), m);
    } catch (const std::exception&) {
        return 0;
    }
    bx::ByteArray frame(8);
    bx::NetworkHelper::CreateSendBuf(frame, m);
    bx::FrameHeader h = bx::NetworkHelper::ReadHeader(frame);
    if (h.kind != bx::FrameHeader::Kind::Frame) std::abort();
    auto back = bx::NetworkHelper::ParseUserMessage(frame, h.length);
    if (back.SerializeAsString() != m.SerializeAsString()) std::abort();
    return 0;
}
