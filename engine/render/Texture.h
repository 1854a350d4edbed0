#pragma once

#include <cstdint>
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
// one design unit.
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
    Size getContentSize() const { return {float(width_), float(height_)}; }
    const std::string& sourcePath() const { return sourcePath_; }
    bool isRenderTarget() const { return renderTarget_; }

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

    // Called before an SDL renderer is destroyed: every texture uploaded to it lets go of it.
    static void releaseAllFor(SDL_Renderer* renderer);

    // The pixels for reading, 32 bits each in `format`, until unlockPixels. False for render targets and
    // textures without their pixels. Locking the software renderer's copy first draws what is queued.
    struct PixelAccess {
        const unsigned char* pixels = nullptr;
        int pitch = 0;
        uint32_t format = 0;
    };
    bool lockPixels(PixelAccess& access);
    void unlockPixels();

  private:
    Texture();
    void dropUpload();
    bool ensurePixels();

    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool renderTarget_ = false;
    bool pixelsInUpload_ = false;  // the CPU copy was dropped: the upload holds the only pixels
    bool decodeFailed_ = false;
    bool surfaceLocked_ = false;
    std::string sourcePath_;
    std::unordered_map<uint64_t, bool> opaqueBoxes_;
    std::map<std::tuple<int, int, int, int, int>, RefPtr<Texture>> uprightCopies_;
};

}  // namespace engine
