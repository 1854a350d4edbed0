/*
 * Converts a stored setting to the type a caller asks for, returning an empty optional when no
 * sensible value exists. Each conversion switches on the stored alternative. Text goes through one
 * number parser, and reals becoming integers go through one range check, so both follow the same
 * rules wherever they come from. Conversion to float builds on the one to double.
 */
#include "engine/base/SettingsValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/base/NumberText.h"

namespace engine {

namespace {

std::optional<double> parseNumber(const std::string& text) {
    const std::optional<double> parsed = readDouble(text);
    // Infinity and NaN are refused here, so text never turns into a non-finite number.
    if (!parsed || !std::isfinite(*parsed)) return std::nullopt;
    return parsed;
}

// The range is checked first because casting a real that does not fit is undefined behaviour. With
// a 32-bit int, 2147483647.9 passes and truncates to 2147483647, while 2147483648.0 is refused.
std::optional<int> realToInteger(double real) {
    // Compared as doubles: both int limits are exact there, and NaN fails every comparison.
    if (!(real > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
          real < static_cast<double>(std::numeric_limits<int>::max()) + 1.0))
        return std::nullopt;
    return static_cast<int>(real);
}

template <class Number>
std::string numberText(Number number) {
    if constexpr (std::is_integral_v<Number>)
        return std::to_string(number);
    else
        return shortestText(number);
}

}  // namespace

std::optional<bool> toBool(const SettingsValue& value) {
    switch (typeOf(value)) {
        case SettingsType::Bool:
            return std::get<bool>(value);
        case SettingsType::Integer:
            return std::get<int>(value) != 0;
        case SettingsType::Float: {
            float f = std::get<float>(value);
            // NaN compares unequal to zero and would otherwise read as true.
            if (std::isnan(f)) return std::nullopt;
            return f != 0.0f;
        }
        case SettingsType::Double: {
            double d = std::get<double>(value);
            if (std::isnan(d)) return std::nullopt;
            return d != 0.0;
        }
        case SettingsType::String: {
            const auto& text = std::get<std::string>(value);
            if (text == "true" || text == "1") return true;
            if (text == "false" || text == "0") return false;
            return std::nullopt;
        }
    }
    // Reached only when the index matches no case, as for a variant left valueless by an
    // exception.
    return std::nullopt;
}

std::optional<int> toInteger(const SettingsValue& value) {
    switch (typeOf(value)) {
        case SettingsType::Bool:
            return std::get<bool>(value) ? 1 : 0;
        case SettingsType::Integer:
            return std::get<int>(value);
        case SettingsType::Float:
            return realToInteger(std::get<float>(value));
        case SettingsType::Double:
            return realToInteger(std::get<double>(value));
        case SettingsType::String: {
            const auto& text = std::get<std::string>(value);
            int whole = 0;
            const char* end = text.data() + text.size();
            auto [ptr, error] = std::from_chars(text.data(), end, whole);
            // The whole text must be used up. "1500.000000" stops at the point after 1500, so it
            // falls through to the real parser and still gives 1500.
            if (error == std::errc() && ptr == end) return whole;
            // Too many digits for an int, such as "3000000000" with 32 bits: no second attempt as
            // a real is needed.
            if (error == std::errc::result_out_of_range) return std::nullopt;
            if (auto real = parseNumber(text)) return realToInteger(*real);
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<double> toDouble(const SettingsValue& value) {
    switch (typeOf(value)) {
        case SettingsType::Bool:
            return std::get<bool>(value) ? 1.0 : 0.0;
        case SettingsType::Integer:
            return std::get<int>(value);
        case SettingsType::Float:
            // Widening is exact, so a stored 0.1f shows its float rounding, about
            // 0.100000001490116.
            return std::get<float>(value);
        case SettingsType::Double:
            return std::get<double>(value);
        case SettingsType::String:
            return parseNumber(std::get<std::string>(value));
    }
    return std::nullopt;
}

std::optional<float> toFloat(const SettingsValue& value) {
    // A stored float is returned untouched, including infinity and NaN.
    if (const float* f = std::get_if<float>(&value)) return *f;
    auto real = toDouble(value);
    if (!real) return std::nullopt;
    // Only finite doubles are range-checked: 1e39 has no float value, while a stored infinity
    // stays infinity.
    if (std::isfinite(*real) && std::fabs(*real) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*real);
}

std::string toText(const SettingsValue& value) {
    switch (typeOf(value)) {
        case SettingsType::Bool:
            return std::get<bool>(value) ? "true" : "false";
        case SettingsType::Integer:
            return numberText(std::get<int>(value));
        case SettingsType::Float:
            return numberText(std::get<float>(value));
        case SettingsType::Double:
            return numberText(std::get<double>(value));
        case SettingsType::String:
            return std::get<std::string>(value);
    }
    return {};
}

}  // namespace engine
