/*
 * Shows one sprite frame as a node: the frame supplies the texture, the region and the untrimmed
 * size, and the sprite adds stretch, flips, tint and blend mode. The factories and init variants
 * that take an image all end in initWithSpriteFrame, which runs init and then sets the frame.
 * Setting a frame resets the content size, and imageRectInNode later compares content size with
 * frame size to find the stretch, so a custom size has to be set after the frame.
 */
#include "engine/render/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<Sprite> Sprite::create() {
    return engine::create<Sprite>();
}

RefPtr<Sprite> Sprite::create(std::string_view filename) {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithFile(filename) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(std::string_view frameName) {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithSpriteFrameName(frameName) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithSpriteFrame(frame) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    // The temporary frame lives until this call returns, and by then the new sprite holds its own
    // reference in frame_.
    return createWithSpriteFrame(SpriteFrame::createWithTexture(RefPtr<Texture>(texture)).get());
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(std::string_view filename) {
    Texture* texture = TextureCache::getInstance().addImage(filename);
    if (!texture) return false;
    return initWithSpriteFrame(SpriteFrame::createWithTexture(RefPtr<Texture>(texture)).get());
}

bool Sprite::initWithSpriteFrameName(std::string_view frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logf("Sprite: no sprite frame named \"%.*s\"", int(frameName.size()), frameName.data());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // A null frame fails before anything on the node has changed.
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    // Null clears the image but leaves the old content size in place.
    if (frame_) setContentSize(frame_->getOriginalSize());
}

bool Sprite::setSpriteFrame(std::string_view frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
    if (!frame) {
        logf("Sprite: no sprite frame named \"%.*s\"", int(frameName.size()), frameName.data());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::setDisplayFrame(Ref* frame) {
    // Null or an object of another type leaves the current frame as it is, so this cannot clear
    // the image.
    if (auto* spriteFrame = dynamic_cast<SpriteFrame*>(frame)) setSpriteFrame(spriteFrame);
}

Color4B Sprite::drawColor() const {
    return Color4B(getDisplayedColor(), getDisplayedOpacity());
}

Rect Sprite::imageRectInNode() const {
    if (!frame_) return {};
    const Size original = frame_->getOriginalSize();
    const Size& content = getContentSize();
    // A frame with a zero side keeps scale 1 instead of dividing by zero.
    float sx = original.width > 0 ? content.width / original.width : 1.0f;
    float sy = original.height > 0 ? content.height / original.height : 1.0f;
    Rect trimmed = frame_->trimmedRectInOriginal();
    Rect r{trimmed.origin.x * sx, trimmed.origin.y * sy, trimmed.size.width * sx, trimmed.size.height * sy};
    // Mirrors the box within the content width. With content 200 wide over an original of 100, a
    // trimmed box at 10 and 30 wide becomes 20 to 80, and flipped it starts at 200 - 80 = 120.
    if (flippedX_) r.origin.x = content.width - r.getMaxX();
    if (flippedY_) r.origin.y = content.height - r.getMaxY();
    return r;
}

bool Sprite::isOpaqueImage() const {
    // Displayed opacity is not looked at here, so a caller that wants to skip what lies below has
    // to check it too.
    if (!frame_ || !frame_->getTexture() || blend_ != BlendMode::Alpha) return false;
    const Rect& r = frame_->getRect();
    if (!frame_->isUntrimmed()) return false;
    // The frame's rect keeps the size before rotation, so a rotated 30x80 frame covers 80x30
    // texels.
    const int w = int(frame_->isRotated() ? r.size.height : r.size.width);
    const int h = int(frame_->isRotated() ? r.size.width : r.size.height);
    return frame_->getTexture()->isOpaque(int(r.origin.x), int(r.origin.y), w, h);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!frame_ || !frame_->getTexture()) return;
    // The flips go along as well because imageRectInNode only moves the box and does not mirror
    // the pixels in it.
    renderer.drawTexture(*frame_->getTexture(), frame_->region(), imageRectInNode(), world, drawColor(),
                         flippedX_, flippedY_, blend_);
}

}  // namespace engine
