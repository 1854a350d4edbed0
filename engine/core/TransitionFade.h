#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/core/TransitionScene.h"

namespace engine {

// The old scene fades out to a colour, then the new one fades in from it. Input is off while it runs.
// The colour layer is a node made by the overlay factory: the render layer installs one that draws a
// filled rectangle; without it the overlay is a plain node (its opacity still animates).
class TransitionFade : public TransitionScene {
  public:
    using OverlayFactory = std::function<RefPtr<Node>(const Color3B& color, const Size& size)>;

    static RefPtr<TransitionFade> create(float duration, RefPtr<Scene> incoming,
                                         const Color3B& color = Color3B::black());
    using TransitionScene::init;
    bool init(float duration, RefPtr<Scene> incoming, const Color3B& color);
    static void setOverlayFactory(OverlayFactory factory);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    Node* getOverlay() const { return overlay_.get(); }

  private:
    Color3B color_;
    RefPtr<Node> overlay_;
    bool started_ = false;
};

}  // namespace engine
