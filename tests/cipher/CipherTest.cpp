/*
 * Pins the exact output of the ciphers behind ICipher, with known vectors where they exist and
 * with a second cipher object elsewhere. RC4 and ChaCha20 both keep state between calls: RC4 goes
 * on with its permuted table, ChaCha20 with its block counter. A test that wants the same key
 * stream again therefore builds a new cipher or, for ChaCha20, calls IvSetup. The factory tests
 * fix which class each kind yields, and the remaining ones fix which operations throw and with
 * what text.
 */
#include <gtest/gtest.h>

#include "CipherTestSupport.h"
#include "engine/Exceptions.h"
#include "net/AeadCipher.h"
#include "net/BXCipher.h"
#include "net/ChaCha20Cipher.h"
#include "net/NoneCipher.h"
#include "net/Rc4Cipher.h"
#include "net/Rc4Crc32Cipher.h"

using namespace bx;
using namespace ciphertest;

// ---- RC4 -------------------------------------------------------------------------

struct Rc4Vector {
    const char* key;  // hex
    const char* plain;  // hex
    const char* cipher;  // hex
};

class Rc4Vectors : public ::testing::TestWithParam<Rc4Vector> {};

// Builds a new cipher for each vector, since a used one would no longer give the plain RC4 stream.
TEST_P(Rc4Vectors, OneCallOnANewCipherIsPlainRc4) {
    auto v = GetParam();
    Rc4Cipher rc4(Hex(v.key));
    Bytes plain = Hex(v.plain), out(plain.size());
    rc4.Encrypt(plain, out);
    EXPECT_EQ(ToHex(out), v.cipher);
}

INSTANTIATE_TEST_SUITE_P(
    PublishedVectors, Rc4Vectors,
    ::testing::Values(
        // "Key" / "Plaintext", "Wiki" / "pedia", "Secret" / "Attack at dawn"
        Rc4Vector{"4b6579", "506c61696e74657874", "bbf316e8d940af0ad3"},
        Rc4Vector{"57696b69", "7065646961", "1021bf0420"},
        Rc4Vector{"536563726574", "41747461636b206174206461776e", "45a01f645fc35b383552544b9bf5"},
        // RFC 6229, 40-bit key 0x0102030405, key stream from offset 0
        Rc4Vector{"0102030405", "00000000000000000000000000000000", "b2396305f03dc027ccc3524a0a1118a8"}));

// Each call sets the two RC4 indexes back to their start but keeps the table as the last call left
// it. Two calls of 16 bytes therefore differ from one call of 32 after the first 16 bytes, and a
// message must be split into the same calls on both sides to be read back.
TEST(Rc4Cipher, SecondCallRestartsIndexesOverThePermutedState) {
    Bytes key = Text("Key");
    Rc4Cipher a(key), b(key);
    Bytes zeros(16, 0), first(16), second(16), continuous(32);
    a.Encrypt(zeros, first);
    a.Encrypt(zeros, second);
    b.Encrypt(Bytes(32, 0), continuous);
    EXPECT_EQ(Bytes(continuous.begin(), continuous.begin() + 16), first);
    EXPECT_NE(Bytes(continuous.begin() + 16, continuous.end()), second);
    EXPECT_NE(first, second);
}

TEST(Rc4Cipher, InPlaceWithOffsetsAndDecryptIsTheSameOperation) {
    Bytes key = Hex("0102030405");
    Bytes buffer(20, 0);
    // Reads and writes the same 16 bytes from offset 4; the four bytes before them must stay zero.
    Rc4Cipher(key).Encrypt(buffer, 4, buffer, 4, 16);
    EXPECT_EQ(ToHex(Bytes(buffer.begin() + 4, buffer.end())), "b2396305f03dc027ccc3524a0a1118a8");
    EXPECT_EQ(ToHex(Bytes(buffer.begin(), buffer.begin() + 4)), "00000000");
    // RC4 is an XOR with the key stream, so a new cipher with the same key brings the zeros back.
    // The used one would continue from its changed table.
    Rc4Cipher(key).Decrypt(buffer, 4, buffer, 4, 16);
    EXPECT_EQ(buffer, Bytes(20, 0));
}

TEST(Rc4Cipher, PropertiesAndLength) {
    Rc4Cipher rc4(Text("abcdef"));
    EXPECT_EQ(rc4.KeySize(), 6);
    EXPECT_EQ(rc4.Key(), Text("abcdef"));
    EXPECT_EQ(rc4.GetCipherTextLen(42), 42);
}

