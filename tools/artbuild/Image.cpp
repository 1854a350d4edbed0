/*
 * Holds pixels in memory and does the trimming, turning, copying and blending that the font and
 * sheet builders need, with PNG files as input and output. The operations work on one tightly
 * packed RGBA buffer, four bytes a pixel with no gap between rows, so whole rows can be moved with
 * memcpy. cropped and copyFrom throw when an area leaves the image, while blendFrom clips.
 */
#include "tools/artbuild/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tools/artbuild/SdlSurface.h"

namespace artbuild {

// A new image is fully clear, since all bytes start at 0. Widening to size_t first keeps the byte
// count of a large image from overflowing int.
Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative image size");
}

Rect Image::opaqueBounds() const {
    // The bounds start inside out, so the first visible pixel sets all four; right still at -1
    // means none was found.
    int left = width_, top = height_, right = -1, bottom = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (alpha(x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Both edges are inclusive: columns 2 to 5 make a width of 4.
    return {left, top, right - left + 1, bottom - top + 1};
}

Image Image::cropped(const Rect& area) const {
    if (area.x < 0 || area.y < 0 || area.x + area.width > width_ || area.y + area.height > height_) {
        throw std::out_of_range("crop outside the image");
    }
    Image out(area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        std::memcpy(out.pixel(0, y), pixel(area.x, area.y + y), static_cast<size_t>(area.width) * 4);
    }
    return out;
}

Image Image::rotatedClockwise() const {
    Image out(height_, width_);
    for (int y = 0; y < height_; ++y) {
        // In an image 3 wide and 2 high, the top-left pixel goes to (1, 0) and the bottom-left one
        // to (0, 0).
        for (int x = 0; x < width_; ++x) std::memcpy(out.pixel(height_ - 1 - y, x), pixel(x, y), 4);
    }
    return out;
}

void Image::copyFrom(const Image& source, int x, int y) {
    if (x < 0 || y < 0 || x + source.width_ > width_ || y + source.height_ > height_) {
        throw std::out_of_range("copy outside the image");
    }
    for (int row = 0; row < source.height_; ++row) {
        std::memcpy(pixel(x, y + row), source.pixel(0, row), static_cast<size_t>(source.width_) * 4);
    }
}

void Image::blendFrom(const Image& source, int x, int y, float opacity) {
    for (int row = 0; row < source.height_; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= height_) continue;
        for (int col = 0; col < source.width_; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= width_) continue;
            const std::uint8_t* s = source.pixel(col, row);
            std::uint8_t* d = pixel(tx, ty);
            const float sa = s[3] / 255.0f * opacity;
            const float da = d[3] / 255.0f;
            const float oa = sa + da * (1.0f - sa);
            // Nothing visible in either pixel: leaving it alone also avoids dividing by zero
            // below.
            if (oa <= 0.0f) continue;
            for (int c = 0; c < 3; ++c) {
                // Colours are stored straight, so the weighted sum is divided by the resulting
                // alpha. Opaque red at opacity 0.5 over a clear pixel stays full red, with alpha
                // 128.
                const float v = (s[c] * sa + d[c] * da * (1.0f - sa)) / oa;
                d[c] = static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
}

void Image::savePng(const std::string& path) const {
    // The surface borrows the pixels, so freeing it leaves them alone. The cast is there because
    // SDL takes a non-const pointer; saving only reads.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels_.data()), width_,
                                                          height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) throw std::runtime_error(std::string("cannot wrap image: ") + SDL_GetError());
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
    }
}

Image Image::loadPng(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) throw std::runtime_error("cannot read " + path + ": " + IMG_GetError());
    return imageFromSurface(loaded.get());
}

}  // namespace artbuild
