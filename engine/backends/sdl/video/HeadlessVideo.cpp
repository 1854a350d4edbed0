/*
 * Draws into a plain 32-bit memory surface through a software renderer bound to it. create() hands
 * out an object only when both exist, which is why the size queries and present() use them without
 * a check.
 */
#include "engine/backends/sdl/video/HeadlessVideo.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace engine::sdl {

std::unique_ptr<HeadlessVideo> HeadlessVideo::create(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    std::unique_ptr<HeadlessVideo> video(new HeadlessVideo());
    video->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!video->surface_) {
        logf("HeadlessVideo: %s", SDL_GetError());
        return nullptr;
    }
    video->renderer_ = SDL_CreateSoftwareRenderer(video->surface_);
    // Returning null also destroys the half-built object, and its destructor frees the surface
    // made above.
    if (!video->renderer_) {
        logf("HeadlessVideo: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(video->renderer_, SDL_BLENDMODE_BLEND);
    return video;
}

HeadlessVideo::~HeadlessVideo() {
    // The renderer draws into the surface, so it has to go first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int HeadlessVideo::pixelWidth() const {
    return surface_->w;
}
int HeadlessVideo::pixelHeight() const {
    return surface_->h;
}

// The surface already holds the frame; nothing has to be copied anywhere.
void HeadlessVideo::present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace engine::sdl
