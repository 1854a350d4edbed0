/*
 * Draws a node as one flat rectangle, keeping its colour in the node's ordinary colour and
 * opacity.
 */
#include "engine/render/LayerColor.h"

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    return engine::create<LayerColor>(color, width, height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    setColor({color.r, color.g, color.b});
    // Color4B {255, 0, 0, 128} becomes red at opacity 128; draw() joins the displayed values
    // again.
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Size& size = getContentSize();
    renderer.drawSolidRect({0, 0, size.width, size.height}, world,
                           Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
