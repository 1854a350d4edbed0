#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/actions/Action.h"

namespace engine {

using FiniteActionList = std::vector<RefPtr<FiniteTimeAction>>;

// Runs its steps one after another; leftover time of a frame flows into the next step. Null steps
// are skipped.
class Sequence : public FiniteTimeAction {
  public:
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> steps);
    static RefPtr<Sequence> create(FiniteActionList steps);
    bool init(FiniteActionList steps);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  private:
    FiniteActionList steps_;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions side by side; it lasts as long as the longest.
class Spawn : public FiniteTimeAction {
  public:
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Spawn> create(FiniteActionList actions);
    bool init(FiniteActionList actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  private:
    FiniteActionList actions_;
    std::vector<bool> finished_;
};

// Runs an action a number of times; leftover time carries into the next loop.
class Repeat : public FiniteTimeAction {
  public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned times);
    bool init(RefPtr<FiniteTimeAction> action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;
    RefPtr<Action> clone() const override;

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned completed_ = 0;
};

// Runs an action again and again until stopped. Leftover time carries into the next loop, but a frame
// longer than a whole loop does not replay the loops it skipped; a body that takes no time runs once
// per frame.
class RepeatForever : public Action {
  public:
    static RefPtr<RepeatForever> create(RefPtr<FiniteTimeAction> action);
    bool init(RefPtr<FiniteTimeAction> action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<Action> clone() const override;

  private:
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
