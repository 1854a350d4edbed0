#pragma once

#include <string_view>

#include "engine/core/Node.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// An image node. Its content size is the frame's untrimmed size; a different content size stretches
// the image to fill it. Anchor defaults to the centre.
class Sprite : public Node {
  public:
    static RefPtr<Sprite> create();
    // An image file through the search paths (and the texture cache).
    static RefPtr<Sprite> create(std::string_view filename);
    static RefPtr<Sprite> createWithSpriteFrameName(std::string_view frameName);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(Texture* texture);

    bool init() override;
    bool initWithFile(std::string_view filename);
    bool initWithSpriteFrameName(std::string_view frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setSpriteFrame(SpriteFrame* frame);
    // Returns false (and keeps the current frame) when the cache has no such frame.
    bool setSpriteFrame(std::string_view frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

    void setDisplayFrame(Ref* frame) override;
    Ref* getDisplayFrame() const override { return frame_.get(); }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Additive suits light (glows, sparkles, flashes): it brightens what lies below and never darkens it.
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    // The colour a draw uses: displayed colour with displayed opacity.
    Color4B drawColor() const;
    // True when the image fills its whole content box with fully opaque pixels (an untrimmed frame of
    // an opaque region), so that whatever lies under it at full opacity cannot show.
    bool isOpaqueImage() const;
    // Where the frame's pixels land in node space (after trimming, stretching and flips).
    Rect imageRectInNode() const;

  private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
