#include "game/common/PressButton.h"

#include <utility>

#include "game/common/ActionAnimation.h"

namespace PressButton {

using engine::ui::Button;
using engine::ui::Widget;

bool press(engine::Ref* sender, Widget::TouchEventType type, std::function<void(Button&)> work,
           Options options) {
    const auto wanted =
        options.phase == Phase::Began ? Widget::TouchEventType::BEGAN : Widget::TouchEventType::ENDED;
    if (type != wanted) return false;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button || !button->isTouchEnabled()) return false;
    button->setTouchEnabled(false);
    // Raw pointers in the capture: the animation dies with the button, so a strong reference here would
    // keep a removed button alive through its own action. Both are held only while the work runs.
    engine::Ref* owner = options.owner;
    const bool reenable = options.reenable;
    button->runAction(ActionAnimation::buttonPushAnimation([button, owner, reenable, work = std::move(work)] {
        engine::RefPtr<Button> keepButton(button);
        engine::RefPtr<engine::Ref> keepOwner(owner);
        work(*button);
        if (reenable) button->setTouchEnabled(true);
    }));
    return true;
}

}  // namespace PressButton
