#pragma once

#include <memory>
#include <vector>

#include "engine/core/Geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SoftwarePainter;
class Texture;

// Draws design-space quads with SDL's 2D renderer. Design space has Y up and the origin at the
// bottom-left; the view maps it to pixels (Y down) at pixelWidth / designWidth pixels per unit.
// Clipping rectangles nest (each one intersects the one around it) and render targets stack,
// each with its own view and clip stack.
class Renderer {
  public:
    // A quad's corner in the texture, in texture pixels.
    struct TextureRegion {
        Rect rect;             // the region's box in the texture (x, y from the top-left, in pixels)
        bool rotated = false;  // stored turned 90° clockwise: the box is then rect.size swapped
    };

    explicit Renderer(SDL_Renderer* renderer, float designWidth = 640.0f);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    // The renderer the host drew with last (render textures created by game code draw with it).
    static Renderer* current();
    void makeCurrent();

    // Re-reads the output's pixel size (after a window resize).
    void updateView();
    Size getDesignSize() const { return view_.designSize; }
    float pixelsPerUnit() const { return view_.scale; }

    void clear(const Color4B& color);

    // Draws `quad` (a rectangle in node space) through `world`, filled with the texture region,
    // multiplied by `color` (alpha = opacity). Flips mirror the region inside the quad.
    void drawTexture(Texture& texture, const TextureRegion& region, const Rect& quad,
                     const AffineTransform& world, const Color4B& color, bool flipX = false,
                     bool flipY = false);
    void drawSolidRect(const Rect& quad, const AffineTransform& world, const Color4B& color);
    // A convex polygon cut from the quad: points are fractions of the quad (0..1, y up), drawn as a
    // fan around the first point with the matching part of the texture region (radial progress).
    void drawTextureFan(Texture& texture, const TextureRegion& region, const Rect& quad,
                        const AffineTransform& world, const Color4B& color,
                        const std::vector<Vec2>& unitPoints);

    // Clips everything drawn until the matching popClip to `worldRect` (design units, intersected
    // with the current clip).
    void pushClip(const Rect& worldRect);
    void popClip();
    // The current clip in design units; the whole view when nothing clips.
    Rect currentClip() const;
    // False when the current clip is empty: callers may skip drawing a subtree.
    bool isClipEmpty() const;

    // Draws into a render-target texture until popTarget. designSize is the target's size in units.
    bool pushTarget(Texture& target, const Size& designSize);
    void popTarget();

    // Counts of quads sent to SDL since the last resetStats (benchmarks and tests).
    int drawCalls() const { return drawCalls_; }
    void resetStats() { drawCalls_ = 0; }

  private:
    struct View {
        Size designSize;
        float scale = 1.0f;
        int pixelWidth = 0;
        int pixelHeight = 0;
        std::vector<Rect> clips;  // in pixels (y down), each already intersected with the one before
        SDL_Texture* target = nullptr;
    };
    void applyClip() const;
    Rect clipPixels() const;
    Vec2 toPixels(const Vec2& p) const {
        return {p.x * view_.scale, (view_.designSize.height - p.y) * view_.scale};
    }

    SDL_Renderer* renderer_;
    float designWidth_;
    bool software_ = false;
    std::unique_ptr<SoftwarePainter> painter_;  // software renderer only
    View view_;
    std::vector<View> savedViews_;
    int drawCalls_ = 0;
};

}  // namespace engine
