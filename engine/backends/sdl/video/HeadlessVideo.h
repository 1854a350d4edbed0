#pragma once

#include <memory>

#include "engine/backends/sdl/video/VideoOutput.h"

namespace engine::sdl {

// Renders into an SDL_Surface with SDL's software renderer. Needs no display and no video driver
// at all, which also keeps start-up and present() free of the offscreen driver's framebuffer cost.
class HeadlessVideo final : public VideoOutput {
  public:
    static std::unique_ptr<HeadlessVideo> create(int pixelWidth = 640, int pixelHeight = 1136);
    ~HeadlessVideo() override;

    SDL_Renderer* renderer() const override { return renderer_; }
    int pixelWidth() const override;
    int pixelHeight() const override;
    void present() override;
    bool isHeadless() const override { return true; }
    SDL_Surface* surface() const { return surface_; }

  private:
    HeadlessVideo() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine::sdl
