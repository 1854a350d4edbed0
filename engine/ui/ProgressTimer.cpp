/*
 * Draws the part of a sprite's image that matches a percentage; the sprite itself is only read for
 * its frame and sizes. draw builds a polygon in fractions of the image, either the fan from
 * radialOutline or a four-cornered bar, and the renderer maps it onto the scaled quad. At zero
 * percent nothing is drawn.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Where a ray from the centre at `angle` (radians clockwise from up) leaves the unit square.
Vec2 edgePoint(float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    // Scales the longer component to exactly half the side; at 45 degrees both are 0.707, giving
    // the corner (1, 1). The larger one is never near zero, so the division holds.
    float t = 0.5f / std::max(std::fabs(s), std::fabs(c));
    return {0.5f + s * t, 0.5f + c * t};
}
}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    return engine::create<ProgressTimer>(sprite);
}

bool ProgressTimer::init(Sprite* sprite) {
    if (!sprite || !sprite->getSpriteFrame()) return false;
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ProgressTimer::setPercentage(float percent) {
    // NaN fails the comparison too and becomes 0.
    percent_ = percent >= 0.0f ? std::min(percent, 100.0f) : 0.0f;
}

std::vector<Vec2> ProgressTimer::radialOutline() const {
    std::vector<Vec2> points;
    if (percent_ <= 0.0f) return points;
    const float full = 2.0f * std::numbers::pi_v<float>;
    float end = full * percent_ / 100.0f;
    points.push_back({0.5f, 0.5f});
    points.push_back({0.5f, 1.0f});
    for (float corner : {0.25f, 0.75f, 1.25f, 1.75f}) {
        float angle = corner * std::numbers::pi_v<float>;
        // Corners already swept must be vertices, or the fan would cut across them. At 30 percent
        // the sweep ends at 108 degrees: centre, top, (1, 1), then about (1, 0.34).
        if (angle < end) points.push_back(edgePoint(angle));
    }
    points.push_back(percent_ >= 100.0f ? Vec2{0.5f, 1.0f} : edgePoint(end));
    if (reverse_) {
        for (auto& p : points) p.x = 1.0f - p.x;
    }
    return points;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    SpriteFrame* frame = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    if (!frame || percent_ <= 0.0f) return;
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    Rect quad = sprite_->imageRectInNode();
    const Size& size = getContentSize();
    // This node may be resized apart from its sprite, so the image rectangle is stretched to
    // match.
    float sx = sprite_->getContentSize().width > 0 ? size.width / sprite_->getContentSize().width : 1.0f;
    float sy = sprite_->getContentSize().height > 0 ? size.height / sprite_->getContentSize().height : 1.0f;
    quad = {quad.origin.x * sx, quad.origin.y * sy, quad.size.width * sx, quad.size.height * sy};
    if (type_ == Type::RADIAL) {
        renderer.drawTextureFan(*frame->getTexture(), frame->region(), quad, world, color, radialOutline());
        return;
    }
    float p = percent_ / 100.0f;
    // Rate 1 makes the side follow the percentage, rate 0 keeps it full. At 40 percent with
    // midpoint 0.5 the bar spans 0.3 to 0.7.
    float w = p * barChangeRate_.x + (1.0f - barChangeRate_.x);
    float h = p * barChangeRate_.y + (1.0f - barChangeRate_.y);
    float x0 = std::clamp(midpoint_.x - w * midpoint_.x, 0.0f, 1.0f);
    float y0 = std::clamp(midpoint_.y - h * midpoint_.y, 0.0f, 1.0f);
    float x1 = std::min(1.0f, x0 + w), y1 = std::min(1.0f, y0 + h);
    renderer.drawTextureFan(*frame->getTexture(), frame->region(), quad, world, color,
                            {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

}  // namespace engine
