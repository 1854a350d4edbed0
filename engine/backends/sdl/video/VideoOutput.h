#pragma once

#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl {

// Where frames go: a desktop window or an off-screen surface. Both hand out an SDL renderer that
// draws real pixels, so tests and screenshots see exactly what the player sees.
class VideoOutput {
  public:
    virtual ~VideoOutput() = default;

    virtual SDL_Renderer* renderer() const = 0;
    // Size of the drawable area in pixels (on HiDPI displays larger than the window's size in points).
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    virtual void present() = 0;
    virtual bool isHeadless() const = 0;

    // Copies the current frame (before present) into a new RGBA surface; the caller frees it.
    SDL_Surface* captureFrame() const;
    // Saves the current frame as a PNG. Returns false and logs on failure.
    bool saveFrame(const std::string& path) const;
};

}  // namespace engine::sdl
