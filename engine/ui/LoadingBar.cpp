/*
 * Shows a share of an image by clipping: the child sprite always has the bar's full size, and
 * visit limits drawing to visibleRect. The percentage is stored as given and brought into range
 * only when that rectangle is computed.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine::ui {

RefPtr<LoadingBar> LoadingBar::create() {
    return engine::create<LoadingBar>();
}

RefPtr<LoadingBar> LoadingBar::create(const std::string& texture, TextureResType type, float percent) {
    auto bar = create();
    if (!bar || !bar->loadTexture(texture, type)) return nullptr;
    bar->setPercent(percent);
    return bar;
}

bool LoadingBar::init() {
    return Widget::init();
}

bool LoadingBar::loadTexture(const std::string& texture, TextureResType type) {
    auto sprite =
        type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(texture) : Sprite::create(texture);
    // Checked before the old sprite is removed, so a failed load keeps the current image.
    if (!sprite) return false;
    if (bar_) removeChild(bar_.get());
    bar_ = sprite;
    bar_->setAnchorPoint({0, 0});
    addChild(bar_);
    // Calls the base version, as the sprite already has this size.
    Node::setContentSize(bar_->getContentSize());
    return true;
}

void LoadingBar::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (bar_) bar_->setContentSize(size);
}

void LoadingBar::setPercent(float percent) {
    percent_ = percent;
}

Rect LoadingBar::visibleRect() const {
    const Size& size = getContentSize();
    // NaN compares false both ways; treat it as empty rather than as a full bar.
    float fraction = percent_ >= 0.0f ? std::clamp(percent_ / 100.0f, 0.0f, 1.0f) : 0.0f;
    float width = size.width * fraction;
    // At 25 percent of a 200-wide bar, width is 50 and RIGHT starts at x = 150.
    float x = direction_ == Direction::LEFT ? 0.0f : size.width - width;
    return {x, 0, width, size.height};
}

void LoadingBar::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    AffineTransform world = parentToWorld.multiply(getNodeToParentTransform());
    renderer.pushClip(world.apply(visibleRect()));
    if (!renderer.isClipEmpty()) Node::visit(renderer, parentToWorld);
    // Runs even when the clip was empty, to balance pushClip.
    renderer.popClip();
}

}  // namespace engine::ui
