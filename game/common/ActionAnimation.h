#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/actions/Action.h"

// The game's shared little animations: every screen builds its button pushes, attention pulses and
// open/close moves here so that they all feel the same. Each call returns a new action for the caller
// to run on its own node.
class ActionAnimation : public engine::Ref {
  public:
    static engine::RefPtr<ActionAnimation> create();
    bool init() { return true; }

    static engine::RefPtr<engine::FiniteTimeAction> buttonPushAnimation(std::function<void()> callback);
    static engine::RefPtr<engine::FiniteTimeAction> bigSmallAnimation();
    static engine::RefPtr<engine::FiniteTimeAction> slowBigSmallAnimation();
    static engine::RefPtr<engine::FiniteTimeAction> vSlowBigSmallAnimaion();
    static engine::RefPtr<engine::FiniteTimeAction> hiBigSmallAnimation();
    static engine::RefPtr<engine::FiniteTimeAction> openAnimation();
    static engine::RefPtr<engine::FiniteTimeAction> closeAnimation(std::function<void()> callback);
};
