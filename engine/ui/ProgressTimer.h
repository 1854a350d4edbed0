#pragma once

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace engine {

// Shows part of a sprite: a radial sweep clockwise from twelve o'clock (the default), or a bar that
// grows from `midpoint` along the axes that `barChangeRate` selects.
class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };

    static RefPtr<ProgressTimer> create(Sprite* sprite);
    using Node::init;
    bool init(Sprite* sprite);

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // 0–100; values outside are clamped.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    Sprite* getSprite() const { return sprite_.get(); }

    // The outline drawn for the current percentage, as fractions of the image (radial: a fan around
    // the centre). Empty when nothing shows.
    std::vector<Vec2> radialOutline() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

  private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percent_ = 0.0f;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.0f, 1.0f};
};

}  // namespace engine
