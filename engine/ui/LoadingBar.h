#pragma once

#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A bar that shows `percent` of its image, growing from the left (LEFT) or from the right (RIGHT).
// Percentages outside 0–100 show an empty or a full bar.
class LoadingBar : public Widget {
  public:
    enum class Direction { LEFT, RIGHT };

    static RefPtr<LoadingBar> create();
    static RefPtr<LoadingBar> create(const std::string& texture, TextureResType type = TextureResType::LOCAL,
                                     float percent = 0.0f);
    bool init() override;

    bool loadTexture(const std::string& texture, TextureResType type = TextureResType::LOCAL);
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setContentSize(const Size& size) override;

    // The part of the bar that shows, in its own space.
    Rect visibleRect() const;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

  private:
    RefPtr<Sprite> bar_;
    float percent_ = 100.0f;
    Direction direction_ = Direction::LEFT;
};

}  // namespace engine::ui
