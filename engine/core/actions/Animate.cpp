/*
 * Turns the progress of a timed action into a frame index and hands that frame to the node
 * whenever the index changes. The Animation is a recipe that several Animate objects can share,
 * while each Animate keeps its own run state. Its frames and loop count are read on every update,
 * but the duration is copied once in init().
 */
#include "engine/core/actions/Animate.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

RefPtr<Animation> Animation::create(std::vector<RefPtr<Ref>> frames, float delayPerUnit, unsigned loops) {
    return engine::create<Animation>(std::move(frames), delayPerUnit, loops);
}

bool Animation::init(std::vector<RefPtr<Ref>> frames, float delayPerUnit, unsigned loops) {
    std::erase_if(frames, [](const RefPtr<Ref>& f) { return !f; });
    frames_ = std::move(frames);
    setDelayPerUnit(delayPerUnit);
    loops_ = loops;
    return true;
}

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    return engine::create<Animate>(std::move(animation));
}

bool Animate::init(RefPtr<Animation> animation) {
    if (!animation) return false;
    animation_ = std::move(animation);
    setDuration(animation_->getDuration());
    return true;
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Holding a reference keeps the original frame alive until stop() may put it back.
    originalFrame_ = RefPtr<Ref>(target->getDisplayFrame());
    shown_ = -1;
}

void Animate::stop() {
    // This must come before the base stop(), which clears target_. A repeated stop() finds no
    // target and restores nothing.
    if (target_ && animation_->getRestoreOriginalFrame() && originalFrame_)
        target_->setDisplayFrame(originalFrame_.get());
    originalFrame_ = nullptr;
    FiniteTimeAction::stop();
}

void Animate::update(float progress) {
    const auto& frames = animation_->getFrames();
    // With no frames or loops, total would be 0 and total - 1 would wrap around.
    if (!target_ || frames.empty() || animation_->getLoops() == 0) return;
    const size_t total = frames.size() * animation_->getLoops();
    // Frame k shows from k * delay; the last frame stays up to the end.
    const auto slot = static_cast<size_t>(std::floor(static_cast<double>(progress) * total + 1e-6));
    // With 4 frames and 2 loops total is 8: progress 0.625 gives slot 5, frame 1. Progress 1 gives
    // slot 8, held to 7, frame 3.
    const int index = static_cast<int>(std::min(slot, total - 1) % frames.size());
    if (index == shown_) return;
    shown_ = index;
    target_->setDisplayFrame(frames[static_cast<size_t>(index)].get());
}

RefPtr<Action> Animate::clone() const {
    return create(animation_);
}

}  // namespace engine
