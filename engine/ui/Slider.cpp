/*
 * A slider whose picture is derived entirely from percent_ and maxPercent_. Loading a part or
 * setting a value ends in layout, which places the bar and the ball. Touches go through
 * setPercentFromTouch, the only path that calls the listener; setPercent from code stays silent.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
RefPtr<Sprite> makeSprite(const std::string& name, TextureResType type) {
    return type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}
}  // namespace

RefPtr<Slider> Slider::create() {
    return engine::create<Slider>();
}

bool Slider::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Slider::loadBarTexture(const std::string& name, TextureResType type) {
    auto sprite = makeSprite(name, type);
    // The new sprite is loaded before the old one is removed, so a failed load leaves the slider
    // as it was.
    if (!sprite) return false;
    if (track_) removeChild(track_.get());
    track_ = sprite;
    track_->setAnchorPoint({0, 0});
    addChild(track_, -2);
    // The track sets the slider's size, and with it the width that touches and the ball are
    // measured against.
    setContentSize(track_->getContentSize());
    layout();
    return true;
}

bool Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    auto bar = LoadingBar::create(name, type, 0);
    if (!bar) return false;
    if (progress_) removeChild(progress_.get());
    progress_ = bar;
    progress_->setAnchorPoint({0, 0.5f});
    addChild(progress_, -1);
    layout();
    return true;
}

bool Slider::loadSlidBallTextures(const std::string& normal, TextureResType type) {
    auto sprite = makeSprite(normal, type);
    if (!sprite) return false;
    if (ball_) removeChild(ball_.get());
    ball_ = sprite;
    addChild(ball_, 1);
    layout();
    return true;
}

void Slider::setMaxPercent(int maxPercent) {
    // At least 1, because layout divides by it.
    maxPercent_ = std::max(1, maxPercent);
    // Clamps the current value to the new limit: 80 under a maximum of 50 becomes 50.
    setPercent(percent_);
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, maxPercent_);
    layout();
}

void Slider::layout() {
    const Size& size = getContentSize();
    float fraction = float(percent_) / float(maxPercent_);
    if (progress_) {
        // Centres a bar narrower than the track: 180 in 200 starts at 10. A wider one starts at 0.
        float margin = (size.width - progress_->getContentSize().width) * 0.5f;
        progress_->setPosition(std::max(0.0f, margin), size.height * 0.5f);
        progress_->setPercent(fraction * 100.0f);
    }
    if (ball_) ball_->setPosition(size.width * fraction, size.height * 0.5f);
}

void Slider::setPercentFromTouch(const Vec2& world) {
    float width = getContentSize().width;
    if (width <= 0) return;
    Vec2 local = convertToNodeSpace(world);
    // Rounds to the nearest step, and touches beyond either end give the end value. With a width
    // of 200 and a maximum of 10, x = 50 gives 2.5 and so 3.
    int percent = int(std::lround(std::clamp(local.x / width, 0.0f, 1.0f) * float(maxPercent_)));
    // Moves within the same step are not reported again.
    if (percent == percent_) return;
    setPercent(percent);
    // Keeps the slider alive if the listener releases it.
    RefPtr<Slider> keep(this);
    if (percentCallback_) percentCallback_(this, percent_);
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!Widget::onTouchBegan(touch)) return false;
    // The ball jumps to the finger at once, without waiting for a drag.
    setPercentFromTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    setPercentFromTouch(touch->getLocation());
    Widget::onTouchMoved(touch);
}

}  // namespace engine::ui
