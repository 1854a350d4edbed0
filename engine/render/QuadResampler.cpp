#include "engine/render/QuadResampler.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The columns [first, last) of a row where start + step * col may lie in [lo, hi], one column wider
// on each side than the arithmetic says (the per-pixel test inside decides).
void narrowTo(float start, float step, float lo, float hi, int& first, int& last) {
    if (step == 0.0f) {
        if (start < lo || start > hi) last = first;
        return;
    }
    float a = (lo - start) / step, b = (hi - start) / step;
    if (a > b) std::swap(a, b);
    if (!(b >= float(first) - 1.0f) || !(a <= float(last) + 1.0f)) {
        last = first;
        return;
    }
    first = std::max(first, int(std::floor(std::max(a, float(first) - 1.0f))) - 1);
    last = std::min(last, int(std::ceil(std::min(b, float(last) + 1.0f))) + 2);
}

// Which byte of a 32-bit pixel holds each colour channel; false for formats without whole bytes.
bool colourBytes(uint32_t format, int (&index)[3]) {
    int bpp = 0;
    Uint32 masks[4] = {};
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &masks[0], &masks[1], &masks[2], &masks[3]) || bpp != 32)
        return false;
    for (int c = 0; c < 3; ++c) {
        if (std::popcount(masks[c]) != 8 || std::countr_zero(masks[c]) % 8 != 0) return false;
        const int shift = std::countr_zero(masks[c]) / 8;
        index[c] = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift : 3 - shift;
    }
    return true;
}

}  // namespace

bool QuadResampler::resample(const Texture::PixelView& source, const Mapping& m, int boundsX, int boundsY,
                             int boundsW, int boundsH, uint8_t* out, int pitch, const Variant* variant,
                             const Color4B* tint) {
    const Vec2 e1 = m.bottomRight - m.bottomLeft;  // along the image's width
    const Vec2 e2 = m.topLeft - m.bottomLeft;      // along its height, upwards
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f || boundsW <= 0 || boundsH <= 0 || !source.pixels) return false;

    const float w = m.box.size.width, h = m.box.size.height;
    const int bx0 = int(std::lround(m.box.origin.x)), by0 = int(std::lround(m.box.origin.y));
    const int bx1 = std::min(source.width, bx0 + int(std::lround(m.turned ? h : w)));
    const int by1 = std::min(source.height, by0 + int(std::lround(m.turned ? w : h)));
    if (bx1 <= bx0 || by1 <= by0) return false;
    const int alpha = source.alphaIndex;
    int colour[3] = {0, 1, 2};
    const bool tinted = tint && (tint->r != 255 || tint->g != 255 || tint->b != 255);
    if (tinted && !colourBytes(source.format, colour)) return false;
    // The modulation as SDL computes it (v * m / 255, truncated), so that the picture is the same
    // whether it is applied here or by the blit; one table per channel.
    uint8_t scale[4][256];
    if (tint) {
        const unsigned mods[4] = {tint->r, tint->g, tint->b, tint->a};
        for (int c = 0; c < 4; ++c)
            for (unsigned v = 0; v < 256; ++v) scale[c][v] = uint8_t(v * mods[c] / 255);
    }

    // (s, t) in the unit quad are affine in the pixel: start at the first pixel centre and step.
    const float sx = e2.y / det, sy = -e2.x / det;  // ds per pixel right / down
    const float tx = -e1.y / det, ty = e1.x / det;  // dt per pixel right / down
    // At the centre of the target's pixel (0, 0). Every pixel's (s, t) is worked out from its own
    // position, never from where `bounds` starts, so that a quad drawn in parts under different clips
    // (a frame drawn only where it changed) picks exactly the texels it picks drawn whole.
    const float d0x = 0.5f - m.bottomLeft.x, d0y = 0.5f - m.bottomLeft.y;
    const float s0 = d0x * sx + d0y * sy, t0 = d0x * tx + d0y * ty;
    // Where (s, t) falls in the upright image, from its top-left: ix along s, iy along t.
    const float ixPerS = m.flipX ? -w : w, ixAt0 = m.flipX ? w : 0.0f;
    const float iyPerT = m.flipY ? h : -h, iyAt0 = m.flipY ? 0.0f : h;
    const uint8_t* const pixels = source.pixels;
    const size_t sourcePitch = size_t(source.pitch);

    // One loop per kind of texel written, so that none of these choices is made per pixel.
    auto fill = [&](auto write) {
        for (int row = 0; row < boundsH; ++row) {
            uint8_t* dst = out + size_t(row) * size_t(pitch);
            std::memset(dst, 0, size_t(boundsW) * 4);
            const float y = float(boundsY + row);
            const float rowS = s0 + sy * y, rowT = t0 + ty * y;
            // Only the columns the quad may cover are visited: a turned quad's corners are mostly empty.
            int first = boundsX, last = boundsX + boundsW;
            narrowTo(rowS, sx, 0.0f, 1.0f, first, last);
            narrowTo(rowT, tx, 0.0f, 1.0f, first, last);
            first = std::clamp(first, boundsX, boundsX + boundsW);
            last = std::clamp(last, first, boundsX + boundsW);
            dst += size_t(first - boundsX) * 4;
            for (int x = first; x < last; ++x, dst += 4) {
                const float s = rowS + sx * float(x), t = rowT + tx * float(x);
                if (s < 0.0f || s >= 1.0f || t <= 0.0f || t > 1.0f) continue;
                const float ix = ixAt0 + s * ixPerS, iy = iyAt0 + t * iyPerT;
                const int px = std::clamp(bx0 + int(m.turned ? h - iy : ix), bx0, bx1 - 1);
                const int py = std::clamp(by0 + int(m.turned ? ix : iy), by0, by1 - 1);
                write(dst, pixels + size_t(py) * sourcePitch + size_t(px) * 4);
            }
        }
    };
    const bool opaque = variant && *variant == Variant::OpaqueAlpha;
    const bool silhouette = variant && *variant == Variant::Silhouette;
    if (!tint && !variant) {
        fill([](uint8_t* dst, const uint8_t* texel) { std::memcpy(dst, texel, 4); });
    } else if (!tint) {
        fill([&](uint8_t* dst, const uint8_t* texel) {
            const uint8_t a = texel[alpha];
            if (silhouette) {
                std::memset(dst, 0, 4);
            } else {
                std::memcpy(dst, texel, 4);
            }
            dst[alpha] = opaque ? 255 : a;
        });
    } else if (!tinted && !variant) {
        fill([&](uint8_t* dst, const uint8_t* texel) {
            std::memcpy(dst, texel, 4);
            dst[alpha] = scale[3][texel[alpha]];
        });
    } else {
        fill([&](uint8_t* dst, const uint8_t* texel) {
            const uint8_t a = opaque ? 255 : texel[alpha];
            if (silhouette) {
                std::memset(dst, 0, 4);
            } else {
                for (int c = 0; c < 3; ++c) dst[colour[c]] = scale[c][texel[colour[c]]];
            }
            dst[alpha] = scale[3][a];
        });
    }
    return true;
}

}  // namespace engine
