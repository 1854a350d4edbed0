#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Numbers as text the way <charconv> writes and reads them: independent of the locale, and the
// shortest text that reads back as the same number. The browser build's C++ library has no
// floating-point <charconv>; there the same results come from printf and strtod.

// The whole text is one number ("3.5", "-1e-3", "inf"); no leading blanks, '+' or hexadecimal.
std::optional<double> readDouble(std::string_view text);
// Shortest round-trip text: 0.1 -> "0.1", 1e+20 -> "1e+20".
std::string shortestText(double value);
std::string shortestText(float value);
// Shortest round-trip text without an exponent: 1e12 -> "1000000000000".
std::string shortestFixedText(double value);

}  // namespace engine
