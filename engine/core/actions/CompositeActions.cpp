/*
 * Builds larger actions out of smaller ones by translating the composite's own time into progress
 * for its children. Sequence, Spawn and Repeat work from update(), so they can be nested or eased,
 * and their children's own clocks stay at zero; RepeatForever has no duration and steps its
 * child's clock instead. Children are attached with startWithTarget() and released with stop().
 * Updating a child can run a callback that stops the whole composite, so target_ is checked again
 * before the work goes on.
 */
#include "engine/core/actions/CompositeActions.h"

#include <cmath>

namespace engine {
namespace {

// Lets the code below dereference each child without a null check.
FiniteActionList withoutNulls(FiniteActionList list) {
    std::erase_if(list, [](const RefPtr<FiniteTimeAction>& a) { return !a; });
    return list;
}

// Children hold run state and a target, so a copied composite needs children of its own.
FiniteActionList cloneAll(const FiniteActionList& list) {
    FiniteActionList copies;
    copies.reserve(list.size());
    for (const auto& a : list) copies.push_back(a->cloneFinite());
    return copies;
}

float clampProgress(double p) {
    return static_cast<float>(std::clamp(p, 0.0, 1.0));
}

}  // namespace

// --- Sequence

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteTimeAction>> steps) {
    return create(FiniteActionList(steps));
}

RefPtr<Sequence> Sequence::create(FiniteActionList steps) {
    return engine::create<Sequence>(std::move(steps));
}

bool Sequence::init(FiniteActionList steps) {
    steps_ = withoutNulls(std::move(steps));
    starts_.clear();
    double total = 0.0;
    for (const auto& s : steps_) {
        // Steps of 1, 0 and 2 seconds start at 0, 1 and 1, with a total of 3.
        starts_.push_back(total);
        total += s->getDuration();
    }
    setDuration(static_cast<float>(total));
    return true;
}

// No step is started here. Each one starts when it is reached, so a step that reads the node on
// starting, as Animate does, sees what the earlier steps left.
void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < steps_.size()) steps_[current_]->stop();
    currentStarted_ = false;
    FiniteTimeAction::stop();
}

// With steps of 1 and 2 seconds, progress 0.5 means 1.5 seconds: the first step is finished and
// stopped, then the second is started and set to 0.25. current_ only moves forward within a run,
// so a later, smaller progress doesn't reopen finished steps.
void Sequence::update(float progress) {
    const bool atEnd = progress >= 1.0f;
    const double now = static_cast<double>(progress) * duration_;
    while (current_ < steps_.size() && target_) {
        FiniteTimeAction& step = *steps_[current_];
        if (!currentStarted_) {
            step.startWithTarget(target_);
            currentStarted_ = true;
        }
        const double start = starts_[current_];
        const double end = start + step.getDuration();
        // A step without duration ends where it starts, so it runs as soon as it is reached. atEnd
        // finishes all remaining steps whatever the rounding of the summed durations.
        if (atEnd || now + kTimeEpsilon >= end) {
            step.update(1.0f);
            // The step's callback may have stopped us (stopAllActions, removeFromParent).
            if (!target_) return;
            step.stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        // The tolerance can end the previous step slightly early, which puts now just before this
        // step's start; the clamp turns that into 0.
        step.update(step.getDuration() > 0.0f ? clampProgress((now - start) / step.getDuration()) : 1.0f);
        return;
    }
}

RefPtr<Action> Sequence::clone() const {
    return create(cloneAll(steps_));
}

// --- Spawn

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
    return create(FiniteActionList(actions));
}

RefPtr<Spawn> Spawn::create(FiniteActionList actions) {
    return engine::create<Spawn>(std::move(actions));
}

