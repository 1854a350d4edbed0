/*
 * Runs one-shot steps on a node: calling a function, or removing, showing or hiding the node. The
 * base class's update calls execute at most once per start and only while a target is set, so the
 * bodies here use target_ without a test. A clone is built from the stored function alone and so
 * begins unfired.
 */
#include "engine/core/actions/InstantActions.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    return engine::create<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::execute() {
    if (!function_) return;
    // A copy, so the function may stop or release this action while it runs.
    auto function = function_;
    function();
}

RefPtr<Action> CallFunc::clone() const {
    return create(function_);
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
    return engine::create<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

void CallFuncN::execute() {
    if (!function_) return;
    auto function = function_;
    function(target_);
}

RefPtr<Action> CallFuncN::clone() const {
    return create(function_);
}

RefPtr<RemoveSelf> RemoveSelf::create() {
    return engine::create<RemoveSelf>();
}
// The removal stays the last statement, because cleanup also stops the node's actions and the
// parent no longer holds the node afterwards.
void RemoveSelf::execute() {
    target_->removeFromParentAndCleanup(true);
}
RefPtr<Action> RemoveSelf::clone() const {
    return create();
}

RefPtr<Show> Show::create() {
    return engine::create<Show>();
}
void Show::execute() {
    target_->setVisible(true);
}
RefPtr<Action> Show::clone() const {
    return create();
}

RefPtr<Hide> Hide::create() {
    return engine::create<Hide>();
}
void Hide::execute() {
    target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const {
    return create();
}

}  // namespace engine
