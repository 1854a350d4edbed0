/*
 * Checks how a stored setting of one type reads as another. A table sends bools, ints, floats,
 * doubles and strings through the bool, integer, double and text conversions, and two further
 * tests cover not-a-number and narrowing to float.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/SettingsValue.h"

namespace {

using engine::SettingsValue;

// What a getter of one type makes of a value stored as another; nullopt means "the default".
TEST(SettingsValue, ConversionsBetweenTypes) {
    const double big = 1e300;
    // Fractions are cut toward zero, so 2.75 gives 2 and -2.75 gives -2. The int limit applies
    // after the cut: 2147483647.9 still fits, 2147483648.0 does not. Text has to be a number from
    // its first character to its last, so " 42" and "42abc" fail. As a bool, "1" is accepted but
    // "42" is not. 0.1f prints as "0.1", the short form for a float, not the longer digits of its
    // double value.
    struct Case {
        SettingsValue stored;
        std::optional<bool> asBool;
        std::optional<int> asInt;
        std::optional<double> asDouble;
        std::string asText;
    } cases[] = {
        {true, true, 1, 1.0, "true"},
        {false, false, 0, 0.0, "false"},
        {-7, true, -7, -7.0, "-7"},
        {0, false, 0, 0.0, "0"},
        {2.75, true, 2, 2.75, "2.75"},
        {-2.75, true, -2, -2.75, "-2.75"},
        {0.1f, true, 0, static_cast<double>(0.1f), "0.1"},
        {big, true, std::nullopt, big, "1e+300"},
        {2147483647.9, true, 2147483647, 2147483647.9, "2147483647.9"},
        {2147483648.0, true, std::nullopt, 2147483648.0, "2147483648"},
        {std::string("42"), std::nullopt, 42, 42.0, "42"},
        {std::string("1500.000000"), std::nullopt, 1500, 1500.0, "1500.000000"},
        {std::string("1"), true, 1, 1.0, "1"},
        {std::string("true"), true, std::nullopt, std::nullopt, "true"},
        {std::string("false"), false, std::nullopt, std::nullopt, "false"},
        {std::string("99999999999"), std::nullopt, std::nullopt, 99999999999.0, "99999999999"},
        {std::string(" 42"), std::nullopt, std::nullopt, std::nullopt, " 42"},
        {std::string("42abc"), std::nullopt, std::nullopt, std::nullopt, "42abc"},
        {std::string("inf"), std::nullopt, std::nullopt, std::nullopt, "inf"},
        {std::string(""), std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::toText(c.stored));
        EXPECT_EQ(engine::toBool(c.stored), c.asBool);
        EXPECT_EQ(engine::toInteger(c.stored), c.asInt);
        auto d = engine::toDouble(c.stored);
        // Presence is compared first and stops the test on a mismatch, so both optionals hold a
        // value when they are dereferenced below.
        ASSERT_EQ(d.has_value(), c.asDouble.has_value());
        if (d) {
            EXPECT_EQ(*d, *c.asDouble);
        }
        EXPECT_EQ(engine::toText(c.stored), c.asText);
    }
}

TEST(SettingsValue, NotANumberIsNeitherTrueNorAnInteger) {
    SettingsValue nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(engine::toBool(nan), std::nullopt);
    EXPECT_EQ(engine::toInteger(nan), std::nullopt);
    // NaN is unequal even to itself, so an equality check could not confirm that it came through.
    EXPECT_TRUE(std::isnan(*engine::toDouble(nan)));
}

TEST(SettingsValue, FloatsOutOfRangeHaveNoFloatValue) {
    // The largest float is about 3.4e38, so 1e300 cannot be narrowed and gives no value.
    EXPECT_EQ(engine::toFloat(SettingsValue(1e300)), std::nullopt);
    EXPECT_EQ(engine::toFloat(SettingsValue(0.5)), 0.5f);
    EXPECT_EQ(engine::toFloat(SettingsValue(std::string("0.25"))), 0.25f);
    EXPECT_EQ(engine::toFloat(SettingsValue(3)), 3.0f);
}

}  // namespace
