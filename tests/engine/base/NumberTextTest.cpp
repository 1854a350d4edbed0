// Numbers as text: the same results from <charconv> and, where the browser build has none, from
// printf and strtod (number_text_portable_tests builds that path here).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/NumberText.h"

namespace {

TEST(NumberText, ShortestTextReadsBackAsTheSameNumber) {
    struct Case {
        double value;
        const char* text;
    };
    // The shorter notation wins: 1e20 is 5 characters as "1e+20" but 21 as digits, while
    // 123456789.125 stays plain. The last two are the smallest and the largest positive finite
    // doubles.
    for (const Case& c : {Case{0.1, "0.1"}, Case{3.7, "3.7"}, Case{-2.5, "-2.5"}, Case{1e20, "1e+20"},
                          Case{1e-5, "1e-05"}, Case{123456789.125, "123456789.125"}, Case{0.0, "0"},
                          Case{1.0 / 3.0, "0.3333333333333333"}, Case{5e-324, "5e-324"},
                          Case{1.7976931348623157e308, "1.7976931348623157e+308"}}) {
        SCOPED_TRACE(c.text);
        const std::string text = engine::shortestText(c.value);
        EXPECT_EQ(engine::readDouble(text), c.value) << text;
        EXPECT_EQ(text, c.text);
    }
    // The float must be shortened as a float: widened to double first, 0.1f would read
    // 0.10000000149011612.
    EXPECT_EQ(engine::shortestText(0.1f), "0.1");
    EXPECT_EQ(engine::shortestText(16777216.0f), "16777216");
}

TEST(NumberText, FixedTextHasNoExponent) {
    // The shortest form would be "1e+12"; the fixed form writes out all 13 digits.
    EXPECT_EQ(engine::shortestFixedText(1e12), "1000000000000");
    EXPECT_EQ(engine::shortestFixedText(3.7), "3.7");
    EXPECT_EQ(engine::shortestFixedText(0.0001), "0.0001");
    EXPECT_EQ(engine::shortestFixedText(-42.0), "-42");
}

TEST(NumberText, OnlyAWholeNumberIsRead) {
    EXPECT_EQ(engine::readDouble("1e5"), 1e5);
    EXPECT_EQ(engine::readDouble("-0.25"), -0.25);
    // Infinity counts as a number here, unlike the texts below.
    const auto infinity = engine::readDouble("inf");
    ASSERT_TRUE(infinity.has_value());
    EXPECT_TRUE(std::isinf(*infinity));
    // strtod alone would skip the leading space, take the plus sign and the hex form, and stop
    // quietly after 1.5 in "1.5abc". Each must be refused whole.
    for (const char* text : {"", " 1", "+1", "1 ", "0x10", "1.5abc", "abc", "--1"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(engine::readDouble(text).has_value());
    }
}

}  // namespace
