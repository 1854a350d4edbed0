#include "engine/render/SoftwarePainter.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

constexpr int kStripRows = 64;
constexpr uint32_t kNoColour = 0xffffffff;  // no 24-bit colour: the strip is not painted yet

// a * b / 255, rounded.
inline uint32_t mul255(uint32_t a, uint32_t b) {
    const uint32_t v = a * b + 128;
    return (v + (v >> 8)) >> 8;
}

struct Channels {
    int r = 0, g = 0, b = 0, a = 0;  // bit shifts
};

// The shifts of a 32-bit format with every channel a whole byte; false for any other format.
bool channelsOf(uint32_t format, bool needAlpha, Channels& out) {
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32) return false;
    auto byteShift = [](Uint32 mask, int& shift) {
        if (std::popcount(mask) != 8 || std::countr_zero(mask) % 8 != 0) return false;
        shift = std::countr_zero(mask);
        return true;
    };
    if (!byteShift(r, out.r) || !byteShift(g, out.g) || !byteShift(b, out.b)) return false;
    if (!needAlpha) return true;
    return byteShift(a, out.a);
}

// A whole number in [lo, hi] (NaN gives lo).
int wholeIn(double v, double lo, double hi) {
    return int(v >= lo ? std::min(v, hi) : lo);
}

int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b) {
    return -floorDiv(-a, b);
}

// Narrows the steps [first, last) of a row to those where start + step * k stays in [lo, hi].
void keepInside(int64_t start, int64_t step, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
    if (step == 0) {
        if (start < lo || start > hi) last = first;
        return;
    }
    const int64_t a = step > 0 ? ceilDiv(lo - start, step) : ceilDiv(hi - start, step);
    const int64_t b = step > 0 ? floorDiv(hi - start, step) : floorDiv(lo - start, step);
    first = std::max(first, a);
    last = std::min(last, b + 1);
}

}  // namespace

SoftwarePainter::SoftwarePainter(SDL_Renderer* renderer) : renderer_(renderer) {}

SoftwarePainter::~SoftwarePainter() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    if (strip_) SDL_DestroyTexture(strip_);
}

SDL_Texture* SoftwarePainter::scratchFor(uint32_t format, int width, int height) {
    if (scratch_ && scratchFormat_ == format && scratchWidth_ >= width && scratchHeight_ >= height)
        return scratch_;
    // Grown, never shrunk: after the first frames one texture fits every quad.
    const int w = std::max(width, scratchFormat_ == format ? scratchWidth_ : 0);
    const int h = std::max(height, scratchFormat_ == format ? scratchHeight_ : 0);
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!scratch_) {
        logf("SoftwarePainter: %s", SDL_GetError());
        scratchFormat_ = 0;
        scratchWidth_ = scratchHeight_ = 0;
        return nullptr;
    }
    SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    scratchFormat_ = format;
    scratchWidth_ = w;
    scratchHeight_ = h;
    return scratch_;
}

