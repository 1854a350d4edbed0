#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// Standard base64 (RFC 4648, "+/" alphabet, "=" padding) as property lists and editors embed binary
// data. Whitespace and line breaks are skipped; any other stray character makes the text invalid.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

}  // namespace engine
