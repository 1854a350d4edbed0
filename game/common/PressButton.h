#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

// How every game button answers a touch: it reacts on one touch phase (ended, like every button; began
// where a screen wants the press felt at once), takes its touch away so a second tap cannot start the
// work twice, plays the push animation, and does the work when the animation ends. The button and its
// owner are kept alive for that moment (the work may remove either), and the button takes touches again
// afterwards unless the work closed its screen.
namespace PressButton {

// Any: whichever phase of the touch reaches the button first; the rest of that touch finds it disabled.
enum class Phase { Ended, Began, Any };

struct Options {
    Phase phase = Phase::Ended;
    // The screen the work belongs to: held until the work has run.
    engine::Ref* owner = nullptr;
    // False for buttons whose screen goes away with the press (a close button).
    bool reenable = true;
    // False for a button that keeps its touch while it bounces, so that a second tap bounces it again.
    bool takeTouch = true;
};

// Starts the press when `type` is the phase the button reacts on and `sender` is a button that is not
// already pressed; returns whether it did.
bool press(engine::Ref* sender, engine::ui::Widget::TouchEventType type,
           std::function<void(engine::ui::Button&)> work, Options options = {});

// The same press on a node that is no widget (a picture its screen hit-tests itself). `busy`, which
// belongs to `owner`, stands in for the button's touch: set during the bounce, cleared after the work.
// Returns false and does nothing while `busy` is set.
bool press(engine::Node& node, bool& busy, engine::Ref* owner, std::function<void()> work);

}  // namespace PressButton
