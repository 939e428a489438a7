/*
 * Checks how text becomes floats, doubles and 32-bit integers. Good texts are compared with exact
 * values, bad ones must make the Try forms return false, and the throwing forms must raise
 * FormatException. The first test changes the process-wide C locale and puts it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "engine/Exceptions.h"
#include "engine/NumberParse.h"

TEST(NumberParse, FloatsReadTheSameWhateverTheLocale) {
    struct Case {
        const char* text;
        float value;
    };
    // Commas are skipped, not read as decimal points, so "1,5" is 15. Blanks at the ends are
    // ignored, and a value beyond float's range becomes infinity instead of failing.
    const Case cases[] = {
        {"1.5", 1.5f}, {" -0.25 ", -0.25f}, {"+3", 3}, {"1,5", 15}, {"1,234.5", 1234.5f},
        {"2e3", 2000}, {"1.5E-1", 0.15f}, {".5", 0.5f}, {"7.", 7}, {"1e999", INFINITY},
    };
    // A locale with a comma for the decimal point must not matter; the
    // system may not have one, the invariant rules hold either way.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    for (auto& c : cases) EXPECT_EQ(engine::ParseSingle(c.text), c.value) << c.text;
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(std::isnan(engine::ParseDouble("NaN")));
    EXPECT_EQ(engine::ParseDouble("-Infinity"), -INFINITY);
    EXPECT_EQ(engine::ParseDouble("1e-999"), 0.0);
}

TEST(NumberParse, MalformedTextsThrow) {
    for (const char* text : {"", " ", "1.5x", "1..5", ",5", "e5", "1e", "--1", "0x10", "1 5"}) {
        float out = 0;
        EXPECT_FALSE(engine::TryParseSingle(text, out)) << text;
        EXPECT_THROW(engine::ParseSingle(text), engine::FormatException) << text;
    }
}

TEST(NumberParse, Integers) {
    EXPECT_EQ(engine::ParseInt32(" 42 "), 42);
    EXPECT_EQ(engine::ParseInt32("-2147483648"), INT32_MIN);
    EXPECT_EQ(engine::ParseInt32("+2147483647"), INT32_MAX);
    int32_t out = 0;
    // Integers are stricter than floats: the comma in "1,000" fails here.
    for (const char* text : {"1.0", "1,000", "", "-", "12a"}) EXPECT_FALSE(engine::TryParseInt32(text, out)) << text;
    try {
        // One above INT32_MAX. Overflow throws the same type as malformed text, so only the
        // message tells them apart.
        engine::ParseInt32("2147483648");
        FAIL();
    } catch (const engine::FormatException& e) {
        EXPECT_STREQ(e.what(), "Value was either too large or too small for an Int32.");
    }
    EXPECT_THROW(engine::ParseInt32("x"), engine::FormatException);
}
