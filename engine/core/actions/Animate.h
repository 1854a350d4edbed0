#pragma once

#include <vector>

#include "engine/core/actions/Action.h"

namespace engine {

// A flip-book: frame objects (sprite frames of the render layer) shown one after another.
class Animation : public Ref {
  public:
    static RefPtr<Animation> create(std::vector<RefPtr<Ref>> frames, float delayPerUnit, unsigned loops = 1);
    bool init(std::vector<RefPtr<Ref>> frames, float delayPerUnit, unsigned loops);

    void addFrame(RefPtr<Ref> frame) { frames_.push_back(std::move(frame)); }
    const std::vector<RefPtr<Ref>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay < 0.0f ? 0.0f : delay; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // When on, the node shows the frame it had before the animation once the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size() * loops_); }

  private:
    std::vector<RefPtr<Ref>> frames_;
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Runs an animation on a node through its display-frame hook (Node::setDisplayFrame).
class Animate : public FiniteTimeAction {
  public:
    static RefPtr<Animate> create(RefPtr<Animation> animation);
    bool init(RefPtr<Animation> animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;
    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return shown_; }

  private:
    RefPtr<Animation> animation_;
    RefPtr<Ref> originalFrame_;
    int shown_ = -1;
};

}  // namespace engine
