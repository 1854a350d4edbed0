#pragma once

#include "engine/core/actions/Action.h"

namespace engine {

// Wraps an action and reshapes its progress curve; the duration stays the inner action's.
class ActionEase : public FiniteTimeAction {
  public:
    bool init(RefPtr<FiniteTimeAction> inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    // The curve: 0 maps to 0 and 1 to 1.
    virtual float ease(float t) const = 0;

  protected:
    RefPtr<FiniteTimeAction> inner_;
};

// Eases with a rate: in = t^rate, out = t^(1/rate), in-out = the two halves joined at 0.5.
class EaseIn : public ActionEase {
  public:
    static RefPtr<EaseIn> create(RefPtr<FiniteTimeAction> inner, float rate);
    bool init(RefPtr<FiniteTimeAction> inner, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    float rate_ = 2.0f;
};

class EaseOut : public ActionEase {
  public:
    static RefPtr<EaseOut> create(RefPtr<FiniteTimeAction> inner, float rate);
    bool init(RefPtr<FiniteTimeAction> inner, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    float rate_ = 2.0f;
};

class EaseInOut : public ActionEase {
  public:
    static RefPtr<EaseInOut> create(RefPtr<FiniteTimeAction> inner, float rate);
    bool init(RefPtr<FiniteTimeAction> inner, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    float rate_ = 2.0f;
};

// Pulls back a little before it goes: t^2 * ((s + 1) t - s) with the customary overshoot s = 1.70158.
class EaseBackIn : public ActionEase {
  public:
    static RefPtr<EaseBackIn> create(RefPtr<FiniteTimeAction> inner);
    bool init(RefPtr<FiniteTimeAction> inner) { return ActionEase::init(std::move(inner)); }
    float ease(float t) const override;
    RefPtr<Action> clone() const override;
};

}  // namespace engine
