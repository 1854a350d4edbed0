#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// A named piece of a texture, as sprite packers describe it: the trimmed image's box in the texture
// (turned 90° clockwise when rotated), its offset from the centre of the untrimmed image (Y up) and
// the untrimmed size, all in texture pixels. Sizes handed to nodes are in design units (pixels over
// the texture's density).
class SpriteFrame : public Ref {
  public:
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rectInPixels, bool rotated = false,
                                      const Vec2& offset = {}, const Size& originalSize = {});
    // The whole texture.
    static RefPtr<SpriteFrame> createWithTexture(RefPtr<Texture> texture);

    Texture* getTexture() const { return texture_.get(); }
    // The trimmed image's size before rotation (the box in the texture is swapped when rotated).
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    // The untrimmed size in design units.
    Size getOriginalSize() const { return {originalSize_.width / density_, originalSize_.height / density_}; }
    // True when the frame is the whole untrimmed image.
    bool isUntrimmed() const { return rect_.size == originalSize_; }
    Renderer::TextureRegion region() const { return {rect_, rotated_}; }
    // Where the trimmed image sits inside the untrimmed box (bottom-left origin), in design units.
    Rect trimmedRectInOriginal() const;

  private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    float density_ = 1.0f;
};

}  // namespace engine
