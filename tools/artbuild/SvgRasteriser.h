#pragma once

#include <string>

#include "tools/artbuild/Image.h"

namespace artbuild {

// Renders an SVG file at its own width and height (one user unit = one pixel) with SDL2_image's
// built-in SVG renderer. Throws std::runtime_error when the file cannot be read or drawn.
Image rasteriseSvg(const std::string& path);

}  // namespace artbuild
