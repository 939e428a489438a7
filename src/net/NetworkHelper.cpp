#include "net/NetworkHelper.h"

#include "engine/Exceptions.h"
#include "net/NetworkConfig.h"

namespace bx {

ByteArray& NetworkHelper::CreateSendBuf(ByteArray& buf, const UserMessage::user_message& data) {
    // The envelope is serialized straight into the send buffer after the
    // header slot, so no frame needs memory of its own once the buffer has
    // grown to the largest frame, and no stream is shared between threads
    // (the caller guards `buf`, a socket under its send lock).
    buf.Clear();
    size_t size = data.ByteSizeLong();
    if (size > static_cast<size_t>(NetworkConfig::MAX_MESSAGE_PACKAGE_SIZE))
        throw engine::ArgumentException(IllegalLengthText(size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size)));
    int L = static_cast<int>(size);
    buf.AutoExpand(false, L + 4);
    buf.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(L) | NetworkConfig::PACKAGE_FLAG_PROTOBUF));
    data.SerializeWithCachedSizesToArray(buf.GetBuf() + 4);
    buf.SetLen(L + 4);
    return buf;
}

void NetworkHelper::ParseUserMessage(const ByteArray& buf, int len, UserMessage::user_message& out) {
    if (len < 0 || len > buf.GetAvailable())
        throw engine::ArgumentOutOfRangeException("ParseUserMessage: range past the received bytes");
    if (!out.ParseFromArray(buf.GetBuf() + buf.GetPos(), len))
        throw engine::InvalidOperationException("Failed to parse user_message from " + std::to_string(len) + " bytes");
}

UserMessage::user_message NetworkHelper::ParseUserMessage(const ByteArray& buf, int len) {
    UserMessage::user_message m;
    ParseUserMessage(buf, len, m);
    return m;
}

FrameHeader NetworkHelper::ReadHeader(ByteArray& buf) {
    FrameHeader h;
    if (buf.GetAvailable() < 4) return h;
    auto word = static_cast<uint32_t>(buf.ReadInt());
    if (!(word & NetworkConfig::PACKAGE_FLAG_PROTOBUF)) {
        h.kind = FrameHeader::Kind::NotProtobuf;
        return h;
    }
    h.encrypted = (word & NetworkConfig::PACKAGE_FLAG_ENCRYPT) != 0;
    h.length = static_cast<int32_t>(word & ~(NetworkConfig::PACKAGE_FLAG_PROTOBUF | NetworkConfig::PACKAGE_FLAG_ENCRYPT));
    if (h.length > NetworkConfig::MAX_MESSAGE_PACKAGE_SIZE || h.length < 0) {
        h.kind = FrameHeader::Kind::IllegalLength;
        return h;
    }
    if (buf.GetAvailable() < h.length) {
        buf.Offset(-4);
        return h;
    }
    h.kind = FrameHeader::Kind::Frame;
    return h;
}

}  // namespace bx
