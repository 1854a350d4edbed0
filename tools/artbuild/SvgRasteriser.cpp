#include "tools/artbuild/SvgRasteriser.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "tools/artbuild/SdlSurface.h"

namespace artbuild {

Image rasteriseSvg(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot open " + path + ": " + SDL_GetError());
    SurfacePtr surface(IMG_LoadSVG_RW(file));
    SDL_RWclose(file);
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        throw std::runtime_error("cannot rasterise " + path + ": " + IMG_GetError());
    }
    return imageFromSurface(surface.get());
}

}  // namespace artbuild
