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
    // The decoded pixels, when still held (images keep them so that another renderer can use them).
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

  private:
    Texture();
    void dropUpload();

    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool renderTarget_ = false;
    std::string sourcePath_;
    std::unordered_map<uint64_t, bool> opaqueBoxes_;
    std::map<std::tuple<int, int, int, int, int>, RefPtr<Texture>> uprightCopies_;
};

}  // namespace engine
