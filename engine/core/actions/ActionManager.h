#pragma once

#include <memory>
#include <unordered_set>

#include "engine/core/Ref.h"
#include "engine/core/actions/Action.h"

namespace engine {

class Node;

// Steps every running action once per frame. Keeps each target node alive while it has actions, so an
// action whose callback removes its own node finishes its step on a live object.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();

    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Pauses every target with actions and returns the ones it paused.
    std::unordered_set<TargetId> pauseAllRunningActions();
    void resumeTargets(const std::unordered_set<TargetId>& targets);

    void update(float dt);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
