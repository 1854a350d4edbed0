/*
 * Turns SDL events into InputEvents in design coordinates and hands them to the director's event
 * dispatcher. translate drops events it has no kind for and converts positions with the last
 * window size it accepted; dispatchToDirector then forwards touches and the back key. The left
 * mouse button acts as a touch, with mouseDown_ remembering between events whether it is held.
 */
#include "engine/backends/sdl/video/InputMapper.h"

#include <SDL.h>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace engine::sdl {

void InputMapper::setWindowSize(int pointWidth, int pointHeight) {
    // Non-positive sizes are ignored and the last good one stays, since pointWidth_ is a divisor
    // below.
    if (pointWidth > 0 && pointHeight > 0) {
        pointWidth_ = pointWidth;
        pointHeight_ = pointHeight;
    }
}

float InputMapper::designHeight() const {
    return designWidth_ * float(pointHeight_) / float(pointWidth_);
}

// Both axes share the width's scale, and y is flipped to grow upwards. With a design width of 640
// and a 320 by 480 window the scale is 2, so point (100, 80) becomes (200, 800).
void InputMapper::pointToDesign(float px, float py, float& x, float& y) const {
    float scale = designWidth_ / float(pointWidth_);
    x = px * scale;
    y = (float(pointHeight_) - py) * scale;
}

std::optional<InputEvent> InputMapper::translate(const SDL_Event& event) {
    using Kind = InputEvent::Kind;
    InputEvent out{Kind::Quit};
    switch (event.type) {
        case SDL_QUIT:
            return out;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return std::nullopt;
            setWindowSize(event.window.data1, event.window.data2);
            out.kind = Kind::Resized;
            return out;
        case SDL_KEYUP:
            // Acts on release, which key repeat does not produce, so holding the key gives one
            // event.
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                out.kind = Kind::BackKey;
                return out;
            }
            return std::nullopt;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL can also send finger touches as mouse events under this id; passing them on
            // would report one finger twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            // Drops a press while already held and a release without a press, so began and ended
            // alternate.
            if ((event.type == SDL_MOUSEBUTTONDOWN) == mouseDown_) return std::nullopt;
            mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
            out.kind = mouseDown_ ? Kind::TouchBegan : Kind::TouchEnded;
            pointToDesign(float(event.button.x), float(event.button.y), out.x, out.y);
            return out;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return std::nullopt;
            out.kind = Kind::TouchMoved;
            pointToDesign(float(event.motion.x), float(event.motion.y), out.x, out.y);
            return out;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.kind = event.type == SDL_FINGERDOWN ? Kind::TouchBegan
                       : event.type == SDL_FINGERUP ? Kind::TouchEnded
                                                    : Kind::TouchMoved;
            // Finger ids are arbitrary 64-bit values; fold them into small positive ints.
            out.touchId = kFingerIdBase + int(event.tfinger.fingerId & 0x3fffffff);
            // SDL gives finger positions as fractions of the window, so they become points first:
            // 0.5 of a width of 320 is 160.
            pointToDesign(event.tfinger.x * float(pointWidth_), event.tfinger.y * float(pointHeight_), out.x,
                          out.y);
            return out;
        default:
            return std::nullopt;
    }
}

bool dispatchToDirector(const InputEvent& input) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    const Vec2 at{input.x, input.y};
    using Kind = InputEvent::Kind;
    switch (input.kind) {
        case Kind::TouchBegan:
            dispatcher->dispatchTouchBegan(input.touchId, at);
            return true;
        case Kind::TouchMoved:
            dispatcher->dispatchTouchMoved(input.touchId, at);
            return true;
        case Kind::TouchEnded:
            dispatcher->dispatchTouchEnded(input.touchId, at);
            return true;
        case Kind::TouchCancelled:
            dispatcher->dispatchTouchCancelled(input.touchId, at);
            return true;
        case Kind::BackKey:
            // translate yields a single event per key release, so the press and the release are
            // both sent here.
            dispatcher->dispatchKeyPressed(KeyCode::Back);
            dispatcher->dispatchKeyReleased(KeyCode::Back);
            return true;
        case Kind::Quit:
        case Kind::Resized:
            return false;
    }
    return false;
}

}  // namespace engine::sdl
