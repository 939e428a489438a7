/*
 * Checks the byte layout of HTTP bodies and the way BXHttp reads and writes them. The low four
 * bits of the first byte choose the cipher kind and the high four the key index; an RC4 body then
 * has 16 salt bytes and the payload, a plain one just the text. Key and salt go through
 * BXKeyGen::Kdf to give the RC4 key. The two directions start at different places in the key
 * stream, so each is checked against its own reference and not by a round trip.
 */
#include <gtest/gtest.h>

#include "CipherTestSupport.h"
#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"
#include "net/BXHttp.h"
#include "net/BXKeyGen.h"
#include "net/Rc4Cipher.h"

using namespace bx;
using namespace ciphertest;

class BodyCodec : public ::testing::Test {
protected:
    void SetUp() override {
        DeploymentSettings::Reset();
        // The fixed body further down names key index 3, so that key has to be known; the settings
        // are global, hence the reset on both sides of each test.
        DeploymentSettings::Set("HttpPsk3", "000102030405060708090a0b0c0d0e0f");
    }
    void TearDown() override { DeploymentSettings::Reset(); }
};

TEST_F(BodyCodec, NoneKindIsAZeroByteThenTheText) {
    Bytes body = BXHttp::Encrypt("abc", CipherType::None);
    EXPECT_EQ(ToHex(body), "00616263");
    EXPECT_EQ(BXHttp::Decrypt(body), "abc");
    EXPECT_EQ(BXHttp::Decrypt(Hex("00")), "");
}

TEST_F(BodyCodec, DecryptsABodyTheServerSent) {
    // Key index 3, salt a0..af, "hello, 世界" enciphered from key-stream byte 0.
    Bytes body = Hex("31a0a1a2a3a4a5a6a7a8a9aaabacadaeaf119c7e83a2566490eb54cc0fd6");
    EXPECT_EQ(BXHttp::Decrypt(body), "hello, 世界");
}

TEST_F(BodyCodec, EncryptedBodiesTakeKeyStreamFromByte17) {
    std::string text = "{\"uid\":42,\"name\":\"玩家\"}";
    // Repeated because the key index is drawn anew for each body.
    for (int n = 0; n < 20; ++n) {
        Bytes body = BXHttp::Encrypt(text);
        ASSERT_EQ(body.size(), text.size() + 17);
        ASSERT_EQ(body[0] & 0x0F, 1);
        int index = body[0] >> 4;
        ASSERT_LE(index, 7);
        Bytes salt(body.begin() + 1, body.begin() + 17), key, nonce;
        BXKeyGen::Kdf(BXKeyGen::GetDefaultKey(index), salt, key, nonce);
        Bytes joined = key;
        joined.insert(joined.end(), nonce.begin(), nonce.end());
        // The server's reading: the key stream over 17 zero bytes and the payload.
        Bytes stream(body.size(), 0);
        // Enciphering zeros yields the bare key stream. It must be one call from byte 0, so that
        // stream[i] lines up with body[i] and the payload begins at 17.
        Rc4Cipher(joined).Encrypt(stream, stream);
        std::string decoded;
        for (size_t i = 17; i < body.size(); ++i) decoded += static_cast<char>(body[i] ^ stream[i]);
        ASSERT_EQ(decoded, text);
    }
}

TEST_F(BodyCodec, EncryptAndDecryptAreNotInverse) {
    std::string text = "a text long enough to differ";
    EXPECT_NE(BXHttp::Decrypt(BXHttp::Encrypt(text)), text);
}

TEST_F(BodyCodec, SaltsDifferFromBodyToBody) {
    Bytes a = BXHttp::Encrypt("same"), b = BXHttp::Encrypt("same");
    EXPECT_NE(Bytes(a.begin() + 1, a.begin() + 17), Bytes(b.begin() + 1, b.begin() + 17));
}

TEST_F(BodyCodec, EmptyBodyIsRefused) {
    EXPECT_THROW(BXHttp::Decrypt(Bytes{}), engine::ArgumentException);
}

TEST_F(BodyCodec, ShortRc4BodyIsRefused) {
    // All three sizes are below the 17 bytes of first byte plus salt.
    for (size_t size : {1, 2, 16}) {
        Bytes body(size, 0);
        body[0] = 0x31;
        EXPECT_THROW(BXHttp::Decrypt(body), engine::ArgumentException) << size;
    }
    Bytes header(17, 0);
    header[0] = 0x01;
    EXPECT_EQ(BXHttp::Decrypt(header), "");  // a header and no payload is the empty text
}

TEST_F(BodyCodec, KeyIndexAboveSevenIsRefused) {
    // 40 bytes are enough for a header, so the index is what fails: 0x81 gives 8 and 0xF1 gives
    // 15.
    Bytes body(40, 0);
    for (uint8_t first : {0x81, 0xF1}) {
        body[0] = first;
        EXPECT_THROW(BXHttp::Decrypt(body), engine::IndexOutOfRangeException) << int(first);
    }
}

TEST_F(BodyCodec, OtherKindsReadAsPlainText) {
    Bytes body = Hex("0f414243");  // kind 15 has no cipher
    EXPECT_EQ(BXHttp::Decrypt(body), "ABC");
}

TEST_F(BodyCodec, IllFormedUtf8BecomesReplacementCharacters) {
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \xBD escape.
    EXPECT_EQ(BXHttp::Decrypt(Hex("0041ff42")), "A\xEF\xBF\xBD" "B");
}
