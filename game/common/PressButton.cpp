#include "game/common/PressButton.h"

#include <utility>

#include "game/common/ActionAnimation.h"

namespace PressButton {

using engine::ui::Button;
using engine::ui::Widget;

namespace {

bool reactsOn(Phase phase, Widget::TouchEventType type) {
    switch (phase) {
        case Phase::Ended:
            return type == Widget::TouchEventType::ENDED;
        case Phase::Began:
            return type == Widget::TouchEventType::BEGAN;
        case Phase::Any:
            return true;
    }
    return false;
}

}  // namespace

bool press(engine::Ref* sender, Widget::TouchEventType type, std::function<void(Button&)> work,
           Options options) {
    if (!reactsOn(options.phase, type)) return false;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button || !button->isTouchEnabled()) return false;
    if (options.takeTouch) button->setTouchEnabled(false);
    // Raw pointers in the capture: the animation dies with the button, so a strong reference here would
    // keep a removed button alive through its own action. Both are held only while the work runs.
    engine::Ref* owner = options.owner;
    const bool reenable = options.reenable && options.takeTouch;
    button->runAction(ActionAnimation::buttonPushAnimation([button, owner, reenable, work = std::move(work)] {
        engine::RefPtr<Button> keepButton(button);
        engine::RefPtr<engine::Ref> keepOwner(owner);
        work(*button);
        if (reenable) button->setTouchEnabled(true);
    }));
    return true;
}

bool press(engine::Node& node, bool& busy, engine::Ref* owner, std::function<void()> work) {
    if (busy) return false;
    busy = true;
    bool* flag = &busy;
    node.runAction(ActionAnimation::buttonPushAnimation([owner, flag, work = std::move(work)] {
        engine::RefPtr<engine::Ref> keepOwner(owner);
        work();
        *flag = false;
    }));
    return true;
}

}  // namespace PressButton
