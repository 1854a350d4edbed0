#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

// Drawing paths of our own for SDL's software renderer where its general ones are many times slower.
// Its triangle filler, used for every turned quad, visits each triangle's bounding box and maps and
// blends every covered pixel through a generic routine with two 64-bit divisions a pixel; its stretched
// or tinted blits and its blended fills take per-pixel fallbacks too. Here a quad's pixels are mapped
// in one pass into a reused streaming texture, colour and opacity already applied, and land on the
// target through SDL's plain alpha blit: SDL keeps the target, its clipping and its command queue.
class SoftwarePainter {
  public:
    explicit SoftwarePainter(SDL_Renderer* renderer);
    ~SoftwarePainter();
    SoftwarePainter(const SoftwarePainter&) = delete;
    SoftwarePainter& operator=(const SoftwarePainter&) = delete;

    // A corner of a quad on the target (pixels, y down) and the texture point drawn there (texels).
    struct Corner {
        Vec2 pixel;
        Vec2 texel;
    };

    // Draws the parallelogram with corners `origin`, `alongX`, `alongY` (and the fourth they imply):
    // every pixel of `clip` (whole pixels) whose centre lies inside takes the nearest texel of the
    // texture box the corners span, multiplied by `color`, and is blended over the target. A quad with
    // no area draws nothing. False when the texture's pixels cannot be read or are in a format this does
    // not handle; the caller then draws another way.
    bool drawQuad(Texture& texture, const Corner& origin, const Corner& alongX, const Corner& alongY,
                  const Color4B& color, const Rect& clip);

    // Blends `color` (opacity below 255) over the box (pixels) inside `clip` as SDL's blended fill would,
    // through a strip of the colour blitted at that opacity. Only for a target whose alpha does not
    // matter (the screen): the strip's blit leaves the target opaque. False when the renderer's pixel
    // order is one this does not handle.
    bool fillRect(const Rect& box, const Color4B& color, const Rect& clip);

  private:
    SDL_Texture* scratchFor(uint32_t format, int width, int height);

    SDL_Renderer* renderer_;
    SDL_Texture* scratch_ = nullptr;
    uint32_t scratchFormat_ = 0;
    int scratchWidth_ = 0;
    int scratchHeight_ = 0;
    SDL_Texture* strip_ = nullptr;
    int stripWidth_ = 0;
    uint32_t stripColor_ = 0;  // 0xRRGGBB painted in the strip
    uint32_t stripFormat_ = 0;
};

}  // namespace engine
