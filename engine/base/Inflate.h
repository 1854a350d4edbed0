#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// True when the bytes start like a gzip member or a zlib stream.
bool looksDeflated(const std::vector<uint8_t>& bytes);

// Inflates a gzip member or a zlib stream (the header tells which). Empty when the data is damaged,
// truncated or would grow past `maxSize` (a hostile file must not exhaust memory).
std::optional<std::vector<uint8_t>> inflateBytes(const std::vector<uint8_t>& bytes, size_t maxSize);

}  // namespace engine
