#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Code points of UTF-8 text with the byte offset where each starts. Malformed bytes become U+FFFD
// (one per byte) instead of being dropped, so a bad string still shows that something is wrong.
struct CodePoint {
    char32_t value;
    size_t offset;
    size_t length;
};
std::vector<CodePoint> decodeUtf8(std::string_view text);

}  // namespace engine
