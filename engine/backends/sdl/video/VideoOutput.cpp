/*
 * Reads the frame back through the virtual renderer and pixel size, so outputs share this code;
 * saveFrame frees its capture even when writing fails.
 */
#include "engine/backends/sdl/video/VideoOutput.h"

#include <SDL.h>

#include "engine/backends/sdl/video/PngFile.h"

namespace engine::sdl {

SDL_Surface* VideoOutput::captureFrame() const {
    return readRendererPixels(renderer(), pixelWidth(), pixelHeight());
}

bool VideoOutput::saveFrame(const std::string& path) const {
    SDL_Surface* frame = captureFrame();
    if (!frame) return false;
    bool ok = savePng(frame, path);
    SDL_FreeSurface(frame);
    return ok;
}

}  // namespace engine::sdl
