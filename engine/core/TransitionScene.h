#pragma once

#include "engine/core/Scene.h"

namespace engine {

// A scene that hands over from the running scene to a new one. The director gives it the outgoing
// scene when it starts; the transition enters the incoming scene at once, lets the outgoing one exit
// when it is done (cleaning it up unless it stays on the scene stack) and then asks the director to
// make the incoming scene the running one.
class TransitionScene : public Scene {
  public:
    bool initWithDuration(float duration, RefPtr<Scene> incoming);
    bool isTransition() const override { return true; }

    void setOutgoingScene(RefPtr<Scene> outgoing, bool cleanupWhenDone);
    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

  protected:
    // Subclasses animate and call finish() when the hand-over is complete.
    void finish();
    // Which of the two scenes is drawn first (below the other).
    bool inSceneOnTop_ = true;
    bool drawOutScene_ = true;
    bool drawInScene_ = true;

  private:
    float duration_ = 0.0f;
    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    bool cleanupOutScene_ = true;
    bool finished_ = false;
};

}  // namespace engine
