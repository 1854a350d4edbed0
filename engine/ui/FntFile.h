#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// What a bitmap-font description says, read from any of the forms font generators write: the text
// ".fnt" (info / common / page / char / kerning lines), the XML one (the same tags as elements, also
// what distance-field generators write, with a <distanceField>), and the binary one (version 3 blocks).
// The JSON form is refused by name.
class FntFile {
  public:
    // What a page channel holds (common's alphaChnl, redChnl, greenChnl, blueChnl).
    enum class ChannelUse { Glyph = 0, Outline = 1, GlyphAndOutline = 2, Zero = 3, One = 4 };
    // Per-glyph chnl bits when glyphs are packed one per channel.
    static constexpr int kBlue = 1, kGreen = 2, kRed = 4, kAlpha = 8, kAllChannels = 15;

    struct Glyph {
        Rect rect;  // in the page, pixels from the top-left
        float xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
        int channel = kAllChannels;
    };

    std::string face;
    float lineHeight = 0;
    float base = 0;
    bool packed = false;
    ChannelUse alpha = ChannelUse::Glyph, red = ChannelUse::Glyph, green = ChannelUse::Glyph,
               blue = ChannelUse::Glyph;
    std::map<int, std::string> pages;  // id → file name beside the description
    std::map<char32_t, Glyph> glyphs;
    std::map<std::pair<char32_t, char32_t>, float> kernings;
    // Distance-field fonts ("msdf", "sdf", "psdf", "mtsdf"): the field's range in page pixels.
    std::string fieldType;
    float distanceRange = 0;

    // Reads any supported form, telling them apart by their first bytes. Empty (and one log line naming
    // `sourceName` and the reason) when the bytes are no font or a form we do not read.
    static std::optional<FntFile> parse(const std::vector<uint8_t>& bytes, std::string_view sourceName);

  private:
    // One tag with its attributes, as both the text and the XML forms carry them.
    void apply(std::string_view tag, const std::map<std::string, std::string, std::less<>>& attributes);
    static std::optional<FntFile> parseText(std::string_view text);
    static std::optional<FntFile> parseXml(std::string_view text, std::string& error);
    static std::optional<FntFile> parseBinary(const std::vector<uint8_t>& bytes, std::string& error);
    bool sawCommon_ = false;
    bool badNumber_ = false;
};

}  // namespace engine
