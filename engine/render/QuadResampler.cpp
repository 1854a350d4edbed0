/*
 * Draws a parallelogram of a texture by walking the target pixels and looking up one texel for
 * each. The three given corners define an affine map from target pixel to a position (s, t) in the
 * quad, which is inverted once and then only stepped. That position is turned into a texel of the
 * upright image, corrected for mirroring and for a frame stored turned, and copied with the
 * variant's change to its alpha or colours.
 */
#include "engine/render/QuadResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

bool QuadResampler::resample(const Texture::PixelView& source, const Mapping& m, int boundsX, int boundsY,
                             int boundsW, int boundsH, uint8_t* out, int pitch, const Variant* variant) {
    const Vec2 e1 = m.bottomRight - m.bottomLeft;  // along the image's width
    const Vec2 e2 = m.topLeft - m.bottomLeft;      // along its height, upwards
    const float det = e1.x * e2.y - e1.y * e2.x;
    // The determinant is the quad's signed area in pixels; near zero the map cannot be inverted.
    if (std::fabs(det) < 1e-6f || boundsW <= 0 || boundsH <= 0 || !source.pixels) return false;

    const float w = m.box.size.width, h = m.box.size.height;
    const int bx0 = int(std::lround(m.box.origin.x)), by0 = int(std::lround(m.box.origin.y));
    // A turned frame swaps its sides in the sheet: an image 30 wide and 50 high fills a box 50
    // wide and 30 high.
    const int bx1 = std::min(source.width, bx0 + int(std::lround(m.turned ? h : w)));
    const int by1 = std::min(source.height, by0 + int(std::lround(m.turned ? w : h)));
    if (bx1 <= bx0 || by1 <= by0) return false;
    const int alpha = source.alphaIndex;

    // (s, t) in the unit quad are affine in the pixel: start at the first pixel centre and step.
    const float sx = e2.y / det, sy = -e2.x / det;  // ds per pixel right / down
    const float tx = -e1.y / det, ty = e1.x / det;  // dt per pixel right / down
    const float d0x = float(boundsX) + 0.5f - m.bottomLeft.x, d0y = float(boundsY) + 0.5f - m.bottomLeft.y;
    const float s0 = d0x * sx + d0y * sy, t0 = d0x * tx + d0y * ty;

    for (int row = 0; row < boundsH; ++row) {
        auto* dst = out + size_t(row) * size_t(pitch);
        std::memset(dst, 0, size_t(boundsW) * 4);
        float s = s0 + sy * float(row), t = t0 + ty * float(row);
        for (int col = 0; col < boundsW; ++col, s += sx, t += tx, dst += 4) {
            // Each axis includes one edge and leaves out the other, so a pixel centre on the
            // border between two adjoining upright quads is drawn once.
            if (s < 0.0f || s >= 1.0f || t <= 0.0f || t > 1.0f) continue;
            float ix = s * w, iy = (1.0f - t) * h;  // in the upright image, from its top-left
            if (m.flipX) ix = w - ix;
            if (m.flipY) iy = h - iy;
            // The clamp keeps rounding at the far edge from picking a neighbouring frame's texel.
            const int px = std::clamp(bx0 + int(m.turned ? h - iy : ix), bx0, bx1 - 1);
            const int py = std::clamp(by0 + int(m.turned ? ix : iy), by0, by1 - 1);
            std::memcpy(dst, source.pixels + size_t(py) * size_t(source.pitch) + size_t(px) * 4, 4);
            if (variant && *variant == Variant::OpaqueAlpha) {
                dst[alpha] = 255;
            } else if (variant && *variant == Variant::Silhouette) {
                const uint8_t a = dst[alpha];
                std::memset(dst, 0, 4);
                dst[alpha] = a;
            }
        }
    }
    return true;
}

}  // namespace engine
