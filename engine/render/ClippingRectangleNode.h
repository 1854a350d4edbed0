#pragma once

#include "engine/core/Node.h"

namespace engine {

// Clips its children to a rectangle in its own space. Nested clipping nodes intersect; under a
// rotation the clip is the axis-aligned box around the turned rectangle.
class ClippingRectangleNode : public Node {
  public:
    static RefPtr<ClippingRectangleNode> create(const Rect& clippingRegion);
    static RefPtr<ClippingRectangleNode> create() { return create({}); }
    using Node::init;
    bool init(const Rect& clippingRegion);

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled) { enabled_ = enabled; }
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

  private:
    Rect region_;
    bool enabled_ = true;
};

}  // namespace engine
