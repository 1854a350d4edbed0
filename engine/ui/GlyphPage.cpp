/*
 * Turns a loaded RGBA glyph page into a texture whose alpha is the glyph coverage, whichever
 * channels the font file kept it in. There is one function for pages read as a whole, one for
 * glyphs packed one per channel, and one for distance fields. All three build new pixels through
 * mapped, except that a page with useful alpha is passed on as it is.
 */
#include "engine/ui/GlyphPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {

namespace {

using Use = FntFile::ChannelUse;

bool carriesData(Use use) {
    return use == Use::Glyph || use == Use::Outline || use == Use::GlyphAndOutline;
}

// A new RGBA32 surface of the same size, each pixel made from the source's (r, g, b, a).
SDL_Surface* mapped(SDL_Surface* rgba, const std::function<void(const uint8_t* in, uint8_t* out)>& pixel) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, rgba->w, rgba->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, not width times 4, since a surface may pad its rows.
        const auto* in = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        auto* o = static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch);
        for (int x = 0; x < rgba->w; ++x, in += 4, o += 4) pixel(in, o);
    }
    return out;
}

bool alphaIsFlat(SDL_Surface* rgba) {
    const auto* first = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* in = first + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x, in += 4) {
            if (in[3] != first[3]) return false;
        }
    }
    return true;
}

}  // namespace

RefPtr<Texture> GlyphPage::allChannels(SDL_Surface* rgba, const FntFile& font, const std::string& path) {
    if (!rgba) return nullptr;
    if (carriesData(font.alpha) && !alphaIsFlat(rgba)) return Texture::createWithSurface(rgba, path);
    // Coverage lives in the colour channels: the brightest channel that holds glyph data is the alpha,
    // the colours are what remains once it is taken out (white for grey pages).
    const bool useR = carriesData(font.red), useG = carriesData(font.green), useB = carriesData(font.blue);
    const bool any = useR || useG || useB;
    SDL_Surface* out = mapped(rgba, [&](const uint8_t* in, uint8_t* o) {
        unsigned coverage = 0;
        if (!any || useR) coverage = std::max<unsigned>(coverage, in[0]);
        if (!any || useG) coverage = std::max<unsigned>(coverage, in[1]);
        if (!any || useB) coverage = std::max<unsigned>(coverage, in[2]);
        // Dividing by the coverage restores full colour: (100, 50, 0) becomes (255, 127, 0) with
        // alpha 100. The cap is for a channel without glyph data that is brighter than the
        // coverage, and zero coverage gives white instead of a division by zero.
        for (int c = 0; c < 3; ++c) o[c] = coverage ? uint8_t(std::min(255u, in[c] * 255u / coverage)) : 255;
        o[3] = uint8_t(coverage);
    });
    SDL_FreeSurface(rgba);
    return Texture::createWithSurface(out);
}

RefPtr<Texture> GlyphPage::oneChannel(SDL_Surface* rgba, int channelBit) {
    // The font's bits run blue, green, red, alpha, but the bytes run red, green, blue, alpha. Any
    // other value, the all-channels mask included, reads alpha.
    const int index = channelBit == FntFile::kRed     ? 0
                      : channelBit == FntFile::kGreen ? 1
                      : channelBit == FntFile::kBlue  ? 2
                                                      : 3;
    return Texture::createWithSurface(mapped(rgba, [&](const uint8_t* in, uint8_t* o) {
        o[0] = o[1] = o[2] = 255;
        o[3] = in[index];
    }));
}

RefPtr<Texture> GlyphPage::distanceField(SDL_Surface* rgba, float range) {
    // At a spread of 1 the alpha equals the median, so a font with no range still gives a usable
    // page.
    const float spread = std::max(range, 1.0f);
    return Texture::createWithSurface(mapped(rgba, [&](const uint8_t* in, uint8_t* o) {
        const unsigned median = std::max(std::min(in[0], in[1]), std::min(std::max(in[0], in[1]), in[2]));
        const float distance = (float(median) / 255.0f - 0.5f) * spread;  // in page pixels, inside > 0
        o[0] = o[1] = o[2] = 255;
        // The edge ramp is one page pixel wide. With a range of 3, a median of 85 or less gives 0,
        // 140 gives 165, and 170 or more gives 255.
        o[3] = uint8_t(std::lround(std::clamp(distance + 0.5f, 0.0f, 1.0f) * 255.0f));
    }));
}

}  // namespace engine
