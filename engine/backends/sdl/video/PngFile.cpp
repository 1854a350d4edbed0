/*
 * Moves pixels between a renderer, image files and memory, with RGBA32 surfaces as the common
 * form. Both loaders pass their result through toRgba, which handles a failed decode and the
 * conversion alike. Surfaces returned from here are new, and the caller has to free them.
 */
#include "engine/backends/sdl/video/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace engine::sdl {

SDL_Surface* readRendererPixels(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || width <= 0 || height <= 0) return nullptr;
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logf("readRendererPixels: %s", SDL_GetError());
        return nullptr;
    }
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) !=
        0) {
        logf("readRendererPixels: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool savePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) return false;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // With an error code this does not throw for a folder it cannot create; the write below then
    // fails and is logged. A bare file name has no parent to create.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        logf("savePng %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

namespace {
// Takes over the loaded surface and frees it whether or not the conversion works.
SDL_Surface* toRgba(SDL_Surface* loaded, const std::string& what) {
    if (!loaded) {
        logf("loadImage %s: %s", what.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) logf("loadImage %s: %s", what.c_str(), SDL_GetError());
    return rgba;
}
}  // namespace

SDL_Surface* loadImageRgba(const std::string& path) {
    return toRgba(IMG_Load(path.c_str()), path);
}

SDL_Surface* loadImageRgba(const void* data, size_t size, const std::string& what) {
    // The memory stream takes its size as an int, so larger buffers are refused before the cast.
    if (!data || size == 0 || size > size_t(INT32_MAX)) return toRgba(nullptr, what);
    // The 1 makes SDL_image close the stream, even when decoding fails.
    return toRgba(IMG_Load_RW(SDL_RWFromConstMem(data, int(size)), 1), what);
}

unsigned readPixelRgba(SDL_Surface* surface, int x, int y) {
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
    // Rows are stepped by pitch, in bytes, since a row may be padded beyond its pixels.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 raw = 0;
    SDL_memcpy(&raw, row + x * surface->format->BytesPerPixel, sizeof(raw));
    Uint8 r, g, b, a;
    SDL_GetRGBA(raw, surface->format, &r, &g, &b, &a);
    return (unsigned(r) << 24) | (unsigned(g) << 16) | (unsigned(b) << 8) | unsigned(a);
}

}  // namespace engine::sdl
