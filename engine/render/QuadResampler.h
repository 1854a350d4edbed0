#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

// Turned, skewed and freely rotated quads on the software renderer. SDL's triangle filler snaps
// vertices to whole pixels and shrinks the texture box by one texel, so its picture lands up to a
// pixel off; this picks the texel under every target pixel's centre instead (the nearest-texel rule of
// the hardware renderers) into a picture that is then copied one to one.
class QuadResampler {
  public:
    struct Mapping {
        Rect box;             // the region in texture pixels (x, y from the top-left)
        bool turned = false;  // stored a quarter turn clockwise: the box is then box.size swapped
        bool flipX = false;   // mirrored inside the quad
        bool flipY = false;
        Vec2 bottomLeft, bottomRight, topLeft;  // the quad's corners in target pixels (y down)
    };
    // What is written per texel: as it is, alpha forced opaque, or black with the alpha kept
    // (the passes that build the premultiplied blend modes).
    using Variant = Texture::Variant;

    // Fills `out` (bounds.w × bounds.h pixels of 4 bytes, `pitch` bytes a row, the source's pixel
    // format) with the part of the quad inside `bounds` (target pixels); pixels whose centre lies
    // outside the quad are cleared. A `tint` multiplies every written texel as SDL's colour and
    // alpha modulation would, so that the picture can be blended without either (the blitter's fast
    // path). False when the quad is degenerate.
    static bool resample(const Texture::PixelView& source, const Mapping& mapping, int boundsX, int boundsY,
                         int boundsW, int boundsH, uint8_t* out, int pitch, const Variant* variant = nullptr,
                         const Color4B* tint = nullptr);
};

}  // namespace engine
