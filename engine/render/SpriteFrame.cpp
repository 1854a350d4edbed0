/*
 * Builds frames over a texture and turns their pixel measures into design units, using the density
 * copied from the texture at creation.
 */
#include "engine/render/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rectInPixels, bool rotated,
                                        const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    RefPtr<SpriteFrame> frame(new SpriteFrame());
    frame->texture_ = std::move(texture);
    frame->rect_ = rectInPixels;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    // If either side is missing or not positive, the frame counts as untrimmed.
    frame->originalSize_ =
        (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rectInPixels.size;
    frame->density_ = frame->texture_->density();
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(RefPtr<Texture> texture) {
    if (!texture) return nullptr;
    // The size has to be read before the move below empties the pointer.
    Rect whole{0, 0, float(texture->pixelWidth()), float(texture->pixelHeight())};
    return create(std::move(texture), whole);
}

Rect SpriteFrame::trimmedRectInOriginal() const {
    // Original width 100, trimmed width 60 and offset 5 give 20 + 5 = 25 pixels, or 12.5 units at
    // density 2.
    float x = (originalSize_.width - rect_.size.width) * 0.5f + offset_.x;
    float y = (originalSize_.height - rect_.size.height) * 0.5f + offset_.y;
    return {x / density_, y / density_, rect_.size.width / density_, rect_.size.height / density_};
}

}  // namespace engine
