/*
 * Turns an SDL surface into an Image by converting it to RGBA byte order and copying it row by
 * row; the caller keeps its surface.
 */
#include "tools/artbuild/SdlSurface.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace artbuild {

Image imageFromSurface(SDL_Surface* surface) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) throw std::runtime_error(std::string("cannot convert surface: ") + SDL_GetError());
    Image out(rgba->w, rgba->h);
    if (SDL_MUSTLOCK(rgba.get())) SDL_LockSurface(rgba.get());
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad its rows, so the source steps by pitch while Image rows are packed.
        std::memcpy(out.pixel(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return out;
}

}  // namespace artbuild
