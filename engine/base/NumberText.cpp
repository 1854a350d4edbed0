/*
 * Number and text conversion comes in two builds chosen by the preprocessor: one on <charconv>,
 * one on strtod and snprintf. In the second, reading first turns away forms that only strtod
 * accepts, and writing tries growing digit counts until the text reads back equal.
 */
#include "engine/base/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

#if defined(__cpp_lib_to_chars) && !defined(LH_PORTABLE_NUMBER_TEXT)

std::optional<double> readDouble(std::string_view text) {
    double parsed = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, parsed);
    // Both tests matter: "3.5x" parses without error but stops at the x, so it is refused.
    if (error != std::errc() || ptr != end) return std::nullopt;
    return parsed;
}

namespace {
template <class Number, class... Format>
std::string charsText(Number value, Format... format) {
    char buffer[400];
    auto [ptr, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    return error == std::errc() ? std::string(buffer, ptr) : std::string();
}
}  // namespace

std::string shortestText(double value) {
    return charsText(value);
}
std::string shortestText(float value) {
    return charsText(value);
}
std::string shortestFixedText(double value) {
    return charsText(value, std::chars_format::fixed);
}

#else

std::optional<double> readDouble(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
        text.front() == '\n' || text.find_first_of("xX") != std::string_view::npos)
        return std::nullopt;
    // strtod needs a closing zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return parsed;
}

namespace {
// The fewest digits that read back as the same number.
template <class Number>
std::string roundTrip(Number value, const char* format, int from, int to) {
    char buffer[400];
    for (int digits = from; digits <= to; ++digits) {
        std::snprintf(buffer, sizeof buffer, format, digits, double(value));
        // The cast compares in the caller's type: 0.1f stops at "0.1", although 0.1 read as a
        // double differs from the widened float.
        if (static_cast<Number>(std::strtod(buffer, nullptr)) == value) break;
    }
    // printf and <charconv> write exponents alike ("1e+20", "1e-05").
    std::string text(buffer);
    return text;
}
}  // namespace

std::string shortestText(double value) {
    // NaN never equals itself, so the round-trip loop could not recognise a match.
    if (value != value) return "nan";
    // 17 significant digits are enough for any double, as 9 are for any float.
    return roundTrip(value, "%.*g", 1, 17);
}
std::string shortestText(float value) {
    if (value != value) return "nan";
    return roundTrip(value, "%.*g", 1, 9);
}
std::string shortestFixedText(double value) {
    if (value != value) return "nan";
    // The smallest positive double, about 4.9e-324, first reads back at 324 decimals, so 340
    // leaves room.
    return roundTrip(value, "%.*f", 0, 340);
}

#endif

}  // namespace engine
