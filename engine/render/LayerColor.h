#pragma once

#include "engine/core/Node.h"

namespace engine {

// A filled rectangle of its content size. The colour's alpha is the node's opacity.
class LayerColor : public Node {
  public:
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    using Node::init;
    bool init(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& world) override;
};

}  // namespace engine
