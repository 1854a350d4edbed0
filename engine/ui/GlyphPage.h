#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/FntFile.h"

namespace engine {

// Turns a bitmap-font page, as its generator laid it out, into pictures that draw glyphs the way the
// label tints them: coverage in alpha. Generators also put coverage in grey or colour channels (an
// 8-bit page, alpha "set to one"), one glyph per channel (packed pages), or a distance field.
class GlyphPage {
  public:
    // The page for glyphs that use all channels. A page whose alpha carries the glyphs is used as it
    // is (and may be decoded again from `path`); one whose alpha is flat or declared constant takes its
    // coverage from the colour channels that hold glyph data. Takes ownership of `rgba` (RGBA32).
    static RefPtr<Texture> allChannels(SDL_Surface* rgba, const FntFile& font, const std::string& path);
    // White with the coverage of one channel (FntFile::kRed ... kAlpha) of a packed page.
    static RefPtr<Texture> oneChannel(SDL_Surface* rgba, int channelBit);
    // White with the coverage of a (multi-channel) signed distance field at its own size: the median
    // of red, green and blue is the distance, `range` pixels wide.
    static RefPtr<Texture> distanceField(SDL_Surface* rgba, float range);
};

}  // namespace engine
