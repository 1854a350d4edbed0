#include "engine/render/Texture.h"

#include <SDL.h>

#include <unordered_set>

#include "engine/backends/sdl/video/PngFile.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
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
    texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!texture_) {
        logf("Texture upload %s: %s", sourcePath_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    owner_ = renderer;
    return texture_;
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
