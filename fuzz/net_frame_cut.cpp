// Cuts a received byte stream into frames the way a socket's receive loop
// does, in chunks chosen by the input, and parses every whole envelope.
#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "net/ByteArray.h"
#include "net/Codec.h"
#include "net/NetworkHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t chunk = data[0] % 32 + 1;
    ++data;
    --size;
    static const std::u16string key = bx::Codec::GetBrixKey();
    bx::ByteArray buf(16);
    UserMessage::user_message out;
    for (size_t at = 0; at < size; at += chunk) {
        size_t n = std::min(chunk, size - at);
        while (buf.GetFreeSize() < static_cast<int>(n)) buf.AutoExpand(true, 0);
        buf.WriteBytes(data + at, static_cast<int>(n));
        while (buf.GetAvailable() > 3) {
            bx::FrameHeader h = bx::NetworkHelper::ReadHeader(buf);
            if (h.kind == bx::FrameHeader::Kind::NeedMore) break;
            if (h.kind != bx::FrameHeader::Kind::Frame) return 0;  // receiving ends
            int p = buf.GetPos();
            if (h.encrypted) bx::Codec::Decrypt(key, buf.GetBuf(), p, h.length, buf.GetBuf());
            try {
                bx::NetworkHelper::ParseUserMessage(buf, h.length, out);
            } catch (const std::exception&) {
                return 0;
            }
            buf.SetPos(p + h.length);
        }
        buf.Shrink();
    }
    return 0;
}
