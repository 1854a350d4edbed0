/*
 * Keeps one flat list of running actions and steps those whose target isn't paused. An action is
 * started as it is added and leaves through Impl::remove(), which stops it; a null target on an
 * action is therefore the sign that it has been stopped. Pausing is recorded by target id apart
 * from the list, so it outlives single actions and also holds for ones added later.
 */
#include "engine/core/actions/ActionManager.h"

#include "engine/core/Node.h"
#include "engine/core/SafeList.h"

namespace engine {
namespace {

// The id is stored beside the node so that lookups and pause checks compare plain ids.
struct Entry {
    RefPtr<Action> action;
    RefPtr<Node> node;
    TargetId target = 0;
};

}  // namespace

struct ActionManager::Impl {
    SafeList<Entry> entries;
    // An id stays here after its actions have finished or been removed one by one; only resuming
    // it or removeAllActionsFromTarget() takes it out.
    std::unordered_set<TargetId> paused;

    // stop() runs while the entry still holds the node, because an action may touch its node when
    // stopping, as Animate does to restore a frame.
    void remove(auto pred) {
        entries.removeIf([&](Entry& e) {
            if (!pred(e)) return false;
            e.action->stop();
            return true;
        });
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    // Actions are stopped before the nodes they hold are let go.
    impl_->remove([](const Entry&) { return true; });
}

// Starts the action at once, even on a paused target; only its stepping waits. Passing false for
// paused doesn't lift a pause already set on the target.
void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) return;
    if (paused) impl_->paused.insert(target->targetId());
    action->startWithTarget(target);
    impl_->entries.add(Entry{std::move(action), RefPtr<Node>(target), target->targetId()});
}

void ActionManager::removeAction(Action* action) {
    impl_->remove([&](const Entry& e) { return e.action.get() == action; });
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target) return;
    Entry* first = impl_->entries.find(
        [&](const Entry& e) { return e.target == target->targetId() && e.action->getTag() == tag; });
    // Only the first match goes, even if several actions on the node share the tag.
    if (first) {
        Action* action = first->action.get();
        removeAction(action);
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (!target) return;
    impl_->remove(
        [&](const Entry& e) { return e.target == target->targetId() && e.action->getTag() == tag; });
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    // The id is read first because removing the entries may release the last reference to the
    // node.
    const TargetId id = target->targetId();
    impl_->remove([&](const Entry& e) { return e.target == id; });
    impl_->paused.erase(id);
}

void ActionManager::removeAllActions() {
    impl_->remove([](const Entry&) { return true; });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target) return nullptr;
    const Entry* e = impl_->entries.find(
        [&](const Entry& x) { return x.target == target->targetId() && x.action->getTag() == tag; });
    return e ? e->action.get() : nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    if (!target) return 0;
    size_t n = 0;
    impl_->entries.forEach([&](Entry& e) { n += e.target == target->targetId() ? 1 : 0; });
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) impl_->paused.insert(target->targetId());
}

void ActionManager::resumeTarget(Node* target) {
    if (target) impl_->paused.erase(target->targetId());
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return target && impl_->paused.contains(target->targetId());
}

std::unordered_set<TargetId> ActionManager::pauseAllRunningActions() {
    std::unordered_set<TargetId> newlyPaused;
    impl_->entries.forEach([&](Entry& e) {
        // insert() reports whether the id was new, so a target paused earlier isn't returned. With
        // A already paused and B running, the result is {B}, and passing it to resumeTargets()
        // leaves A paused.
        if (impl_->paused.insert(e.target).second) newlyPaused.insert(e.target);
    });
    return newlyPaused;
}

void ActionManager::resumeTargets(const std::unordered_set<TargetId>& targets) {
    for (TargetId id : targets) impl_->paused.erase(id);
}

// The list must tolerate additions and removals during the walk, since step() can run callbacks
// that call back into this manager. The pause check is made per entry, so a pause set by one
// action's callback already holds for entries visited after it.
void ActionManager::update(float dt) {
    impl_->entries.forEach([&](Entry& e) {
        if (impl_->paused.contains(e.target)) return;
        Action* action = e.action.get();
        // A stopped action has no target; it may have been stopped by an earlier action's callback.
        if (!action->getTarget()) return;
        action->step(dt);
        // The target is checked again because the step itself may have stopped this action.
        if (action->getTarget() && action->isDone()) removeAction(action);
    });
}

}  // namespace engine
