#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/artbuild/Image.h"

namespace artbuild {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct BitmapFontOptions {
    std::string fontPath;
    long faceIndex = 0;
    int pointSize = 48;
    int outline = 3;                  // dark rim around each glyph, in pixels
    int shadowOffset = 3;             // the rim repeated this far below, half transparent
    std::string characters;           // UTF-8
    Colour top{0xFF, 0xF2, 0xCC};     // Cream at the cap height
    Colour middle{0xF5, 0xB8, 0x3D};  // Lantern Gold
    Colour bottom{0xD9, 0x82, 0x1C};  // Amber at the baseline
    Colour rim{0x1B, 0x0F, 0x24};     // Ink
};

struct BitmapGlyph {
    std::uint32_t id = 0;
    Rect pageRect;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
};

struct BitmapFont {
    std::string face;
    int size = 0;
    int outline = 0;
    int lineHeight = 0;
    int base = 0;
    Image page;
    std::vector<BitmapGlyph> glyphs;  // in the order of the characters asked for
};

// Renders each character with SDL2_ttf and packs the glyphs on one page. Throws std::runtime_error when
// the font cannot be opened, a character is repeated, or the font has no glyph for it.
BitmapFont buildBitmapFont(const BitmapFontOptions& options);

// The text form of the common bitmap-font format (info, common, page, chars, char lines).
std::string fntText(const BitmapFont& font, const std::string& pageFileName);

// Decodes UTF-8 into code points; throws std::invalid_argument on malformed input.
std::vector<std::uint32_t> decodeUtf8(const std::string& text);

}  // namespace artbuild
