/*
 * Pins down the edge cases of the ASCII string helpers and of the Base64 codec, mostly with fixed
 * inputs and their exact results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Strings.h"
#include "util/Base64.h"

namespace {

TEST(TextHelpersTest, CaseAndTrimTouchAsciiOnly) {
    EXPECT_EQ(engine::strings::Lower("Zh-CN_ÄÉ"), "zh-cn_ÄÉ");
    EXPECT_EQ(engine::strings::Upper("zh-cn_äé"), "ZH-CN_äé");
    EXPECT_EQ(engine::strings::Trim(" \t\v zh \r\n"), "zh");
    // A given character set replaces the default one, so \v and \f stay.
    EXPECT_EQ(engine::strings::Trim("\vzh\f", " \t\r\n"), "\vzh\f");
    EXPECT_EQ(engine::strings::Trim(" \n "), "");
    EXPECT_EQ(engine::strings::ReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(engine::strings::ReplaceAll("a{0}a", "", "x"), "a{0}a");
}

TEST(TextHelpersTest, Base64RoundTripsAndRefusesWhatIsNotBase64) {
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x10, 0x80, 'x'};
    std::vector<uint8_t> back;
    ASSERT_TRUE(bx::Base64::Decode(bx::Base64::Encode(bytes), back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(bx::Base64::Encode(std::vector<uint8_t>{'a', 'b'}), "YWI=");
    ASSERT_TRUE(bx::Base64::Decode("YW\nI=", back));  // line breaks are skipped
    EXPECT_EQ(back, (std::vector<uint8_t>{'a', 'b'}));
    ASSERT_TRUE(bx::Base64::Decode("", back));
    EXPECT_TRUE(back.empty());
    // In order: a missing fourth character, padding inside a group, data after padding, a foreign
    // character, and three padding signs.
    for (const char* bad : {"YWI", "Y=WI", "YWI=YWI=", "YW*=", "YQ==="}) EXPECT_FALSE(bx::Base64::Decode(bad, back)) << bad;
}

}  // namespace
