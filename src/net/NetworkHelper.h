#pragma once
// The frame builder and envelope parser shared by every socket. A frame is
// a 4-byte big-endian header (payload length in bits 0-26, the
// protocol-buffer flag 0x08000000, the XOR flag 0x10000000) followed by one
// user_message. They keep no state of their own, so any thread may call
// them on buffers it guards.
#include <memory>
#include <string>

#include "net/ByteArray.h"
#include "user_message.pb.h"

namespace bx {

// The outcome of reading a frame header at a buffer's read position.
struct FrameHeader {
    enum class Kind { NeedMore, Frame, NotProtobuf, IllegalLength };
    Kind kind = Kind::NeedMore;
    int32_t length = 0;      // payload length (IllegalLength: the refused value)
    bool encrypted = false;  // bit 28
};

// An envelope parsed again and again into the same storage: its parts and
// texts are kept from one frame to the next, so a frame whose texts fit in
// what earlier frames left allocates nothing. A part the frame lacks is put
// aside (the envelope then has none) and taken back for a later frame that
// has it. Not synchronized: its owner guards it.
class ReusableEnvelope {
public:
    // Parses the `len` bytes at `data` as one envelope, replacing what the
    // envelope held. Bytes that are no envelope throw an invalid-operation
    // exception; the envelope's contents are then unspecified.
    const UserMessage::user_message& Parse(const uint8_t* data, int len);
    const UserMessage::user_message& message() const { return _message; }

private:
    UserMessage::user_message _message;
    std::unique_ptr<UserMessage::call_data> _spareCall;
    std::unique_ptr<UserMessage::callback_data> _spareCallback;
};

class NetworkHelper {
public:
    // Builds one frame holding `data` in `buf`, replacing its contents. A
    // payload above NetworkConfig::MAX_MESSAGE_PACKAGE_SIZE throws an
    // argument exception "illegal packageLen: <length>" and leaves `buf`
    // empty.
    static ByteArray& CreateSendBuf(ByteArray& buf, const UserMessage::user_message& data);
    // Parses one envelope from the `len` bytes at `buf`'s read position; the
    // read position stays. A range past the written length or bytes that are
    // no envelope throw.
    static UserMessage::user_message ParseUserMessage(const ByteArray& buf, int len);
    // The same into `out` (cleared first).
    static void ParseUserMessage(const ByteArray& buf, int len, UserMessage::user_message& out);
    // The same into `into`, which keeps its storage for the next frame.
    static const UserMessage::user_message& ParseUserMessage(const ByteArray& buf, int len, ReusableEnvelope& into);

    // Reads the header at the read position. Frame: the position is past the
    // header and the whole payload is available. NeedMore: the position is
    // where it was. NotProtobuf / IllegalLength: past the header.
    static FrameHeader ReadHeader(ByteArray& buf);

    // The texts of refused headers.
    static constexpr const char* NotProtobufText = "Don't support Json any more! Use protobuffer instead!";
    static std::string IllegalLengthText(int32_t length) { return "illegal packageLen: " + std::to_string(length); }
};

}  // namespace bx
