#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Sprite.h"

namespace engine {

// A texture that nodes are drawn into; the node itself shows the result (through its sprite) and can
// save it as a PNG with alpha in the writable directory. Covers the design-space rectangle
// (0, 0)–(width, height): a node drawn into it lands where it would be on screen.
class RenderTexture : public Node {
  public:
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;

    static RefPtr<RenderTexture> create(int width, int height);
    using Node::init;
    bool init(int width, int height);

    // Draws `node` (with its parents' transforms) into the texture after clearing it. Uses the
    // current renderer; false when there is none or the texture cannot be made.
    bool renderNode(Node& node, const Color4B& clearColor = {0, 0, 0, 0});
    bool renderNode(Renderer& renderer, Node& node, const Color4B& clearColor = {0, 0, 0, 0});
    // For drawing several nodes: begin, visit them, end.
    bool beginWithClear(Renderer& renderer, const Color4B& clearColor);
    void end();

    // Writes the texture as "<writable path><fileName>" and calls back with that path once the file
    // is on disk. The name may not leave the writable directory. False (and no callback) on failure.
    bool saveToFile(const std::string& fileName, SaveCallback callback = {});

    Sprite* getSprite() const { return sprite_.get(); }
    Texture* getTexture() const { return texture_.get(); }

  private:
    bool ensureTexture(Renderer& renderer);

    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    Renderer* active_ = nullptr;
    Renderer* owner_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
