// Frames, envelopes, the byte buffer and the payload XOR.
#include <gtest/gtest.h>

#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"
#include "net/BaseRpc.h"
#include "net/ByteArray.h"
#include "net/Codec.h"
#include "net/HeartBeat.h"
#include "net/MessageHandler.h"
#include "net/NetworkConfig.h"
#include "net/NetworkHelper.h"

using bx::ByteArray;
using bx::FrameHeader;
using bx::NetworkHelper;

namespace {
// Copies the written part only; the capacity beyond GetLen would add bytes that belong to no
// frame.
std::vector<uint8_t> Bytes(const ByteArray& b) { return b.GetBuf(0, b.GetLen()); }

// Builds a header followed by zero bytes. Writing does not move the read position, so ReadHeader
// starts at the header.
ByteArray WithHeader(uint32_t header, int payload = 0) {
    ByteArray b(16);
    // The cast keeps the bit pattern, so headers with the top bit set, such as 0x88000001, can be
    // written too.
    b.WriteInt(static_cast<int32_t>(header));
    for (int i = 0; i < payload; ++i) b.WriteBytes(std::vector<uint8_t>{0});
    return b;
}

// Sets nothing but the opcode, so the envelope is two bytes long: a tag and a value.
UserMessage::user_message Beat(UserMessage::opcode op) {
    UserMessage::user_message m;
    m.set_opcode(op);
    return m;
}
}  // namespace

TEST(Frame, HeartBeatFramesAreExactBytes) {
    // Two bytes cannot hold the six-byte frame, so CreateSendBuf has to grow the buffer.
    ByteArray buf(2);
    NetworkHelper::CreateSendBuf(buf, Beat(UserMessage::ClientHeartBeat));
    EXPECT_EQ(Bytes(buf), std::vector<uint8_t>(std::begin(bx::HeartBeat::ClientHeartBeatFrame),
                                               std::end(bx::HeartBeat::ClientHeartBeatFrame)));
    // Reuses the buffer to show that a new frame replaces the previous one instead of being
    // appended.
    NetworkHelper::CreateSendBuf(buf, Beat(UserMessage::ServerHeartBeat));
    // The header is the protobuf bit and length 2. In the payload, 08 is the tag of field 1 as a
    // varint and 06 its value.
    EXPECT_EQ(Bytes(buf), (std::vector<uint8_t>{0x08, 0x00, 0x00, 0x02, 0x08, 0x06}));
}

TEST(Frame, PresentEmptyCallIsWritten) {
    UserMessage::user_message m;
    // Calling the mutable accessor marks the part as present, even with nothing set in it.
    m.mutable_call();
    ByteArray buf(2);
    NetworkHelper::CreateSendBuf(buf, m);
    // 1A is (3 << 3) | 2, field 3 with a length prefix, and 00 is that length. An absent part
    // would leave no payload at all.
    EXPECT_EQ(Bytes(buf), (std::vector<uint8_t>{0x08, 0x00, 0x00, 0x02, 0x1A, 0x00}));
}

TEST(Frame, BuilderRefusesPayloadAboveTheLimit) {
    UserMessage::user_message m;
    // The data alone fills the limit, so the tags and lengths around it push the envelope over.
    m.mutable_call()->set_data(std::string(bx::NetworkConfig::MAX_MESSAGE_PACKAGE_SIZE, 'x'));
    ByteArray buf(16);
    try {
        NetworkHelper::CreateSendBuf(buf, m);
        FAIL() << "no throw";
    } catch (const engine::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("illegal packageLen: "), std::string::npos);
    }
    // The refused frame leaves nothing behind that could be sent by mistake.
    EXPECT_EQ(buf.GetLen(), 0);
}

struct HeaderCase {
    uint32_t header;
    int available;  // payload bytes present
    FrameHeader::Kind kind;
    // Expected length once the flag bits are removed; not compared for NotProtobuf.
    int32_t length;
};

