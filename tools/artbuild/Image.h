#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artbuild {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
class Image {
  public:
    Image() = default;
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    std::uint8_t* pixel(int x, int y) { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    }
    std::uint8_t alpha(int x, int y) const { return pixel(x, y)[3]; }

    // Smallest rectangle holding every pixel with any alpha; width 0 when the image is fully clear.
    Rect opaqueBounds() const;
    Image cropped(const Rect& area) const;
    // Turned a quarter clockwise: the top row becomes the right-hand column.
    Image rotatedClockwise() const;
    // Copies pixels as they are (no blending) with the top-left corner at (x, y).
    void copyFrom(const Image& source, int x, int y);
    // Porter-Duff "source over" of `source` at (x, y), scaled by `opacity` in [0, 1].
    void blendFrom(const Image& source, int x, int y, float opacity = 1.0f);

    void savePng(const std::string& path) const;
    static Image loadPng(const std::string& path);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace artbuild
