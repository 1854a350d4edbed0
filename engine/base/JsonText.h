#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// No document the game reads comes near this; a deeper one is somebody's attack or a broken file.
inline constexpr int kJsonMaxDepth = 64;

struct JsonParseError {
    bool failed = false;
    int code = 0;       // rapidjson::ParseErrorCode; kParseErrorTermination for a document too deep
    size_t offset = 0;  // byte offset of the problem
    std::string message;
};

// Parses every document that comes from outside the program (server answers, saved text, asset files).
// The parser runs without recursion, and a document nested deeper than maxDepth is refused before it
// is parsed, so neither parsing nor the readers' walks over the tree can exhaust the stack.
// With `validateUtf8`, text that is not valid UTF-8 is refused as well.
JsonParseError parseJson(rapidjson::Document& doc, std::string_view text, int maxDepth = kJsonMaxDepth,
                         bool validateUtf8 = false);

// The offset at which text first nests deeper than maxDepth (strings skipped), or npos.
size_t jsonTooDeepAt(std::string_view text, int maxDepth);

}  // namespace engine