TEST(Frame, HeaderTable) {
    // 0x08000000 marks protobuf; 0xF7FFFFFF has every bit except that one. 0x08A00000 leaves
    // 10485760, which is still legal, so with no payload it means NeedMore, while one more is
    // illegal. 0x18000003 loses both flags and leaves 3. The 0x20000000 bit is no flag: it stays
    // in the length and makes it 536870912.
    const HeaderCase cases[] = {
        {0x08000000u, 0, FrameHeader::Kind::Frame, 0},
        {0x00000002u, 2, FrameHeader::Kind::NotProtobuf, 0},
        {0xF7FFFFFFu, 0, FrameHeader::Kind::NotProtobuf, 0},
        {0x08A00000u, 0, FrameHeader::Kind::NeedMore, 10485760},
        {0x08A00001u, 0, FrameHeader::Kind::IllegalLength, 10485761},
        {0x28000000u, 0, FrameHeader::Kind::IllegalLength, 536870912},
        {0x88000001u, 0, FrameHeader::Kind::IllegalLength, static_cast<int32_t>(0x80000001u)},
        {0x18000003u, 3, FrameHeader::Kind::Frame, 3},
        {0x08000005u, 2, FrameHeader::Kind::NeedMore, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        ByteArray b = WithHeader(c.header, c.available);
        FrameHeader h = NetworkHelper::ReadHeader(b);
        EXPECT_EQ(h.kind, c.kind);
        if (c.kind != FrameHeader::Kind::NotProtobuf) {
            EXPECT_EQ(h.length, c.length);
        }
        // The position goes back to the header, so the same header can be read again when more
        // bytes have arrived.
        if (c.kind == FrameHeader::Kind::NeedMore) {
            EXPECT_EQ(b.GetPos(), 0);
        }
        // Past the four header bytes, where ParseUserMessage begins.
        if (c.kind == FrameHeader::Kind::Frame) {
            EXPECT_EQ(b.GetPos(), 4);
        }
    }
    EXPECT_EQ(NetworkHelper::IllegalLengthText(-5), "illegal packageLen: -5");
    ByteArray three(8);
    // One byte short of a header: nothing may be consumed, although the first byte already shows
    // the protobuf bit.
    three.WriteBytes(std::vector<uint8_t>{0x08, 0, 0});
    EXPECT_EQ(NetworkHelper::ReadHeader(three).kind, FrameHeader::Kind::NeedMore);
    EXPECT_EQ(three.GetPos(), 0);
}

TEST(Frame, EmptyPayloadParsesToDefaults) {
    ByteArray b = WithHeader(0x08000000u);
    // Called for its effect on the position: parsing starts behind the header.
    NetworkHelper::ReadHeader(b);
    auto m = NetworkHelper::ParseUserMessage(b, 0);
    EXPECT_EQ(m.opcode(), UserMessage::None);
    EXPECT_EQ(m.messageid(), 0u);
    // Asks for one byte more than was written, which is a range error and not a parse error.
    EXPECT_THROW(NetworkHelper::ParseUserMessage(b, 1), engine::ArgumentOutOfRangeException);
}

TEST(Frame, AReusedEnvelopeReadsEachFrameAsAFreshOneWould) {
    // Envelopes with and without each part, an empty part, long texts and an
    // unknown field, read one after another into one kept envelope.
    std::vector<std::string> frames;
    UserMessage::user_message m;
    m.set_opcode(UserMessage::AckNoCallback);
    // A long text in the first frame, which must not shine through in later frames that have no
    // callback part.
    m.mutable_callback()->set_d(std::string(300, 'd'));
    m.mutable_callback()->set_ts(77);
    frames.push_back(m.SerializeAsString());
    frames.push_back(Beat(UserMessage::ClientHeartBeat).SerializeAsString());
    m.Clear();
    m.set_opcode(UserMessage::ReqNeedCallback);
    m.set_messageid(9);
    m.mutable_call()->set_handlename("Game");
    m.mutable_call()->set_data(std::string(40, 'x'));
    m.mutable_callback()->set_msg("ok");
    frames.push_back(m.SerializeAsString());
    m.Clear();
    m.mutable_call();  // present and empty
    // 0x48 is (9 << 3) | 0, the tag of field 9 as a varint.
    frames.push_back(m.SerializeAsString() + std::string("\x48\x05", 2));  // and field 9 = 5
    // An empty frame is valid and must reset everything the previous one left.
    frames.push_back("");
    bx::ReusableEnvelope kept;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < frames.size(); ++i) {
            // Stepping by 3 through five frames visits each once per round: 0 3 1 4 2, then 1 4 2
            // 0 3, then 2 0 3 1 4. The kept envelope thus meets the frames after different
            // predecessors.
            const std::string& f = frames[(i * 3 + round) % frames.size()];
            SCOPED_TRACE(testing::Message() << "round " << round << " frame " << i);
            UserMessage::user_message fresh;
            ASSERT_TRUE(fresh.ParseFromString(f));
            const auto& got = kept.Parse(reinterpret_cast<const uint8_t*>(f.data()), static_cast<int>(f.size()));
            EXPECT_EQ(got.has_call(), fresh.has_call());
            EXPECT_EQ(got.has_callback(), fresh.has_callback());
            // Comparing the serialised bytes covers the field values and the unknown field as
            // well.
            EXPECT_EQ(got.SerializeAsString(), fresh.SerializeAsString());
        }
    // 1a opens field 3, 05 promises five bytes, and only one follows.
    const uint8_t bad[] = {0x1a, 0x05, 0x0a};  // a part longer than the bytes
    EXPECT_THROW(kept.Parse(bad, sizeof bad), engine::InvalidOperationException);
}

