#pragma once

#include <string>

#include "tools/artbuild/Image.h"

namespace artbuild {

// The picture's size in pixels at 96 dpi (one user unit of a unitless width = one pixel): width and
// height in any CSS unit; when one of them is missing, the other and the viewBox's aspect; when both
// are, the viewBox.
struct SvgSize {
    double width = 0;
    double height = 0;
};

// Renders SVG files with librsvg, the desktop's reference renderer: text, <use>, masks, clip paths,
// filters and CSS styles all draw as in a browser.
class SvgRasteriser {
  public:
    // Reads an SVG's size without drawing it. Throws std::runtime_error when the file cannot be
    // parsed or has no size at all.
    static SvgSize sizeOf(const std::string& path);
    // Renders the file at `scale` times its own size (2 for a picture the game draws enlarged).
    // Throws std::runtime_error when the file cannot be read or drawn.
    static Image rasterise(const std::string& path, double scale = 1.0);
    // Lets go of the font caches that text rendering fills (leak checkers report them otherwise).
    static void releaseCaches();
};

}  // namespace artbuild
