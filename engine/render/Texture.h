#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// An image in pixels. It is decoded on the CPU first and uploaded to the renderer that first draws it,
// so nodes can be built (layouts loaded, sizes read) before any renderer exists. One texture pixel is
// one design unit, or 1 / density of one for pictures made finer than that ("name@2x.png").
class Texture : public Ref {
  public:
    // Takes ownership of the surface (converted to RGBA if needed). Null for a null surface.
    static RefPtr<Texture> createWithSurface(SDL_Surface* surface, std::string sourcePath = {});
    static RefPtr<Texture> createWithFile(const std::string& fullPath);
    // A PNG whose size is read from its header now and whose pixels are decoded on first use (first
    // draw or pixel access): sheets registered at launch cost nothing until a screen shows them. Other
    // formats are decoded at once. Null when the file cannot be read.
    static RefPtr<Texture> createOnDemand(const std::string& fullPath);
    // A texture the renderer draws into (render textures). Pixel size, cleared to transparent.
    static RefPtr<Texture> createRenderTarget(SDL_Renderer* renderer, int pixelWidth, int pixelHeight);
    ~Texture() override;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // Pixels per design unit; the content size is in design units.
    float density() const { return density_; }
    void setDensity(float pixelsPerUnit) { density_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f; }
    Size getContentSize() const { return {float(width_) / density_, float(height_) / density_}; }
    const std::string& sourcePath() const { return sourcePath_; }
    bool isRenderTarget() const { return renderTarget_; }
    // Tells pictures apart for frame fingerprints: unique per texture (never reused, unlike an address)
    // and renewed whenever a render target is drawn into.
    uint64_t contentSerial() const { return contentSerial_; }
    void renewContentSerial();

    // The SDL texture for this renderer, uploading (or re-uploading after a renderer change) on demand.
    SDL_Texture* sdlTexture(SDL_Renderer* renderer);
    // The decoded pixels while they are held on the CPU: null before an on-demand image is first used,
    // and after an image read from a file was uploaded to the software renderer, whose copy is then
    // the only one (pixel reads use it; the file is decoded again for another renderer).
    SDL_Surface* surface() const { return surface_; }

    // True when every pixel of the box (texture pixels, from the top-left) is fully opaque, so that a
    // draw at full opacity may copy instead of blend. Answers are cached per box; render targets and
    // textures without their pixels answer false.
    bool isOpaque(int x, int y, int width, int height);

    // The box's pixels (texture pixels, from the top-left) as an upright texture of their own: turned
    // back when the box holds a frame stored turned clockwise, then mirrored as asked. Cached per box;
    // null for render targets and textures without their pixels.
    Texture* uprightCopy(int x, int y, int width, int height, bool turned, bool mirrorX, bool mirrorY);

    // The picture's 32-bit pixels as held now, for code that reads them directly.
    struct PixelView {
        const unsigned char* pixels = nullptr;
        int pitch = 0;
        uint32_t format = 0;
        int alphaIndex = 3;  // the byte of a pixel that holds alpha
        int width = 0;
        int height = 0;
    };
    // Calls `use` with the pixels; false (without calling) for render targets and pictures that cannot
    // be decoded.
    bool withPixels(const std::function<void(const PixelView&)>& use);
    // The same for code that holds the pixels across several steps: valid until unlockPixels. False for
    // render targets and pictures that cannot be decoded.
    bool lockPixels(PixelView& access);
    void unlockPixels();

    // Derived pictures the renderer needs for some blend modes, cached: the colours multiplied by
    // their alpha; the colours with alpha forced opaque; black with the alpha kept. Null when the
    // pixels cannot be read (render targets).
    enum class Variant { Premultiplied, OpaqueAlpha, Silhouette };
    Texture* variant(Variant kind);

    // Called before an SDL renderer is destroyed: every texture uploaded to it lets go of it.
    static void releaseAllFor(SDL_Renderer* renderer);

  private:
    Texture();
    void dropUpload();
    bool ensurePixels();

    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    float density_ = 1.0f;
    bool renderTarget_ = false;
    bool pixelsInUpload_ = false;  // the CPU copy was dropped: the upload holds the only pixels
    bool decodeFailed_ = false;
    uint64_t contentSerial_ = 0;
    bool surfaceLocked_ = false;
    std::string sourcePath_;
    std::unordered_map<uint64_t, bool> opaqueBoxes_;
    std::map<std::tuple<int, int, int, int, int>, RefPtr<Texture>> uprightCopies_;
    std::map<Variant, RefPtr<Texture>> variants_;
};

}  // namespace engine