TEST(Rc4Cipher, EmptyKeyIsRefused) {
    try {
        Rc4Cipher rc4(Bytes{});
        FAIL() << "an empty key was taken";
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "RC4 key must not be empty");
    }
}

TEST(Rc4Cipher, KeysLongerThan256BytesUseTheirFirst256) {
    Bytes longKey(300);
    for (size_t i = 0; i < longKey.size(); ++i) longKey[i] = static_cast<uint8_t>(i * 7);
    // The RC4 key schedule takes 256 steps with one key byte each, so bytes 256 to 299 are never
    // reached.
    Bytes cut(longKey.begin(), longKey.begin() + 256);
    Bytes a(64), b(64);
    Rc4Cipher(longKey).Encrypt(Bytes(64, 0), a);
    Rc4Cipher(cut).Encrypt(Bytes(64, 0), b);
    EXPECT_EQ(a, b);
}

TEST(Rc4Cipher, RangesOutsideTheArraysThrowAndChangeNothing) {
    Rc4Cipher rc4(Text("k"));
    Bytes src(8, 1), dst(8, 2);
    // In turn: 4 + 5 runs past the 8 source bytes, the destination offset is negative, and 9
    // source bytes do not fit into 8. The check must come before the first write, or dst would be
    // partly changed.
    EXPECT_THROW(rc4.Encrypt(src, 4, dst, 0, 5), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(rc4.Encrypt(src, 0, dst, -1, 4), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(rc4.Encrypt(Bytes(9), dst), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(dst, Bytes(8, 2));
    rc4.Encrypt(src, 0, dst, 0, 0);  // nothing for len <= 0
    rc4.Encrypt(src, 0, dst, 0, -3);
    EXPECT_EQ(dst, Bytes(8, 2));
}

TEST(Rc4Cipher, OverlappingRangesReadTheSourceAsItWas) {
    Bytes key = Hex("0102030405");
    Bytes buffer(24, 0);
    // Byte 8 is the destination of step 0 and the source of step 8. Without keeping the original
    // source, step 8 would mix earlier output into the result, and the second half would no longer
    // match the key stream.
    Rc4Cipher(key).Encrypt(buffer, 0, buffer, 8, 16);  // source and destination overlap
    EXPECT_EQ(ToHex(Bytes(buffer.begin() + 8, buffer.end())), "b2396305f03dc027ccc3524a0a1118a8");
}

// ---- factory, None and the unimplemented kinds ------------------------------------

TEST(BXCipher, Rc4KindIsRc4KeyedWithKeyThenNonce) {
    Bytes key = Hex("0102"), nonce = Hex("030405");
    // Key 0102 followed by nonce 030405 is the five-byte key of the last vector above, so the same
    // stream is expected. The other order would give a different one.
    auto cipher = BXCipher::Get(CipherType::Rc4_Crc32, key, nonce);
    ASSERT_NE(dynamic_cast<Rc4Cipher*>(cipher.get()), nullptr);
    EXPECT_EQ(cipher->KeySize(), 5);
    Bytes buffer(16, 0);
    cipher->Encrypt(buffer, buffer);
    EXPECT_EQ(ToHex(buffer), "b2396305f03dc027ccc3524a0a1118a8");
}

TEST(BXCipher, NoneAndUnknownKindsLeaveTheBufferAsItWas) {
    // 9 has no cipher of its own and falls back to NoneCipher instead of failing.
    for (auto kind : {CipherType::None, static_cast<CipherType>(9)}) {
        auto cipher = BXCipher::Get(kind, Hex("01"), Hex("02"));
        ASSERT_NE(dynamic_cast<NoneCipher*>(cipher.get()), nullptr);
        Bytes buffer = Text("abc"), other(3, 0);
        cipher->Encrypt(buffer, buffer);
        cipher->Encrypt(buffer, 0, other, 0, 3);
        cipher->Decrypt(buffer, buffer);
        EXPECT_EQ(buffer, Text("abc"));
        // NoneCipher does not copy: with a separate destination the output stays as it was, so a
        // caller must not expect the plain text there.
        EXPECT_EQ(other, Bytes(3, 0));
        EXPECT_EQ(cipher->GetCipherTextLen(7), 7);
    }
}

TEST(Ciphers, NotImplementedOperationsThrowTheSystemText) {
    NoneCipher none;
    Rc4Cipher rc4(Text("k"));
    Rc4Crc32Cipher crc(Text("k"), Text("n"));
    ChaCha20Cipher chacha(Bytes(32), Bytes(12));
    Bytes a(4), b(4);
    // Checks the text as well as the type. ADD_FAILURE lets the remaining operations run when one
    // of them does not throw.
    auto expectNotImplemented = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const engine::NotImplementedException& e) {
            EXPECT_STREQ(e.what(), "The method or operation is not implemented.");
        }
    };
    // Only the form with offsets throws for NoneCipher; the two-argument Decrypt does nothing, as
    // the test above shows.
    expectNotImplemented([&] { none.Decrypt(a, 0, b, 0, 4); });
    expectNotImplemented([&] { crc.Encrypt(a, b); });
    expectNotImplemented([&] { crc.Encrypt(a, 0, b, 0, 4); });
    expectNotImplemented([&] { crc.Decrypt(a, b); });
    expectNotImplemented([&] { crc.Decrypt(a, 0, b, 0, 4); });
    for (ICipher* c : std::initializer_list<ICipher*>{&none, &rc4, &crc, &chacha}) {
        expectNotImplemented([&] { c->CreateRandomKey({}); });
        expectNotImplemented([&] { c->CreateRandomNonce({}); });
    }
    // None of the refused calls may have written to the output first.
    EXPECT_EQ(b, Bytes(4));
}

TEST(AeadCipher, IsAComponentWithoutBehaviour) {
    // Checked while compiling; there is nothing to run.
    static_assert(std::is_base_of_v<engine::Component, AeadCipher>);
}

// ---- ChaCha ----------------------------------------------------------------------

// The published 8-round key stream for the all-zero 256-bit key and nonce:
// block 0 and block 1.
constexpr const char* ZeroBlock0 =
    "3e00ef2f895f40d67f5bb8e81f09a5a12c840ec3ce9a7f3b181be188ef711a1e"
    "984ce172b9216f419f445367456d5619314a42a3da86b001387bfdb80e0cfe42";
constexpr const char* ZeroBlock1 =
    "d2aefa0deaa5c151bf0adb6c01f2a5adc0fd581259f9a2aadcf20f8fd566a26b"
    "5032ec38bbc5da98ee0c6f568b872a65a08abf251deb21bb4b56e5d8821e68aa";

// A new cipher starts at block 1, not 0, so its first 64 bytes are the second published block.
// IvSetup with counter 0 goes back to block 0, even after the cipher has been used.
TEST(ChaCha20Cipher, EightRoundKeyStreamFromCounterOne) {
    ChaCha20Cipher chacha(Bytes(32), Bytes(12));
    EXPECT_EQ(chacha.state()[12], 1u);
    Bytes out(64);
    chacha.Encrypt(Bytes(64), out);
    EXPECT_EQ(ToHex(out), ZeroBlock1);

    Bytes nonce(12);
    chacha.IvSetup(&nonce, 0);
    chacha.Encrypt(Bytes(64), out);
    EXPECT_EQ(ToHex(out), ZeroBlock0);
}

// Words 0 to 3 are the fixed ChaCha constants, 4 to 11 the key, 12 the counter and 13 to 15 the
// nonce. Bytes are read little-endian: key bytes 00 01 02 03 become 0x03020100.
TEST(ChaCha20Cipher, StateLayout) {
    Bytes key(32), nonce(12);
    for (int i = 0; i < 32; ++i) key[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 12; ++i) nonce[i] = static_cast<uint8_t>(0xa0 + i);
    ChaCha20Cipher chacha(key, nonce);
    auto& s = chacha.state();
    EXPECT_EQ(s[0], 0x61707865u);
    EXPECT_EQ(s[3], 0x6b206574u);
    EXPECT_EQ(s[4], 0x03020100u);
    EXPECT_EQ(s[11], 0x1f1e1d1cu);
    EXPECT_EQ(s[12], 1u);
    EXPECT_EQ(s[13], 0xa3a2a1a0u);
    EXPECT_EQ(s[15], 0xabaaa9a8u);
}

TEST(ChaCha20Cipher, A130ByteRangeUsesThreeBlocksAndDropsTheRest) {
    Bytes key(32, 0x11), nonce(12, 0x22);
    ChaCha20Cipher whole(key, nonce);
    Bytes data(130);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    Bytes out(130);
    whole.Encrypt(data, out);
    // 130 bytes are 64 + 64 + 2, so blocks 1, 2 and 3 are used and the counter stands at 4.
    EXPECT_EQ(whole.state()[12], 4u);

    for (uint32_t counter = 1; counter <= 3; ++counter) {
        ChaCha20Cipher one(key, nonce);
        one.IvSetup(&nonce, counter);
        Bytes block(64), stream(64);
        one.Encrypt(block, stream);
        // For counter 3, from is 128 and n is 2, so just the used start of the last block is
        // compared.
        size_t from = (counter - 1) * 64, n = std::min<size_t>(64, 130 - from);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(out[from + i], data[from + i] ^ stream[i]) << counter << ":" << i;
    }
    // The next call starts with block 4, not with the unused rest of block 3.
    ChaCha20Cipher fourth(key, nonce);
    // The rest of block 3 is lost, so enciphering data in pieces matches a single call only when
    // every piece but the last is a multiple of 64 bytes.
    fourth.IvSetup(&nonce, 4);
    Bytes expected(8), next(8);
    fourth.Encrypt(Bytes(8), expected);
    whole.Encrypt(Bytes(8), next);
    EXPECT_EQ(next, expected);
}

TEST(ChaCha20Cipher, CounterCarriesIntoWord13) {
    Bytes key(32, 0x5a), nonce(12);
    nonce[0] = 0x07;  // word 13 = 7
    ChaCha20Cipher wrapping(key, nonce);
    wrapping.IvSetup(&nonce, 0xfffffffeu);
    Bytes out(64 * 10);
    wrapping.Encrypt(Bytes(out.size()), out);  // blocks 0xfffffffe, 0xffffffff, then 0.. with word 13 = 8
    // Two of the ten blocks come before the wrap and eight after it, which leaves the counter at
    // 8. The carry raises word 13 from 7 to 8, so the counter acts as 64 bits and runs into the
    // nonce.
    EXPECT_EQ(wrapping.state()[12], 8u);
    EXPECT_EQ(wrapping.state()[13], 8u);

    Bytes carried = nonce;
    carried[0] = 0x08;
    for (uint32_t k = 0; k < 10; ++k) {
        ChaCha20Cipher one(key, nonce);
        // Unsigned addition wraps as the cipher does: k = 2 gives counter 0, and from there the
        // nonce with the carry already added is the right one.
        uint32_t counter = 0xfffffffeu + k;
        one.IvSetup(k < 2 ? &nonce : &carried, counter);
        Bytes stream(64);
        one.Encrypt(Bytes(64), stream);
        EXPECT_EQ(Bytes(out.begin() + k * 64, out.begin() + (k + 1) * 64), stream) << "block " << k;
    }
}

TEST(ChaCha20Cipher, DecryptUndoesEncryptInPlace) {
    Bytes key(32, 3), nonce(12, 4), text = Text("the quick brown fox jumps over the lazy dog, twice over");
    Bytes buffer = text;
    ChaCha20Cipher(key, nonce).Encrypt(buffer, buffer);
    EXPECT_NE(buffer, text);
    // Needs a new cipher, because the counter of the first has moved past the blocks that
    // enciphered the text.
    ChaCha20Cipher(key, nonce).Decrypt(buffer, 0, buffer, 0, static_cast<int>(buffer.size()));
    EXPECT_EQ(buffer, text);
}

TEST(ChaCha20Cipher, KeyAndNonceErrors) {
    struct Case {
        const Bytes* key;
        const Bytes* nonce;
        bool null;
        const char* text;
    };
    Bytes k16(16), k32(32), n8(8), n12(12);
    // Each case has one fault, so the message can be tied to it. The texts are compared exactly,
    // including the missing space in "Actual:16".
    for (const Case& c : {Case{nullptr, &n12, true, "Key is null"},
                          Case{&k16, &n12, false, "Key length must be 32. Actual:16"},
                          Case{&k32, nullptr, true, "Nonce is null"},
                          Case{&k32, &n8, false, "Nonce length must be 12. Actual: 8"}}) {
        try {
            ChaCha20Cipher chacha(c.key, c.nonce);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::ArgumentNullException& e) {
            EXPECT_TRUE(c.null);
            EXPECT_STREQ(e.what(), c.text);
        } catch (const engine::ArgumentException& e) {
            EXPECT_FALSE(c.null);
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}
