#include "engine/core/Value.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/base/NumberText.h"

namespace engine {
namespace {

// Leading blanks are skipped and trailing junk ignored ("12px" -> 12), as loose text fields expect.
double parseNumber(const std::string& s) {
    // strtod leaves end at begin when it finds no number, so "abc" and "" give 0, as does the text
    // "nan". Text too large for a double comes back as infinity and is passed on; clampToInt()
    // then turns it into an int limit.
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(begin, &end);
    if (end == begin || std::isnan(d)) return 0.0;
    return d;
}

// The limits are tested before the cast because converting an out-of-range double to int is
// undefined behavior. 3e9 becomes INT_MAX.
int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);  // truncates toward zero: 3.7 -> 3, -3.7 -> -3
}

}  // namespace

int Value::asInt() const {
    switch (getType()) {
        case Type::None:
            return 0;
        case Type::Int:
            return std::get<int>(v_);
        case Type::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Type::Double:
            return clampToInt(std::get<double>(v_));
        case Type::String: {
            const std::string& s = std::get<std::string>(v_);
            // Integers are parsed exactly; anything else goes through the floating-point reading.
            std::string_view sv(s);
            while (!sv.empty() && (sv.front() == ' ' || sv.front() == '\t')) sv.remove_prefix(1);
            // from_chars accepts a minus sign but no plus, so "+5" would fail without this.
            if (!sv.empty() && sv.front() == '+') sv.remove_prefix(1);
            int out = 0;
            auto [ptr, ec] = std::from_chars(sv.data(), sv.data() + sv.size(), out);
            // Stopping at '.', 'e' or 'E' may mean the number goes on: "1e3" stops after 1 here
            // and is read again as 1000, while "12px" returns 12 at once. Digits beyond the int
            // range set ec and end up clamped below.
            if (ec == std::errc() &&
                (ptr == sv.data() + sv.size() || (*ptr != '.' && *ptr != 'e' && *ptr != 'E')))
                return out;
            return clampToInt(parseNumber(s));
        }
    }
    return 0;
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::None:
            return false;
        case Type::Int:
            return std::get<int>(v_) != 0;
        case Type::Bool:
            return std::get<bool>(v_);
        case Type::Double:
            return std::get<double>(v_) != 0.0;
        case Type::String: {
            const std::string& s = std::get<std::string>(v_);
            // Text is compared literally, not parsed, so "0.0", "False" and " 0" all count as
            // true.
            return !(s.empty() || s == "0" || s == "false");
        }
    }
    return false;
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::None:
            return 0.0;
        case Type::Int:
            return std::get<int>(v_);
        case Type::Bool:
            return std::get<bool>(v_) ? 1.0 : 0.0;
        case Type::Double:
            return std::get<double>(v_);
        case Type::String:
            return parseNumber(std::get<std::string>(v_));
    }
    return 0.0;
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::None:
            return {};
        case Type::Int:
            return std::to_string(std::get<int>(v_));
        case Type::Bool:
            return std::get<bool>(v_) ? "true" : "false";
        case Type::Double: {
            // Shortest text that reads back as the same double: 3.7 -> "3.7", not "3.700000".
            // Plain digits while they are short (1e12 -> "1000000000000"), exponents beyond.
            const double d = std::get<double>(v_);
            const bool plain = std::fabs(d) < 1e15 && (d == 0.0 || std::fabs(d) >= 1e-4);
            return plain ? shortestFixedText(d) : shortestText(d);
        }
        case Type::String:
            return std::get<std::string>(v_);
    }
    return {};
}

}  // namespace engine
