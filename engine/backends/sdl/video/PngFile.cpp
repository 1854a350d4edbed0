/*
 * Moves pictures between SDL surfaces and the outside: renderer pixels into a surface, a surface
 * to a PNG, and a file or memory block into straight-alpha RGBA. Both loaders first pass the raw
 * bytes through the SVG check, then let SDL_image decode, and both end in toRgba, which converts
 * the format and undoes premultiplication when the bytes carry a TIFF signature. Surfaces returned
 * from here belong to the caller. Failures are logged and come back as null or false.
 */
#include "engine/backends/sdl/video/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/base/Log.h"

namespace engine::sdl {

SDL_Surface* readRendererPixels(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logf("readRendererPixels: %s", SDL_GetError());
        return nullptr;
    }
    // The null rectangle asks for the entire target, so width and height have to cover it.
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
    // An error here is not reported by itself: if the folder is still missing, the PNG write below
    // fails and logs the path.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        logf("savePng %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

namespace {
// Matches the byte-order mark and the number 42 in either byte order; the size test comes first so
// that shorter data is never indexed.
bool isTiff(const unsigned char* head, size_t size) {
    return size >= 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                         (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42));
}

// SDL_image reads TIFF through libtiff's RGBA interface, which hands back every texel multiplied by its
// alpha, whatever the file holds; every picture of ours is straight alpha.
void unpremultiply(SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; ++y) {
        auto* p = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x, p += 4) {
            const unsigned a = p[3];
            // Zero alpha would divide by zero, and full alpha leaves the colour as it is.
            if (a == 0 || a == 255) continue;
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. The cap holds a colour larger than its alpha within a byte.
            for (int c = 0; c < 3; ++c) p[c] = Uint8(std::min(255u, (p[c] * 255u + a / 2) / a));
        }
    }
}

// SDL_image reads SVG the way it reads any picture (SDL_image decides by the first 4 KB holding "<svg"),
// through a small rasteriser that draws shapes, paths and gradients and drops everything else without
// a word. What it would drop refuses the picture instead; the art build (librsvg) draws all of it.
bool looksLikeSvg(std::string_view head) {
    return head.substr(0, 4096).find("<svg") != std::string_view::npos;
}

// The first element of `svg` the run-time rasteriser cannot draw, or empty.
std::string undrawableSvgElement(std::string_view svg) {
    static constexpr std::string_view kUndrawable[] = {
        "text", "use", "mask", "filter", "clipPath", "style", "image", "pattern", "foreignObject"};
    for (size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at + 1)) {
        const std::string_view rest = svg.substr(at + 1);
        for (std::string_view name : kUndrawable) {
            if (rest.substr(0, name.size()) != name || rest.size() == name.size()) continue;
            // The name must end here, so "<textPath" does not count as "<text".
            const char after = rest[name.size()];
            if (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' ||
                after == '\r')
                return "<" + std::string(name) + ">";
        }
    }
    return {};
}

bool refusedSvg(std::string_view bytes, const std::string& what) {
    if (!looksLikeSvg(bytes)) return false;
    const std::string element = undrawableSvgElement(bytes);
    if (element.empty()) return false;
    logf("loadImage %s: an SVG with %s is not drawn at run time; rasterise it with the art build",
         what.c_str(), element.c_str());
    return true;
}

// Takes ownership of `loaded` and frees it even when the conversion fails. Unpremultiplying has to
// wait for the conversion, since it expects four bytes per pixel with alpha last.
SDL_Surface* toRgba(SDL_Surface* loaded, const std::string& what, bool premultiplied) {
    if (!loaded) {
        logf("loadImage %s: %s", what.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) logf("loadImage %s: %s", what.c_str(), SDL_GetError());
    if (rgba && premultiplied) unpremultiply(rgba);
    return rgba;
}
}  // namespace

SDL_Surface* loadImageRgba(const std::string& path) {
    // If the file cannot be opened this stays all zeros, which matches neither SVG nor TIFF, and
    // IMG_Load is left to report the error.
    std::string head(4096, '\0');
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
        head.resize(SDL_RWread(file, head.data(), 1, head.size()));
        if (looksLikeSvg(head)) {
            // The whole text, to look for what the rasteriser would drop.
            const Sint64 size = SDL_RWsize(file);
            // With an unknown size, or one of 64 MB and more, only as many bytes as the first read
            // gave are searched.
            head.resize(size > 0 && size < (Sint64(64) << 20) ? size_t(size) : head.size());
            SDL_RWseek(file, 0, RW_SEEK_SET);
            head.resize(SDL_RWread(file, head.data(), 1, head.size()));
        }
        SDL_RWclose(file);
    }
    if (refusedSvg(head, path)) return nullptr;
    return toRgba(IMG_Load(path.c_str()), path,
                  isTiff(reinterpret_cast<const unsigned char*>(head.data()), head.size()));
}

SDL_Surface* loadImageRgba(const void* data, size_t size, const std::string& what) {
    // SDL_RWFromConstMem takes the length as an int, hence the upper limit.
    if (!data || size == 0 || size > size_t(INT32_MAX)) return toRgba(nullptr, what, false);
    if (refusedSvg({static_cast<const char*>(data), size}, what)) return nullptr;
    // The 1 has SDL_image close the stream, whether or not decoding succeeds.
    return toRgba(IMG_Load_RW(SDL_RWFromConstMem(data, int(size)), 1), what,
                  isTiff(static_cast<const unsigned char*>(data), size));
}

unsigned readPixelRgba(SDL_Surface* surface, int x, int y) {
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 raw = 0;
    // Copies four bytes whatever the format says, so the surface must have 32-bit pixels;
    // SDL_GetRGBA then sorts out the channel order. Opaque red comes back as 0xFF0000FF.
    SDL_memcpy(&raw, row + x * surface->format->BytesPerPixel, sizeof(raw));
    Uint8 r, g, b, a;
    SDL_GetRGBA(raw, surface->format, &r, &g, &b, &a);
    return (unsigned(r) << 24) | (unsigned(g) << 16) | (unsigned(b) << 8) | unsigned(a);
}

}  // namespace engine::sdl
