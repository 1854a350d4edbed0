#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/sdl/video/HeadlessVideo.h"
#include "engine/backends/sdl/video/PngFile.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace lhtest {

// A small headless canvas for pixel probes: one pixel per design unit, a fresh temporary folder as
// resource root and writable path, and frames drawn straight from a node tree.
class HeadlessCanvas {
  public:
    HeadlessCanvas(int width, int height);
    ~HeadlessCanvas();

    engine::Renderer& renderer() { return *renderer_; }
    const std::filesystem::path& dir() const { return dir_; }

    // Clears, visits the root and keeps the frame for probing.
    void draw(engine::Node& root, const engine::Color4B& clear = {0, 0, 0, 255});
    // Draws as the desktop window does: fingerprints the frame, then draws it whole or only where it
    // changed since the last such draw, and keeps it for probing. Returns the fingerprint.
    uint64_t drawChanges(engine::Node& root, bool whole);
    // RGBA of the design-space unit square whose bottom-left corner is (x, y).
    unsigned pixel(int x, int y) const;
    // Pixels in the design rectangle that differ from `background` (RGB only).
    int countDifferent(const engine::Rect& rect, unsigned background) const;

    // Writes a PNG: w x h filled with rgba, optionally with its left half in another colour.
    std::string writePng(const std::string& name, int w, int h, unsigned rgba, unsigned leftRgba = 0) const;

    // Writes a PNG of w x h, transparent, with the given rectangles (x, y from the top-left) filled.
    struct Fill {
        int x, y, w, h;
        unsigned rgba;
    };
    std::string writePngRects(const std::string& name, int w, int h, std::initializer_list<Fill> fills) const;
    // Writes a text file into the resource folder.
    std::string writeText(const std::string& name, const std::string& text) const;

    // Writes a sprite-sheet property list for the texture `textureFile` (beside it): untrimmed frames,
    // each w x h upright at x, y, stored turned clockwise when `turned`.
    struct SheetFrame {
        std::string name;
        int x, y, w, h;
        bool turned = false;
    };
    std::string writeSheet(const std::string& name, const std::string& textureFile,
                           std::initializer_list<SheetFrame> frames) const;

  private:
    int height_;
    std::unique_ptr<engine::sdl::HeadlessVideo> video_;
    std::unique_ptr<engine::Renderer> renderer_;
    SDL_Surface* frame_ = nullptr;
    std::filesystem::path dir_;
};

inline constexpr unsigned rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
    return (r << 24) | (g << 16) | (b << 8) | a;
}
inline unsigned channel(unsigned pixel, int index) {
    return (pixel >> (24 - 8 * index)) & 0xff;
}

}  // namespace lhtest
