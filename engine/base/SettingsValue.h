#pragma once

#include <optional>
#include <string>
#include <variant>

namespace engine {

// One stored setting. The alternative's index is also its type code in the database, so the order
// of the alternatives is part of the file format: append, never reorder.
using SettingsValue = std::variant<bool, int, float, double, std::string>;

enum class SettingsType : int { Bool = 0, Integer = 1, Float = 2, Double = 3, String = 4 };

inline SettingsType typeOf(const SettingsValue& value) {
    return static_cast<SettingsType>(value.index());
}

// Reading a value as another type than it was stored with. Empty means "no sensible conversion":
// the getter then returns the caller's default.
//  - bool:    numbers are true when non-zero; text "true"/"1" and "false"/"0" only.
//  - integer: bool is 0/1; a real is truncated toward zero when it fits in an int; text must be a
//             whole number or a decimal number ("42", "-7", "1500.000000") that fits.
//  - float, double: bool is 0/1, integers convert; text must be a finite decimal number;
//             a double beyond the float range has no float value.
//  - string:  bool is "true"/"false", numbers are their shortest round-trip decimal text.
std::optional<bool> toBool(const SettingsValue& value);
std::optional<int> toInteger(const SettingsValue& value);
std::optional<float> toFloat(const SettingsValue& value);
std::optional<double> toDouble(const SettingsValue& value);
std::string toText(const SettingsValue& value);

}  // namespace engine
