#pragma once

#include <SDL.h>

#include <memory>

#include "tools/artbuild/Image.h"

namespace artbuild {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies any SDL surface into an Image (converting its pixel format).
Image imageFromSurface(SDL_Surface* surface);

}  // namespace artbuild
