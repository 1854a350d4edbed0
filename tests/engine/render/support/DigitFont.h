#pragma once

#include <string>

#include "tests/engine/render/support/HeadlessCanvas.h"

namespace lhtest {

// The small bitmap font the label tests share, in the text form: "1" (8 × 12, red) and "," (4 × 4,
// green) on a 32 × 16 page "digits.png", and one kerning pair (1 1: -2).
inline constexpr const char* kDigitsFnt =
    "info face=\"digits\" size=20 bold=0\n"
    "common lineHeight=24 base=20 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"digits.png\"\n"
    "chars count=2\n"
    "char id=49 x=0 y=0 width=8 height=12 xoffset=1 yoffset=4 xadvance=10 page=0 chnl=15\n"
    "char id=44 x=10 y=0 width=4 height=4 xoffset=0 yoffset=16 xadvance=5 page=0 chnl=15\n"
    "kerning first=49 second=49 amount=-2\n";

inline void writeDigitsPage(const HeadlessCanvas& canvas, const std::string& name = "fonts/digits.png") {
    canvas.writePngRects(name, 32, 16, {{0, 0, 8, 12, rgba(255, 0, 0)}, {10, 0, 4, 4, rgba(0, 255, 0)}});
}

}  // namespace lhtest