bool SoftwarePainter::drawQuad(Texture& texture, const Corner& origin, const Corner& alongX,
                               const Corner& alongY, const Color4B& color, const Rect& clip) {
    // Far-flung corners are left to SDL; within these bounds every fixed-point sum below stays far
    // inside its range.
    constexpr double kFar = 1 << 22;
    const Corner* corners[3] = {&origin, &alongX, &alongY};
    if (texture.pixelWidth() <= 0 || texture.pixelHeight() <= 0 ||
        !std::all_of(corners, corners + 3, [&](const Corner* c) {
            return std::fabs(c->pixel.x) < kFar && std::fabs(c->pixel.y) < kFar &&
                   std::fabs(c->texel.x) < kFar && std::fabs(c->texel.y) < kFar;
        }))
        return false;
    const double ex = alongX.pixel.x - origin.pixel.x, ey = alongX.pixel.y - origin.pixel.y;
    const double fx = alongY.pixel.x - origin.pixel.x, fy = alongY.pixel.y - origin.pixel.y;
    const double det = ex * fy - ey * fx;
    const Vec2 t0 = origin.texel;
    const double ux = alongX.texel.x - t0.x, uy = alongX.texel.y - t0.y;
    const double vx = alongY.texel.x - t0.x, vy = alongY.texel.y - t0.y;
    // Where in the quad a pixel centre falls (s along alongX, t along alongY, 0..1) and which texel
    // that is move by fixed steps from pixel to pixel and from row to row.
    const double dsdx = fy / det, dsdy = -fx / det, dtdx = -ey / det, dtdy = ex / det;
    const double steps[4] = {dsdx * ux + dtdx * vx, dsdx * uy + dtdx * vy, dsdy * ux + dtdy * vx,
                             dsdy * uy + dtdy * vy};
    // A quad with no area, or so thin that one pixel spans thousands of texels, shows nothing.
    constexpr double kMaxTexelsPerPixel = 1 << 16;
    if (std::fabs(det) < 1e-9 ||
        !std::all_of(steps, steps + 4, [&](double d) { return std::fabs(d) < kMaxTexelsPerPixel; }))
        return true;

    // The covered pixels: the quad's bounding box inside the clip.
    const double xs[4] = {origin.pixel.x, alongX.pixel.x, alongY.pixel.x, alongX.pixel.x + fx};
    const double ys[4] = {origin.pixel.y, alongX.pixel.y, alongY.pixel.y, alongX.pixel.y + fy};
    const int x0 = wholeIn(std::floor(*std::min_element(xs, xs + 4)), clip.getMinX(), clip.getMaxX());
    const int y0 = wholeIn(std::floor(*std::min_element(ys, ys + 4)), clip.getMinY(), clip.getMaxY());
    const int x1 = wholeIn(std::ceil(*std::max_element(xs, xs + 4)), clip.getMinX(), clip.getMaxX());
    const int y1 = wholeIn(std::ceil(*std::max_element(ys, ys + 4)), clip.getMinY(), clip.getMaxY());
    const int width = x1 - x0, height = y1 - y0;
    if (width <= 0 || height <= 0) return true;
    // Rows are stepped from the quad's own left edge, not the clip's, so that a quad drawn in parts
    // under different clips (a frame drawn only where it changed) picks the texels it picks whole.
    const int left = int(std::floor(*std::min_element(xs, xs + 4)));

    // The texel box the corners span, inside the texture: a pixel is drawn only when the texel it falls
    // on lies in the box, so no sample is ever read outside it.
    const double txs[4] = {t0.x, t0.x + ux, t0.x + vx, t0.x + ux + vx};
    const double tys[4] = {t0.y, t0.y + uy, t0.y + vy, t0.y + uy + vy};
    const int lastColumn = texture.pixelWidth() - 1, lastRow = texture.pixelHeight() - 1;
    const int boxX0 = wholeIn(std::floor(*std::min_element(txs, txs + 4)), 0, lastColumn);
    const int boxY0 = wholeIn(std::floor(*std::min_element(tys, tys + 4)), 0, lastRow);
    const int boxX1 = wholeIn(std::ceil(*std::max_element(txs, txs + 4)) - 1, boxX0, lastColumn);
    const int boxY1 = wholeIn(std::ceil(*std::max_element(tys, tys + 4)) - 1, boxY0, lastRow);

    Texture::PixelView source;
    if (!texture.lockPixels(source)) return false;
    Channels ch;
    SDL_Texture* scratch =
        channelsOf(source.format, true, ch) ? scratchFor(source.format, width, height) : nullptr;
    void* out = nullptr;
    int outPitch = 0;
    const SDL_Rect box{0, 0, width, height};
    if (!scratch || SDL_LockTexture(scratch, &box, &out, &outPitch) != 0) {
        texture.unlockPixels();
        return false;
    }

    // Texels in 16.16 fixed point along each row.
    const auto fixed = [](double texels) { return int64_t(std::floor(texels * 65536.0)); };
    const int64_t stepU = fixed(steps[0]), stepV = fixed(steps[1]);
    const int64_t minU = int64_t(boxX0) << 16, maxU = (int64_t(boxX1 + 1) << 16) - 1;
    const int64_t minV = int64_t(boxY0) << 16, maxV = (int64_t(boxY1 + 1) << 16) - 1;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
    // Plain locals: the stores below could otherwise alias them and reload them for every pixel.
    const uint8_t* const pixels = source.pixels;
    const size_t pitch = size_t(source.pitch);
    const int shiftR = ch.r, shiftG = ch.g, shiftB = ch.b, shiftA = ch.a;
    const uint32_t red = color.r, green = color.g, blue = color.b, opacity = color.a;
    const uint32_t colourBits = ~(0xffu << shiftA);
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + size_t(row) * size_t(outPitch));
        const double cx = left + 0.5 - origin.pixel.x, cy = y0 + row + 0.5 - origin.pixel.y;
        const double s = cx * dsdx + cy * dsdy, t = cx * dtdx + cy * dtdy;
        const int64_t rowU = fixed(t0.x + s * ux + t * vx) + stepU * (x0 - left);
        const int64_t rowV = fixed(t0.y + s * uy + t * vy) + stepV * (x0 - left);
        int64_t first = 0, last = width;
        keepInside(rowU, stepU, minU, maxU, first, last);
        keepInside(rowV, stepV, minV, maxV, first, last);
        first = std::clamp<int64_t>(first, 0, width);
        last = std::clamp<int64_t>(last, first, width);
        std::fill(line, line + first, 0u);
        std::fill(line + last, line + width, 0u);
        int64_t u = rowU + stepU * first, v = rowV + stepV * first;
        // An upright quad (every sprite of a window narrower than the design) reads one texture row
        // per target row; at full opacity and untinted its texels are copied as they are.
        if (stepV == 0 && !tinted && opacity == 255 && first < last) {
            const auto* texels = reinterpret_cast<const uint32_t*>(pixels + size_t(v >> 16) * pitch);
            for (int64_t k = first; k < last; ++k, u += stepU) line[k] = texels[u >> 16];
            continue;
        }
        for (int64_t k = first; k < last; ++k, u += stepU, v += stepV) {
            const uint32_t texel =
                *reinterpret_cast<const uint32_t*>(pixels + size_t(v >> 16) * pitch + size_t(u >> 16) * 4);
            const uint32_t alpha = mul255((texel >> shiftA) & 0xff, opacity);
            if (!tinted) {
                line[k] = (texel & colourBits) | (alpha << shiftA);
                continue;
            }
            line[k] = (mul255((texel >> shiftR) & 0xff, red) << shiftR) |
                      (mul255((texel >> shiftG) & 0xff, green) << shiftG) |
                      (mul255((texel >> shiftB) & 0xff, blue) << shiftB) | (alpha << shiftA);
        }
    }
    SDL_UnlockTexture(scratch);
    texture.unlockPixels();
    const SDL_Rect dst{x0, y0, width, height};
    SDL_RenderCopy(renderer_, scratch, &box, &dst);
    return true;
}

