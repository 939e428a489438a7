/*
 * Checks how keys are found and derived: default keys are read by index from the deployment
 * settings, and Kdf turns such a key and a salt into the cipher key and nonce. The settings are
 * global, so the fixture resets them before and after each test. Random results are checked by
 * range, length and difference, the derivation by fixed bytes.
 */
#include <gtest/gtest.h>

#include <set>

#include "CipherTestSupport.h"
#include "util/DeploymentSettings.h"
#include "engine/Exceptions.h"
#include "net/BXKeyGen.h"

using namespace bx;
using namespace ciphertest;

class KeyGen : public ::testing::Test {
protected:
    void SetUp() override { DeploymentSettings::Reset(); }
    void TearDown() override { DeploymentSettings::Reset(); }
};

TEST_F(KeyGen, KdfKnownAnswer) {
    Bytes keyMat = Hex("000102030405060708090a0b0c0d0e0f"), salt = Hex("101112131415161718191a1b1c1d1e1f");
    // Both start empty; Kdf gives them their 16 bytes each.
    Bytes key, nonce;
    BXKeyGen::Kdf(keyMat, salt, key, nonce);
    EXPECT_EQ(ToHex(key), "46dfc1bc1cf39171f5208a1a44413686");
    EXPECT_EQ(ToHex(nonce), "b60a5e7c4b9400d4568d455ab823785f");
    Bytes key2, nonce2;
    BXKeyGen::Kdf(keyMat, salt, key2, nonce2);
    EXPECT_EQ(key2, key);
    EXPECT_EQ(nonce2, nonce);
}

TEST_F(KeyGen, XorAndItsShortOutput) {
    Bytes out(4, 9);
    BXKeyGen::Xor(0x36, Hex("00ff36"), out);
    // 36^00 = 36, 36^ff = c9 and 36^36 = 00; the fourth byte has no input and keeps its 9.
    EXPECT_EQ(ToHex(out), "36c90009");
    Bytes small(1);
    EXPECT_THROW(BXKeyGen::Xor(1, Hex("0102"), small), engine::ArgumentException);
}

TEST_F(KeyGen, DefaultKeysComeFromTheSettings) {
    // With no setting made, each index still gives a 16-byte key.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(BXKeyGen::GetDefaultKey(i).size(), 16u) << i;
    DeploymentSettings::Set("HttpPsk5", "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(ToHex(BXKeyGen::GetDefaultKey(5)), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(BXKeyGen::PskSettingName(7), "HttpPsk7");
}

TEST_F(KeyGen, IndexOutsideZeroToSevenIsRefused) {
    for (int index : {-1, 8, 15}) EXPECT_THROW(BXKeyGen::GetDefaultKey(index), engine::IndexOutOfRangeException) << index;
}

TEST_F(KeyGen, AMalformedKeySettingNamesTheSettingButNotTheValue) {
    // 32 characters is the right length for 16 bytes, so the digits are what fails here; 0011
    // below has valid digits but gives only 2 bytes.
    DeploymentSettings::Set("HttpPsk2", "secret-not-hex-secret-not-hex-xx");
    try {
        BXKeyGen::GetDefaultKey(2);
        FAIL();
    } catch (const engine::InvalidOperationException& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("HttpPsk2"), std::string::npos);
        // The value is a key, so the message must not carry it into logs.
        EXPECT_EQ(text.find("secret"), std::string::npos);
    }
    DeploymentSettings::Set("HttpPsk2", "0011");
    EXPECT_THROW(BXKeyGen::GetDefaultKey(2), engine::InvalidOperationException);
}

TEST_F(KeyGen, RandomPskIndexStaysInRangeAndMatchesItsKey) {
    // Each key is 15 zero bytes and then its own index, so key[15] tells which key was really
    // returned.
    for (int i = 0; i < 8; ++i) DeploymentSettings::Set(BXKeyGen::PskSettingName(i), std::string(30, '0') + "0" + char('0' + i));
    std::set<int> seen;
    for (int n = 0; n < 400; ++n) {
        // Starts out of range, so a call that left the index unset would fail.
        int index = -1;
        Bytes key = BXKeyGen::GetRandomPsk(index);
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 7);
        ASSERT_EQ(key[15], index);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 8u);  // 400 draws miss a key with odds of about 8 * (7/8)^400
}

TEST_F(KeyGen, RandomGivesFreshBytes) {
    EXPECT_EQ(BXKeyGen::Random(0).size(), 0u);
    EXPECT_EQ(BXKeyGen::Random(16).size(), 16u);
    EXPECT_NE(BXKeyGen::Random(16), BXKeyGen::Random(16));
    EXPECT_THROW(BXKeyGen::Random(-1), engine::ArgumentOutOfRangeException);
}
