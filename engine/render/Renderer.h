#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/BlendMode.h"

struct SDL_FRect;
struct SDL_Rect;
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
    // The software rasteriser draws straight into the window's surface, which keeps the last frame.
    bool isSoftware() const { return software_; }
    // The renderer the host drew with last (render textures created by game code draw with it).
    static Renderer* current();
    void makeCurrent();

    // Re-reads the output's pixel size (after a window resize).
    void updateView();
    Size getDesignSize() const { return view_.designSize; }
    float pixelsPerUnit() const { return view_.scale; }

    void clear(const Color4B& color);

    // Draws `quad` (a rectangle in node space) through `world`, filled with the texture region,
    // multiplied by `color` (alpha = opacity). Flips mirror the region inside the quad. Every blend
    // mode gives the same pixels on the software rasteriser (which lacks custom blend factors and
    // gets them in one or two standard passes) as on a hardware renderer.
    void drawTexture(Texture& texture, const TextureRegion& region, const Rect& quad,
                     const AffineTransform& world, const Color4B& color, bool flipX = false,
                     bool flipY = false, BlendMode blend = BlendMode::Alpha);
    void drawSolidRect(const Rect& quad, const AffineTransform& world, const Color4B& color,
                       BlendMode blend = BlendMode::Alpha);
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

    // A pass that draws nothing and only fingerprints what would be drawn, so that a host can leave a
    // frame that would look exactly like the one on screen undrawn. Nodes see the same views and
    // clips as in a real pass.
    void beginFingerprint();
    uint64_t endFingerprint();
    // After a fingerprint: the rectangles of the view (design units, none overlapping another) whose
    // picture may differ from the last fingerprint marked shown - what a host that keeps its last
    // frame needs to draw again. A draw that changed, appeared or went away marks where it was and
    // where it is; the others, in the same order, mark nothing. The whole view when that cannot be
    // told (a render target drawn into, no frame shown yet) or when most of it changed.
    std::vector<Rect> changedRegions() const;
    // The box around every changed region; empty when nothing changed.
    Rect changedArea() const;
    // Draws the frame just fingerprinted through `visit`: whole on a cleared view, or only its
    // changed regions over the last frame (the target must still hold it), and marks it shown. Each
    // draw is sent once for every changed region it reaches, clipped to it; the others are skipped.
    void drawFingerprinted(const std::function<void()>& visit, bool whole, const Color4B& background);
    // What the last drawFingerprinted drew, in the view's pixels (y down): the whole view, the
    // changed regions, or nothing - what a host shows of it.
    std::vector<Rect> drawnPixels() const;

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
    // Copies src of `source` onto dst (pixels) in the blend mode, emulating the premultiplied modes
    // where the renderer refuses custom blend factors.
    void blit(Texture& source, const SDL_Rect& src, const SDL_FRect& dst, const Color4B& color, int flip,
              BlendMode blend);
    // The draws themselves, inside the clip as it is set.
    void drawTextureNow(Texture& texture, const TextureRegion& region, const Rect& quad,
                        const AffineTransform& world, const Color4B& color, bool flipX, bool flipY,
                        BlendMode blend);
    void drawSolidRectNow(const Rect& quad, const AffineTransform& world, const Color4B& color,
                          BlendMode blend);
    void drawTextureFanNow(Texture& texture, const TextureRegion& region, const Rect& quad,
                           const AffineTransform& world, const Color4B& color,
                           const std::vector<Vec2>& unitPoints);
    // The software rasteriser's path for turned, skewed and rotated quads.
    void drawResampled(Texture& texture, const TextureRegion& region, const Rect& quad,
                       const AffineTransform& world, const Color4B& color, bool flipX, bool flipY,
                       BlendMode blend);
    template <class T>
    static void mix(uint64_t& hash, const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
    }
    static constexpr uint64_t kHashSeed = 0xcbf29ce484222325ULL;
    // One draw of a fingerprint pass: what it draws and the pixels it may touch.
    struct DrawnQuad {
        uint64_t hash;
        Rect pixels;
        Rect covers;  // pixels it surely paints over with opaque ones (empty for most draws)
    };
    static uint64_t drawHash(const Texture* texture, const TextureRegion* region, const Rect& quad,
                             const AffineTransform& world, const Color4B& color);
    void recordDraw(uint64_t hash, const Rect& quad, const AffineTransform& world, bool opaque = false);
    // The draw's hash with the clip it is drawn under, as the fingerprint records it.
    uint64_t clippedHash(uint64_t hash) const;
    // The pixels a draw of `quad` through `world` may touch in this view (filtering included).
    Rect drawBounds(const Rect& quad, const AffineTransform& world) const;
    // Finds the changed regions (pixels) of the last fingerprint against the one shown.
    void findDamage();
    // Runs `draw` once per changed region that the quad reaches, with the clip narrowed to it, while
    // a frame's changed regions are being drawn; once as it is otherwise.
    template <class Draw>
    void forEachDamage(uint64_t hash, const Rect& quad, const AffineTransform& world, Draw&& draw);
    // The clip in pixels: the view's, narrowed to the changed region being drawn.
    Rect clipPixels() const;
    Vec2 toPixels(const Vec2& p) const {
        return {p.x * view_.scale, (view_.designSize.height - p.y) * view_.scale};
    }

    // The software path's scratch picture for resampled quads (grown, never shrunk).
    bool ensureScratch(uint32_t format, int width, int height);
    SDL_Texture* scratch_ = nullptr;
    uint32_t scratchFormat_ = 0;
    int scratchWidth_ = 0;
    int scratchHeight_ = 0;

    SDL_Renderer* renderer_;
    float designWidth_;
    bool software_ = false;
    std::unique_ptr<SoftwarePainter> painter_;  // software renderer only
    View view_;
    std::vector<View> savedViews_;
    int drawCalls_ = 0;
    bool fingerprinting_ = false;
    uint64_t fingerprint_ = 0;
    bool quadsComparable_ = false;
    std::vector<DrawnQuad> quads_;
    bool shownComparable_ = false;
    std::vector<DrawnQuad> shownQuads_;
    // The last fingerprint's changed regions in pixels; damageWhole_ when the whole view counts.
    std::vector<Rect> damage_;
    bool damageWhole_ = true;
    bool drewWhole_ = false;
    std::vector<std::pair<uint64_t, uint32_t>> shownByHash_;  // scratch of findDamage
    // While changed regions are drawn: the view they belong to (its depth in the target stack) and
    // the region the current draw is clipped to.
    bool drawingDamage_ = false;
    size_t damageDepth_ = 0;
    const Rect* activeDamage_ = nullptr;
    // Per changed region, the last draw that covers it whole with opaque pixels: nothing drawn
    // before it shows there. Trusted while the draws come in the order the fingerprint saw them.
    std::vector<size_t> firstShown_;
    size_t drawIndex_ = 0;
    bool drawsAsFingerprinted_ = false;
};

}  // namespace engine
