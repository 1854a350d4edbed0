#include "engine/render/Texture.h"

#include <SDL.h>

#include <unordered_set>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Where a 32-bit pixel keeps its alpha in memory (our surfaces are RGBA32 or the renderer's order).
int alphaByteIndex(const SDL_Surface* surface) {
    const int shift = surface->format->Ashift / 8;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift : 3 - shift;
}

std::unordered_set<Texture*>& liveTextures() {
    static std::unordered_set<Texture*> textures;
    return textures;
}
}  // namespace

Texture::Texture() {
    liveTextures().insert(this);
}

Texture::~Texture() {
    liveTextures().erase(this);
    dropUpload();
    if (surface_) SDL_FreeSurface(surface_);
}

RefPtr<Texture> Texture::createWithSurface(SDL_Surface* surface, std::string sourcePath) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
        surface = converted;
    }
    RefPtr<Texture> texture(new Texture());
    texture->surface_ = surface;
    texture->width_ = surface->w;
    texture->height_ = surface->h;
    texture->sourcePath_ = std::move(sourcePath);
    return texture;
}

RefPtr<Texture> Texture::createWithFile(const std::string& fullPath) {
    return createWithSurface(sdl::loadImageRgba(fullPath), fullPath);
}

RefPtr<Texture> Texture::createRenderTarget(SDL_Renderer* renderer, int pixelWidth, int pixelHeight) {
    if (!renderer || pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    SDL_Texture* sdlTex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            pixelWidth, pixelHeight);
    if (!sdlTex) {
        logf("Texture::createRenderTarget: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_BLEND);
    RefPtr<Texture> texture(new Texture());
    texture->texture_ = sdlTex;
    texture->owner_ = renderer;
    texture->width_ = pixelWidth;
    texture->height_ = pixelHeight;
    texture->renderTarget_ = true;
    return texture;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) {
    if (texture_ && owner_ == renderer) return texture_;
    if (renderTarget_) return nullptr;  // its pixels live only on the renderer that made it
    dropUpload();
    if (!surface_ && !sourcePath_.empty()) {
        if (SDL_Surface* reloaded = sdl::loadImageRgba(sourcePath_)) surface_ = reloaded;
    }
    if (!surface_ || !renderer) return nullptr;
    // Kept and uploaded in the renderer's own pixel order: the software rasteriser then blends and
    // copies without converting every pixel of every draw (our decoded RGBA is not its native order).
    // Converting in place keeps one copy of the pixels, not a second one for the upload.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.num_texture_formats > 0 &&
        SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]) && SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 &&
        info.texture_formats[0] != surface_->format->format) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface_, info.texture_formats[0], 0)) {
            SDL_FreeSurface(surface_);
            surface_ = converted;
        }
    }
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!texture_) {
        logf("Texture upload %s: %s", sourcePath_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    owner_ = renderer;
    return texture_;
}

bool Texture::isOpaque(int x, int y, int width, int height) {
    if (!surface_ || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > width_ ||
        y + height > height_)
        return false;
    const uint64_t key = (uint64_t(uint16_t(x)) << 48) | (uint64_t(uint16_t(y)) << 32) |
                         (uint64_t(uint16_t(width)) << 16) | uint64_t(uint16_t(height));
    if (auto it = opaqueBoxes_.find(key); it != opaqueBoxes_.end()) return it->second;
    bool opaque = true;
    const bool locked = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
    const auto* pixels = static_cast<const uint8_t*>(surface_->pixels);
    const int alphaByte = alphaByteIndex(surface_);
    for (int row = y; opaque && row < y + height; ++row) {
        const uint8_t* p = pixels + size_t(row) * size_t(surface_->pitch) + size_t(x) * 4 + alphaByte;
        for (int col = 0; col < width; ++col, p += 4) {
            if (*p != 255) {
                opaque = false;
                break;
            }
        }
    }
    if (locked) SDL_UnlockSurface(surface_);
    opaqueBoxes_.emplace(key, opaque);
    return opaque;
}

Texture* Texture::uprightCopy(int x, int y, int width, int height, bool turned, bool mirrorX, bool mirrorY) {
    if (!surface_ || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > width_ ||
        y + height > height_)
        return nullptr;
    const auto key =
        std::make_tuple(x, y, width, height, (turned ? 4 : 0) | (mirrorX ? 2 : 0) | (mirrorY ? 1 : 0));
    if (auto it = uprightCopies_.find(key); it != uprightCopies_.end()) return it->second.get();
    // A frame stored turned clockwise stands upright width x height swapped: its top row is the box's
    // right column read downwards.
    const int outW = turned ? height : width, outH = turned ? width : height;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, surface_->format->format);
    if (!out) return nullptr;
    const bool locked = SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) == 0;
    const auto* in = static_cast<const uint8_t*>(surface_->pixels);
    auto* pixels = static_cast<uint8_t*>(out->pixels);
    for (int oy = 0; oy < outH; ++oy) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(oy) * size_t(out->pitch));
        const int uy = mirrorY ? outH - 1 - oy : oy;
        for (int ox = 0; ox < outW; ++ox) {
            const int ux = mirrorX ? outW - 1 - ox : ox;
            const int sx = turned ? x + width - 1 - uy : x + ux;
            const int sy = turned ? y + ux : y + uy;
            row[ox] = *reinterpret_cast<const uint32_t*>(in + size_t(sy) * size_t(surface_->pitch) +
                                                         size_t(sx) * 4);
        }
    }
    if (locked) SDL_UnlockSurface(surface_);
    RefPtr<Texture> copy = createWithSurface(out);
    Texture* result = copy.get();
    uprightCopies_.emplace(key, std::move(copy));
    return result;
}

void Texture::dropUpload() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
}

void Texture::releaseAllFor(SDL_Renderer* renderer) {
    for (Texture* texture : liveTextures()) {
        if (texture->owner_ == renderer) texture->dropUpload();
    }
}

}  // namespace engine
