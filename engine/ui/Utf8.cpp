/*
 * Decodes UTF-8 in one pass, reading the length from the lead byte and then folding in the
 * continuation bytes.
 */
#include "engine/ui/Utf8.h"

namespace engine {

std::vector<CodePoint> decodeUtf8(std::string_view text) {
    std::vector<CodePoint> out;
    // Each entry uses at least one byte, so this is enough room.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        size_t length = byte < 0x80           ? 1
                        : (byte >> 5) == 0x6  ? 2
                        : (byte >> 4) == 0xe  ? 3
                        : (byte >> 3) == 0x1e ? 4
                                              : 0;
        char32_t value = length == 1   ? byte
                         : length == 2 ? (byte & 0x1f)
                         : length == 3 ? (byte & 0x0f)
                                       : (byte & 0x07);
        // A sequence cut off by the end of the text counts as malformed.
        bool ok = length > 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) ok = false;
            // Six bits per continuation byte: E3 81 82 goes 3, then 0xC1, then 0x3042.
            value = (value << 6) | (next & 0x3f);
        }
        if (!ok) {
            out.push_back({U'\uFFFD', i, 1});
            // Moves one byte, not the claimed length, so a valid character right after a broken
            // lead byte is still decoded.
            ++i;
            continue;
        }
        out.push_back({value, i, length});
        i += length;
    }
    return out;
}

}  // namespace engine
