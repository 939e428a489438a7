#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Exceptions.h"
#include "engine/Format.h"

namespace {

using engine::FormatText;

// The rounding rule at the halfway cases: 7 significant digits for floats, 15
// for doubles, then half away from zero.
TEST(FormatTest, HalfwayCasesRoundAwayFromZero) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // Rounding works on the shortened decimal text, not on the binary value. 1.005f is stored as
    // about 1.004999995, becomes 1.005 at 7 digits and then 1.01. 1.44999f keeps its digits at
    // that step, lies below the half and gives 1.4.
    const Case cases[] = {
        {FormatText("{0:f2}", 0.125f), "0.13"},
        {FormatText("{0:f2}", -0.125f), "-0.13"},
        {FormatText("{0:f0}", 2.5f), "3"},
        {FormatText("{0:f0}", -2.5), "-3"},
        {FormatText("{0:f0}", 0.5), "1"},
        {FormatText("{0:f2}", 2.675), "2.68"},   // binary 2.67499999...: the 15-digit text decides
        {FormatText("{0:f2}", 1.005), "1.01"},
        {FormatText("{0:f2}", 1.005f), "1.01"},
        {FormatText("{0:f1}", 0.05f), "0.1"},
        {FormatText("{0:.0}", 12.35f), "12.4"},
        {FormatText("{0:.0}", 1.45f), "1.5"},
        {FormatText("{0:.0}", 1.44999f), "1.4"},
        {FormatText("{0:.00}", 999.995f), "1000.00"},
        {FormatText("{0:0}", 0.5f), "1"},
        {FormatText("{0:0}", 1.5), "2"},
        {FormatText("{0:#}", 0.4), ""},
        {FormatText("{0:f3}", 0.0005), "0.001"},
        {FormatText("{0:n1}", 1234.45), "1,234.5"},
        {FormatText("{0:e2}", 1.125), "1.13e+000"},
        {FormatText("{0}", 0.1f + 0.2f), "0.3"},
        {FormatText("{0}", 0.1 + 0.2), "0.3"},
        {FormatText("{0}", 1.0f / 3), "0.3333333"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(FormatTest, CustomPatterns) {
    struct Case {
        std::string text;
        const char* expected;
    };
    // Each comma directly before the end of the whole-number digits divides by 1000, so "0,,"
    // turns 2500000000 into 2500. A percent sign multiplies by 100: 0.1234 becomes 12.34 and
    // prints as 12.3%. Semicolons separate the patterns for positive, negative and zero values,
    // and the negative one replaces the minus sign with its own marks. A negative value that
    // rounds to zero, such as -0.004, loses its sign.
    const Case cases[] = {
        {FormatText("{0:.0}K", 1.001f), "1.0K"},
        {FormatText("{0:.0}", 0.25f), ".3"},
        {FormatText("{0:.0}", 5), "5.0"},
        {FormatText("{0:.00}B", 2.5f), "2.50B"},
        {FormatText("{0:0.00}", -0.004), "0.00"},
        {FormatText("{0:00.##}", 3.1), "03.1"},
        {FormatText("{0:#,##0}", 1234567), "1,234,567"},
        {FormatText("{0:#,##0.00}", -1234.5), "-1,234.50"},
        {FormatText("{0:0,,}M", 2500000000LL), "2500M"},
        {FormatText("{0:0.#%}", 0.1234), "12.3%"},
        {FormatText("{0:0'x'0}", 45), "4x5"},
        {FormatText("{0:\\#0}", 7), "#7"},
        {FormatText("{0:0 \"pts\"}", 12), "12 pts"},
        {FormatText("{0:0.0;(0.0);zero}", 1.25), "1.3"},
        {FormatText("{0:0.0;(0.0);zero}", -1.25), "(1.3)"},
        {FormatText("{0:0.0;(0.0);zero}", 0), "zero"},
        {FormatText("{0:0.00E+00}", 12345.0), "1.23E+04"},
        {FormatText("{0:0.0e0}", 0.00125), "1.3e-3"},
        {FormatText("{0:00}", 123), "123"},
        {FormatText("{0:000}", -7), "-007"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(FormatTest, CompositeTexts) {
    EXPECT_EQ(FormatText("copy from {0} to {1}", "a", "b"), "copy from a to b");
    EXPECT_EQ(FormatText("{1}{0}{1}", 1, "x"), "x1x");
    // A positive width pads on the left and a negative one on the right, here to five characters.
    EXPECT_EQ(FormatText("[{0,5}|{0,-5}]", 42), "[   42|42   ]");
    // The outer doubled braces become single literal ones and the inner pair is the field.
    EXPECT_EQ(FormatText("{{{0}}}", true), "{True}");
    EXPECT_EQ(FormatText("{0:d4} {0:x} {0:X8}", 255), "0255 ff 000000FF");
    EXPECT_EQ(FormatText("{0}", nullptr), "");
    EXPECT_EQ(FormatText("{0}", std::numeric_limits<double>::infinity()), "Infinity");
    // Index 1 needs a second argument, so one argument is too few.
    EXPECT_THROW(FormatText("{1}", 1), engine::FormatException);
    EXPECT_THROW(FormatText("{0", 1), engine::FormatException);
    EXPECT_THROW(FormatText("}", 1), engine::FormatException);
    EXPECT_THROW(FormatText("{0:k2}", 1.5), engine::FormatException);
    // Hexadecimal needs an integer; a double is refused instead of being truncated.
    EXPECT_THROW(FormatText("{0:x}", 1.5), engine::FormatException);
}

// The lenient form never throws: what it cannot fill stays as written.
TEST(FormatTest, LenientFormFillsWhatItCanAndKeepsTheRest) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        engine::LenientOptions options;
        const char* expected;
    };
    // With escapes off, doubled braces are not merged: in "{{0}}" the inner field is filled and
    // the outer braces stay, giving "{v}".
    const engine::LenientOptions firstArgOnly{.braceEscapes = false, .maxFills = 1};
    // The lenient form fills plain indexes, so a field with a width or a format, such as "{0,5}",
    // stays as written. With maxFills at 1, a field that has no argument does not use up the fill:
    // "{1} {0}" still gives "{1} v".
    const Case cases[] = {
        {"{0} of {1}", {"3", "5"}, {}, "3 of 5"},
        {"{1}{0}{1}", {"a", "b"}, {}, "bab"},
        {"{0} {1} {", {"only"}, {}, "only {1} {"},
        {"{{0}} }} {", {"x"}, {}, "{0} } {"},
        {"{0,5} {0:f2} {x} {}", {"v"}, {}, "{0,5} {0:f2} {x} {}"},
        {"", {"v"}, {}, ""},
        {"{0} and {0}", {"v"}, firstArgOnly, "v and {0}"},
        {"{1} {0}", {"v"}, firstArgOnly, "{1} v"},
        {"{{0}}", {"v"}, firstArgOnly, "{v}"},
        {"no argument", {"v"}, firstArgOnly, "no argument"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::FormatLenient(c.format, c.args, c.options), c.expected) << c.format;
}

}  // namespace
