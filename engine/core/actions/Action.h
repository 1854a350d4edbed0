#pragma once

#include <algorithm>

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Time semantics of every action:
// - An action's clock starts when it is run. The first update it receives advances it by that frame's
//   whole dt (no "first frame counts as zero"), so an action of d seconds is done in the first frame
//   where the virtual time since runAction reaches d.
// - Run from outside the action manager's loop (a touch, a timer, before step()), an action gets this
//   frame's dt; run from inside another action's callback it starts in the next frame.
// - Leftover time carries: when a step of a sequence ends inside a frame, the rest of that frame's dt
//   goes to the next step at once, and instant steps (calls, show, hide) that are reached run in the
//   same frame. A repeat carries leftover time into its next loop the same way.
// - Completion is judged with a tolerance of 10 microseconds so that float frame times (nine steps of
//   1/60 s) land on the durations they add up to.
// - stop() detaches the action from its node; a composite stopped by one of its own callbacks
//   (stopAllActions, removeFromParent) does not run its remaining steps.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;
    static constexpr double kTimeEpsilon = 1e-5;

    // Binds the action to a node and resets its clock.
    virtual void startWithTarget(Node* target) {
        target_ = target;
        originalTarget_ = target;
    }
    virtual void stop() { target_ = nullptr; }
    // Advances the action by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // A fresh copy that has not run, for running the same recipe on another node.
    virtual RefPtr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known duration, driven by progress in [0, 1].
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }

    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        elapsed_ = 0.0;
    }
    void step(float dt) override {
        elapsed_ += dt;
        const double progress = duration_ > 0.0f ? elapsed_ / duration_ : 1.0;
        update(elapsed_ + kTimeEpsilon >= duration_ ? 1.0f : static_cast<float>(std::max(0.0, progress)));
    }
    bool isDone() const override { return elapsed_ + kTimeEpsilon >= duration_; }
    // Seconds past the end of the action (what a repeat carries into its next loop).
    double overshoot() const { return std::max(0.0, elapsed_ - duration_); }
    double elapsed() const { return elapsed_; }

    // Sets the state at a progress (0 = start, 1 = end). Composites and eases call it directly.
    virtual void update(float progress) = 0;
    RefPtr<FiniteTimeAction> cloneFinite() const {
        RefPtr<Action> copy = clone();
        return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(copy.get()));
    }

  protected:
    explicit FiniteTimeAction(float duration = 0.0f) : duration_(duration < 0.0f ? 0.0f : duration) {}
    void setDuration(float duration) { duration_ = duration < 0.0f ? 0.0f : duration; }

    float duration_;
    double elapsed_ = 0.0;
};

}  // namespace engine
