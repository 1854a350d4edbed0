/*
 * Shifts six-bit values into an accumulator and writes three bytes for every four characters; the
 * one to three characters left over are handled after the loop.
 */
#include "engine/base/Base64.h"

namespace engine {

namespace {
int sextet(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return -1;
}
}  // namespace

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        if (ch == '=') {
            padded = true;
            continue;
        }
        const int value = sextet(ch);
        // Once "=" was seen, only more "=" or whitespace may follow.
        if (value < 0 || padded) return std::nullopt;
        bits = (bits << 6) | uint32_t(value);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single leftover character holds six bits, too few for a byte.
    if (count == 1) return std::nullopt;
    // Twelve bits hold one byte and four spare bits: "QQ" gives 1040, and 1040 >> 4 is 65.
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    }
    return out;
}

}  // namespace engine
