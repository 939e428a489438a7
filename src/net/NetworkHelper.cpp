/*
 * Turns envelopes into length-prefixed frames and back. A receiver calls ReadHeader until it
 * reports a whole frame, then parses that many bytes at the read position; parsing does not
 * advance the position, so the caller must step past the payload itself. ReadHeader only reports
 * the encryption flag, and undoing the encryption before parsing is left to the caller. The
 * overload taking a ReusableEnvelope returns a reference into it, so the next parse overwrites the
 * result.
 */
#include "net/NetworkHelper.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "engine/Exceptions.h"
#include "net/NetworkConfig.h"

namespace bx {

namespace {
[[noreturn]] void ThrowNotAnEnvelope(int len) {
    throw engine::InvalidOperationException("Failed to parse user_message from " + std::to_string(len) + " bytes");
}

// Which of the two parts an envelope's bytes carry (tags 3 and 4); false
// when the bytes do not read as fields at all.
bool PartsOf(const uint8_t* data, int len, bool& hasCall, bool& hasCallback) {
    using google::protobuf::internal::WireFormatLite;
    google::protobuf::io::CodedInputStream in(data, len);
    hasCall = hasCallback = false;
    while (uint32_t tag = in.ReadTag()) {
        int field = WireFormatLite::GetTagFieldNumber(tag);
        if (field == UserMessage::user_message::kCallFieldNumber) hasCall = true;
        if (field == UserMessage::user_message::kCallbackFieldNumber) hasCallback = true;
        if (!WireFormatLite::SkipField(&in, tag)) return false;
    }
    // ReadTag returns 0 both at the end of the bytes and on a malformed tag; this check tells the
    // two apart.
    return in.ConsumedEntireMessage();
}

}  // namespace

ByteArray& NetworkHelper::CreateSendBuf(ByteArray& buf, const UserMessage::user_message& data) {
    // The envelope is serialized straight into the send buffer after the
    // header slot, so no frame needs memory of its own once the buffer has
    // grown to the largest frame, and no stream is shared between threads
    // (the caller guards `buf`, a socket under its send lock).
    buf.Clear();
    size_t size = data.ByteSizeLong();
    // The check comes before anything is written, so a refused envelope leaves no partial frame.
    // Sizes beyond int32 are clamped for the text, since a plain cast could show a negative
    // number.
    if (size > static_cast<size_t>(NetworkConfig::MAX_MESSAGE_PACKAGE_SIZE))
        throw engine::ArgumentException(IllegalLengthText(size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size)));
    int L = static_cast<int>(size);
    buf.AutoExpand(false, L + 4);
    // A 300-byte payload gives the word 0x0800012C and, with the header, a frame of 304 bytes.
    buf.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(L) | NetworkConfig::PACKAGE_FLAG_PROTOBUF));
    // This relies on the sizes that ByteSizeLong cached above, so the envelope must not change in
    // between. It writes through the raw pointer, which is why SetLen must then count the payload.
    data.SerializeWithCachedSizesToArray(buf.GetBuf() + 4);
    buf.SetLen(L + 4);
    return buf;
}

void NetworkHelper::ParseUserMessage(const ByteArray& buf, int len, UserMessage::user_message& out) {
    if (len < 0 || len > buf.GetAvailable())
        throw engine::ArgumentOutOfRangeException("ParseUserMessage: range past the received bytes");
    if (!out.ParseFromArray(buf.GetBuf() + buf.GetPos(), len)) ThrowNotAnEnvelope(len);
}


// Works in two passes: PartsOf first finds which parts the bytes carry, so that each part can be
// readied or put aside, then the merge fills the envelope. A merge adds to what is present, so
// whatever the previous frame left has to be reset first.
const UserMessage::user_message& ReusableEnvelope::Parse(const uint8_t* data, int len) {
    bool hasCall, hasCallback;
    if (!PartsOf(data, len, hasCall, hasCallback)) ThrowNotAnEnvelope(len);
    UserMessage::user_message& m = _message;
    // Without these resets, a frame that omits either field would show the previous frame's value.
    m.set_opcode(UserMessage::None);
    m.set_messageid(0);
    if (const auto* reflection = m.GetReflection(); !reflection->GetUnknownFields(m).empty())
        reflection->MutableUnknownFields(&m)->Clear();
    if (hasCall) {
        // A part sits either in the envelope or in its spare pointer, never in both, and ownership
        // moves with it. Clear then empties the part but keeps its text storage for reuse.
        if (!m.has_call() && _spareCall) m.set_allocated_call(_spareCall.release());
        m.mutable_call()->Clear();
    } else if (m.has_call()) {
        _spareCall.reset(m.release_call());
    }
    if (hasCallback) {
        if (!m.has_callback() && _spareCallback) m.set_allocated_callback(_spareCallback.release());
        m.mutable_callback()->Clear();
    } else if (m.has_callback()) {
        _spareCallback.reset(m.release_callback());
    }
    google::protobuf::io::CodedInputStream in(data, len);
    if (!m.MergeFromCodedStream(&in) || !in.ConsumedEntireMessage()) ThrowNotAnEnvelope(len);
    return m;
}

const UserMessage::user_message& NetworkHelper::ParseUserMessage(const ByteArray& buf, int len, ReusableEnvelope& into) {
    if (len < 0 || len > buf.GetAvailable())
        throw engine::ArgumentOutOfRangeException("ParseUserMessage: range past the received bytes");
    return into.Parse(buf.GetBuf() + buf.GetPos(), len);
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
    // Bits 29 to 31 are deliberately not masked, so a header with one of them set yields a huge or
    // negative length and is refused below. The word 0x1800012C reads as encrypted with length
    // 300.
    h.length = static_cast<int32_t>(word & ~(NetworkConfig::PACKAGE_FLAG_PROTOBUF | NetworkConfig::PACKAGE_FLAG_ENCRYPT));
    if (h.length > NetworkConfig::MAX_MESSAGE_PACKAGE_SIZE || h.length < 0) {
        h.kind = FrameHeader::Kind::IllegalLength;
        return h;
    }
    if (buf.GetAvailable() < h.length) {
        // Steps back over the header so that the next call, once more bytes have arrived, reads it
        // again.
        buf.Offset(-4);
        return h;
    }
    h.kind = FrameHeader::Kind::Frame;
    return h;
}

}  // namespace bx
