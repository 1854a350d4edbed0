#pragma once

#include <functional>

#include "engine/core/actions/Action.h"

namespace engine {

// Actions that happen at once. Each fires exactly once per run, when it is reached.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        fired_ = false;
    }
    void update(float) final {
        if (fired_ || !target_) return;
        fired_ = true;
        execute();
    }

  protected:
    virtual void execute() = 0;

  private:
    bool fired_ = false;
};

class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    bool init(std::function<void()> function);
    RefPtr<Action> clone() const override;

  protected:
    void execute() override;

  private:
    std::function<void()> function_;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);
    RefPtr<Action> clone() const override;

  protected:
    void execute() override;

  private:
    std::function<void(Node*)> function_;
};

// Removes the node from its parent (with cleanup, so its other actions and timers stop too).
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create();
    bool init() { return true; }
    RefPtr<Action> clone() const override;

  protected:
    void execute() override;
};

class Show : public ActionInstant {
  public:
    static RefPtr<Show> create();
    bool init() { return true; }
    RefPtr<Action> clone() const override;

  protected:
    void execute() override;
};

class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create();
    bool init() { return true; }
    RefPtr<Action> clone() const override;

  protected:
    void execute() override;
};

}  // namespace engine
