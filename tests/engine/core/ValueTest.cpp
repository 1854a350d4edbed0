/*
 * Checks how a Value converts between number, truth value and text, with one table row for each
 * input and its expected results, and that equality is strict about type.
 */
#include <gtest/gtest.h>

#include "engine/core/Value.h"

using engine::Value;

TEST(ValueTest, LooseConversions) {
    struct Case {
        Value value;
        int asInt;
        bool asBool;
        double asDouble;
        std::string asString;
    };
    // Numbers are cut towards zero (-3.7 gives -3) and held within int range (1e12 gives INT_MAX).
    // Text counts by its leading number, so " 7px" is 7. "abc" is 0 as a number yet true, while
    // "0" and "false" are false.
    const Case cases[] = {
        {Value(), 0, false, 0.0, ""},        {Value(12), 12, true, 12.0, "12"},
        {Value(true), 1, true, 1.0, "true"}, {Value(false), 0, false, 0.0, "false"},
        {Value(3.7), 3, true, 3.7, "3.7"},   {Value(-3.7), -3, true, -3.7, "-3.7"},
        {Value("12"), 12, true, 12.0, "12"}, {Value(""), 0, false, 0.0, ""},
        {Value("0"), 0, false, 0.0, "0"},    {Value("false"), 0, false, 0.0, "false"},
        {Value("2.5"), 2, true, 2.5, "2.5"}, {Value(" 7px"), 7, true, 7.0, " 7px"},
        {Value("abc"), 0, true, 0.0, "abc"}, {Value(1e12), INT_MAX, true, 1e12, "1000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    EXPECT_EQ(Value("12").getType(), Value::Type::String);
    EXPECT_EQ(Value(12), Value(12));
    // Equality does not use the loose conversions: both give 12 as int, but their types differ.
    EXPECT_NE(Value(12), Value("12"));
}