TEST(Frame, XorRoundTripAndKeySetting) {
    // Codec holds on to its key until Reload, so the settings are reset first and the key is read
    // again after that.
    bx::DeploymentSettings::Reset();
    bx::Codec::Reload();
    auto key = bx::Codec::GetBrixKey();
    ASSERT_EQ(key.size(), 7u);
    // A zero character inside the key: it has to be carried with its length, not as a terminated
    // string.
    EXPECT_EQ(key[4], u'\0');
    EXPECT_EQ(bx::Codec::GetKey("1.0", "uid"), key);

    UserMessage::user_message m;
    m.set_opcode(UserMessage::ReqNeedCallback);
    m.set_messageid(7);
    m.mutable_call()->set_data("payload bytes that span the key more than once");
    ByteArray buf(8);
    NetworkHelper::CreateSendBuf(buf, m);
    auto plain = Bytes(buf);
    int T = buf.GetLen();
    // Starts at offset 4, so the header stays readable and only the T - 4 payload bytes are
    // changed.
    bx::Codec::Encrypt(buf.GetBuf(), 4, T - 4);
    // Payload byte i meets the low byte of key[i % 7]: byte 7 uses key[0] again, and bytes 4 and
    // 11 meet the zero and stay as they are.
    for (int i = 0; i < T - 4; ++i)
        EXPECT_EQ(buf.GetBuf()[4 + i], plain[4 + i] ^ static_cast<uint8_t>(key[i % 7])) << i;
    // XOR is its own inverse. Source and target are the same buffer, so decrypting in place must
    // work.
    bx::Codec::Decrypt(key, buf.GetBuf(), 4, T - 4, buf.GetBuf());
    EXPECT_EQ(Bytes(buf), plain);
    bx::Codec::Encrypt(buf.GetBuf(), 4, 0);  // nothing
    EXPECT_EQ(Bytes(buf), plain);

    // The explicit length 7 is needed: without it the string would end at the embedded zero, after
    // "abcd".
    bx::DeploymentSettings::Set(bx::Codec::KeySetting, std::string("abcd\0fg", 7));
    bx::Codec::Reload();
    EXPECT_EQ(bx::Codec::GetBrixKey(), std::u16string(u"abcd\0fg", 7));
    // Puts the default key back, as both the settings and the loaded key are shared by the whole
    // process.
    bx::DeploymentSettings::Reset();
    bx::Codec::Reload();
}