bool SoftwarePainter::fillRect(const Rect& box, const Color4B& color, const Rect& clip) {
    // Whole pixels as SDL's own fill takes them, inside the clip.
    const double left = std::trunc(double(box.origin.x)), top = std::trunc(double(box.origin.y));
    const double right = left + std::max(std::trunc(double(box.size.width)), 1.0);
    const double bottom = top + std::max(std::trunc(double(box.size.height)), 1.0);
    const int x = wholeIn(left, clip.getMinX(), clip.getMaxX());
    const int y = wholeIn(top, clip.getMinY(), clip.getMaxY());
    const int width = wholeIn(right, clip.getMinX(), clip.getMaxX()) - x;
    const int height = wholeIn(bottom, clip.getMinY(), clip.getMaxY()) - y;
    if (width <= 0 || height <= 0) return true;
    if (!strip_ || stripWidth_ < width) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.num_texture_formats == 0) return false;
        int bpp = 0;
        Uint32 r = 0, g = 0, b = 0, a = 0;
        SDL_PixelFormatEnumToMasks(info.texture_formats[0], &bpp, &r, &g, &b, &a);
        // The renderer's own order without its alpha: SDL blends such a picture at one opacity with its
        // fast routine for same-order pixels, where a blended fill goes pixel by pixel.
        const uint32_t format =
            bpp == 32 ? SDL_MasksToPixelFormatEnum(32, r, g, b, 0) : uint32_t(SDL_PIXELFORMAT_UNKNOWN);
        Channels ch;
        if (format == SDL_PIXELFORMAT_UNKNOWN || !channelsOf(format, false, ch)) return false;
        if (strip_) SDL_DestroyTexture(strip_);
        strip_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, kStripRows);
        if (!strip_) {
            logf("SoftwarePainter: %s", SDL_GetError());
            stripWidth_ = 0;
            return false;
        }
        SDL_SetTextureBlendMode(strip_, SDL_BLENDMODE_BLEND);
        stripWidth_ = width;
        stripFormat_ = format;
        stripColor_ = kNoColour;
    }
    const uint32_t rgb = (uint32_t(color.r) << 16) | (uint32_t(color.g) << 8) | color.b;
    if (rgb != stripColor_) {
        Channels ch;
        channelsOf(stripFormat_, false, ch);
        const uint32_t pixel =
            (uint32_t(color.r) << ch.r) | (uint32_t(color.g) << ch.g) | (uint32_t(color.b) << ch.b);
        void* out = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(strip_, nullptr, &out, &pitch) != 0) return false;
        for (int row = 0; row < kStripRows; ++row) {
            auto* line =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + size_t(row) * size_t(pitch));
            std::fill(line, line + stripWidth_, pixel);
        }
        SDL_UnlockTexture(strip_);
        stripColor_ = rgb;
    }
    SDL_SetTextureAlphaMod(strip_, color.a);
    for (int done = 0; done < height; done += kStripRows) {
        const int rows = std::min(kStripRows, height - done);
        const SDL_Rect src{0, 0, width, rows};
        const SDL_Rect dst{x, y + done, width, rows};
        SDL_RenderCopy(renderer_, strip_, &src, &dst);
    }
    return true;
}

}  // namespace engine
