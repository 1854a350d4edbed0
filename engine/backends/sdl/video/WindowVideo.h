#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/video/VideoOutput.h"

struct SDL_Rect;
struct SDL_Window;

namespace engine::sdl {

// A desktop window in portrait. Its size in points is chosen so that the design resolution fits the
// display; the drawable is asked for at the display's full pixel density so text stays sharp on HiDPI.
class WindowVideo final : public VideoOutput {
  public:
    // designWidth x designHeight gives the aspect; maxFraction is how much of the usable display
    // height the window may take.
    static std::unique_ptr<WindowVideo> create(const std::string& title, float designWidth = 640,
                                               float designHeight = 1136, float maxFraction = 0.9f);
    ~WindowVideo() override;

    SDL_Renderer* renderer() const override { return renderer_; }
    int pixelWidth() const override;
    int pixelHeight() const override;
    void present() override;
    bool isHeadless() const override { return false; }

    SDL_Window* window() const { return window_; }
    // How a frame drawn only in part can reach the screen, the window keeping the rest of the last
    // one: not at all (present() shows the whole back buffer, whose old content is not kept); by
    // updating only the regions of the window's surface (the software renderer, which keeps its last
    // frame there); or by copying only regions of the back buffer to the window (OpenGL where the
    // driver offers GLX_MESA_copy_sub_buffer: the back buffer need hold nothing but those regions).
    enum class Presentation { Whole, Regions, BackBufferRegions };
    Presentation presentation() const;
    // Shows only these regions (pixels, y down) of the frame just drawn; for the last two ways.
    void presentRegions(const std::vector<SDL_Rect>& regions);
    int pointWidth() const;
    int pointHeight() const;

  private:
    WindowVideo() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// The window size in points that fits a design aspect into a usable display area.
struct WindowSize {
    int width;
    int height;
};
WindowSize fitWindowToDisplay(float designWidth, float designHeight, int usableWidth, int usableHeight,
                              float maxFraction);

}  // namespace engine::sdl
