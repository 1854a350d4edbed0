#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

// A clipped view over an inner container that the finger drags. The content offset is the inner
// container's position: (0, 0) puts the container's bottom-left at the view's bottom-left, and a
// container taller than the view scrolls between (0, viewHeight - innerHeight) and (0, 0). With bounce,
// dragging past an end gives way by half the distance and springs back on release; without it the
// offset stops at the ends. A flick keeps gliding and slows down.
class ScrollView : public Widget {
  public:
    enum class Direction { VERTICAL, HORIZONTAL, BOTH };
    using ScrollCallback = std::function<void(ScrollView* sender)>;

    static RefPtr<ScrollView> create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    Node* getInnerContainer() const { return container_.get(); }
    // Never smaller than the view.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return container_->getContentSize(); }
    void setContentSize(const Size& size) override;

    Vec2 getContentOffset() const { return container_->getPosition(); }
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    bool isDragging() const { return dragging_; }
    bool isScrolling() const { return dragging_ || animating_ || gliding_ || outOfBounds(); }
    // Offsets the view comes to rest at (pages): a released drag moves to the nearest one, a flick to
    // the next one in its direction, instead of gliding. Empty: it glides freely.
    void setSnapOffsets(std::vector<Vec2> offsets) { snapOffsets_ = std::move(offsets); }
    const std::vector<Vec2>& getSnapOffsets() const { return snapOffsets_; }
    // Called whenever the offset changes (drag, glide, bounce, animation, set).
    void setScrollCallback(ScrollCallback callback) { scrollCallback_ = std::move(callback); }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void update(float dt) override;
    void onEnter() override;

    // Movement (design units) after which a touch is a drag rather than a tap.
    static constexpr float kDragThreshold = 8.0f;
    // Release speed (design units per second) above which a drag is a flick to the next snap offset.
    static constexpr float kFlickSpeed = 400.0f;

  protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    bool interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    virtual void onScrolled();
    // A touch that ended without dragging (table views turn it into a cell tap).
    virtual void onTap(const Vec2& /*worldPoint*/) {}
    void moveContainerTo(const Vec2& offset);
    bool outOfBounds() const;
    Vec2 clampOffset(const Vec2& offset) const;

  private:
    void beginTouch(const Vec2& at);
    void dragTo(const Vec2& at);
    void endTouch(const Vec2& at);
    // Where a released drag comes to rest with snap offsets.
    Vec2 snapTarget() const;

    RefPtr<Node> container_;
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = true;
    bool clipping_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool gliding_ = false;
    bool animating_ = false;
    Vec2 touchStart_;
    Vec2 lastTouch_;
    Vec2 velocity_;
    Vec2 animationFrom_, animationTo_;
    float animationTime_ = 0, animationDuration_ = 0;
    ScrollCallback scrollCallback_;
    std::vector<Vec2> snapOffsets_;
};

}  // namespace engine::ui