TEST(ByteArray, GrowthShrinkAndBounds) {
    ByteArray b(4);
    b.WriteInt(0x01020304);
    EXPECT_TRUE(b.IsFull());
    b.ReadInt();
    // Doubles the capacity from 4 to 8 while contents, length and read position stay as they were.
    b.AutoExpand(true, 0);
    EXPECT_EQ(b.GetSize(), 8);
    EXPECT_EQ(b.GetLen(), 4);
    EXPECT_EQ(b.GetPos(), 4);
    EXPECT_EQ(b.GetBuf(0, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    b.AutoExpand(false, 6);  // not above the capacity: nothing
    EXPECT_EQ(b.GetSize(), 8);
    b.Shrink();  // pos == len: empty
    EXPECT_EQ(b.GetLen(), 0);
    EXPECT_EQ(b.GetPos(), 0);
    // Shrinking an empty buffer must do no harm.
    b.Shrink();
    EXPECT_EQ(b.GetLen(), 0);

    // Reads never pass the written length; negative lengths are refused.
    ByteArray r(32);
    // Serves as a length prefix of -1. The refused read also puts the position back in front of
    // the prefix.
    r.WriteInt(-1);
    EXPECT_THROW(r.ReadStringUInt(), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(r.GetPos(), 0);
    r.Clear();
    // The prefix promises ten bytes and two follow. The capacity of 32 would hold ten, so the
    // check has to go by the written length.
    r.WriteInt(10);
    r.WriteBytes(std::vector<uint8_t>{'a', 'b'});
    EXPECT_THROW(r.ReadStringUInt(), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(r.GetPos(), 0);
    EXPECT_THROW(r.Offset(-1), engine::ArgumentOutOfRangeException);
    // Ends at 24, within the capacity but beyond the six bytes written.
    EXPECT_THROW(r.GetBuf(4, 20), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(r.SetLen(33), engine::ArgumentOutOfRangeException);
    // One byte too small for an int. The write must fail as a whole, without a partial value.
    ByteArray full(3);
    EXPECT_THROW(full.WriteInt(1), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(full.GetLen(), 0);
}

TEST(ByteArray, StringsAndByteOrder) {
    // Writes do not grow the buffer, so it has to hold the first string's 6 bytes and then 2 +
    // 65535 more.
    ByteArray b(70000);
    b.WriteStringUInt({'h', 'i'});
    EXPECT_EQ(b.ReadStringUInt(), "hi");
    // 65535 is the largest length a two-byte prefix can express, and it is accepted; one more is
    // refused below.
    EXPECT_NO_THROW(b.WriteStringUShort(std::vector<uint8_t>(65535, 'x')));
    try {
        b.WriteStringUShort(std::vector<uint8_t>(65536, 'x'));
        FAIL();
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "the length of string must be less than 65535 bytes, now is : 65536");
    }
    ByteArray w(8);
    // Makes the eight bytes count as written, so the int can be placed at offset 4 before the
    // first four are filled.
    w.SetLen(8);
    w.WriteInt(0x0A0B0C0D, 4);
    // Fills in the first four bytes afterwards, as is needed when a length is known only after its
    // content.
    w.WriteLen(0x01020304);
    EXPECT_EQ(w.GetBuf(0, 8), (std::vector<uint8_t>{1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D}));
}

TEST(Rpc, WrapAroundDistance) {
    EXPECT_EQ(bx::BaseRpc::Distance(5, 5), 0);
    EXPECT_EQ(bx::BaseRpc::Distance(7, 5), 2);
    // Numbers run from 1 to 2047 and start over at 1. One step back is therefore 2046 steps ahead:
    // 4 - 5 + 2047. A distance above 1023, half the cycle, counts as behind.
    EXPECT_GT(bx::BaseRpc::Distance(4, 5), 1023);   // a repeat
    EXPECT_EQ(bx::BaseRpc::Distance(1, 2047), 1);   // next cycle: ahead
    // 3 - 2046 + 2047 = 4: the steps go over 2047, 1, 2 and 3, with no 0 between.
    EXPECT_EQ(bx::BaseRpc::Distance(3, 2046), 4);
    EXPECT_GT(bx::BaseRpc::Distance(2047, 1), 1023);  // previous cycle: behind
}

TEST(Dispatch, UndefinedOpcodeTexts) {
    EXPECT_EQ(bx::MessageHandler::UndefinedOpcodeText(2), "undefined opcode: ReqNoCallback");
    EXPECT_EQ(bx::MessageHandler::UndefinedOpcodeText(0), "undefined opcode: None");
    // 9 has no name in the enum, so the number itself is printed.
    EXPECT_EQ(bx::MessageHandler::UndefinedOpcodeText(9), "undefined opcode: 9");
}