bool Spawn::init(FiniteActionList actions) {
    actions_ = withoutNulls(std::move(actions));
    float longest = 0.0f;
    for (const auto& a : actions_) longest = std::max(longest, a->getDuration());
    setDuration(longest);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Children that finished in update() were stopped there and are skipped. The second bound
    // covers a stop() before any start, when finished_ is still empty.
    for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
    }
    // Marking all as finished keeps a repeated stop() from reaching the children again.
    finished_.assign(actions_.size(), true);
    FiniteTimeAction::stop();
}

void Spawn::update(float progress) {
    const bool atEnd = progress >= 1.0f;
    const double now = static_cast<double>(progress) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction& a = *actions_[i];
        // With children of 1 and 4 seconds, progress 0.5 means 2 seconds: the first gets 1 and is
        // stopped, the second gets 0.5.
        const bool done = atEnd || now + kTimeEpsilon >= a.getDuration();
        a.update(done ? 1.0f : clampProgress(now / a.getDuration()));
        // Our stop() has already stopped the unfinished children, this one included.
        if (!target_) return;
        if (done) {
            finished_[i] = true;
            a.stop();
        }
    }
}

RefPtr<Action> Spawn::clone() const {
    return create(cloneAll(actions_));
}

// --- Repeat

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned times) {
    return engine::create<Repeat>(std::move(action), times);
}

bool Repeat::init(RefPtr<FiniteTimeAction> action, unsigned times) {
    if (!action) return false;
    inner_ = std::move(action);
    times_ = times;
    setDuration(static_cast<float>(static_cast<double>(inner_->getDuration()) * times));
    return true;
}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // While loops remain the inner action is attached; after the last one update() has already
    // stopped it.
    if (completed_ < times_) inner_->stop();
    FiniteTimeAction::stop();
}

void Repeat::update(float progress) {
    const bool atEnd = progress >= 1.0f;
    const double now = static_cast<double>(progress) * duration_;
    const double loop = inner_->getDuration();
    while (completed_ < times_ && target_) {
        // With 4 loops of 0.5 seconds, progress 0.6 means 1.2 seconds: two loops are completed and
        // the third is set to 0.4. A body without duration runs all its loops in a single update.
        const bool loopEnded = atEnd || loop <= 0.0 || now + kTimeEpsilon >= (completed_ + 1) * loop;
        if (!loopEnded) {
            inner_->update(clampProgress((now - completed_ * loop) / loop));
            return;
        }
        // Each loop is brought to its end even when one frame spans several, so no loop's final
        // state or callback is skipped.
        inner_->update(1.0f);
        if (!target_) return;
        inner_->stop();
        if (++completed_ < times_) inner_->startWithTarget(target_);
    }
}

RefPtr<Action> Repeat::clone() const {
    return create(inner_->cloneFinite(), times_);
}

// --- RepeatForever

RefPtr<RepeatForever> RepeatForever::create(RefPtr<FiniteTimeAction> action) {
    return engine::create<RepeatForever>(std::move(action));
}

bool RepeatForever::init(RefPtr<FiniteTimeAction> action) {
    if (!action) return false;
    inner_ = std::move(action);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (!target_ || !inner_->isDone()) return;
    const double loop = inner_->getDuration();
    // Must be read before the restart below, which sets the inner clock back to zero.
    double carry = inner_->overshoot();
    // With a loop of 0.5 seconds, an overshoot of 1.2 leaves 0.2 for the new loop.
    if (loop > 0.0 && carry >= loop) carry = std::fmod(carry, loop);
    // A carry this close to a whole loop would make the restarted action count as done at once.
    if (carry + kTimeEpsilon >= loop) carry = 0.0;
    inner_->stop();
    inner_->startWithTarget(target_);
    // Stepping with a carry of 0 still applies the start state of the new loop. A body without
    // duration isn't stepped again until the next frame.
    if (loop > kTimeEpsilon) inner_->step(static_cast<float>(carry));
}

RefPtr<Action> RepeatForever::clone() const {
    return create(inner_->cloneFinite());
}

}  // namespace engine
