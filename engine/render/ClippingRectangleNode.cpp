/*
 * Wraps the drawing of a subtree in a clip pushed onto the renderer, with the rectangle moved by
 * the node's own transform first.
 */
#include "engine/render/ClippingRectangleNode.h"

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& clippingRegion) {
    return engine::create<ClippingRectangleNode>(clippingRegion);
}

bool ClippingRectangleNode::init(const Rect& clippingRegion) {
    region_ = clippingRegion;
    return true;
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld.multiply(getNodeToParentTransform());
    // Each push is matched by the pop below, even when an empty clip skips the children.
    renderer.pushClip(world.apply(region_));
    if (!renderer.isClipEmpty()) Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

}  // namespace engine
