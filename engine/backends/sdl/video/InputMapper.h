#pragma once

#include <optional>

union SDL_Event;

namespace engine::sdl {

// One input the game cares about, already in design coordinates (Y up, origin bottom-left).
struct InputEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, BackKey, Quit, Resized };
    Kind kind;
    int touchId = 0;
    float x = 0;
    float y = 0;
};

// Hands a touch or the back key to the director's event dispatcher; false for what the host handles
// itself (quitting, a resized window).
bool dispatchToDirector(const InputEvent& input);

// Turns SDL events into one-by-one touches and the back key. The mouse is touch 0 while its left
// button is held; fingers keep their own ids (offset so they never collide with the mouse). SDL's
// synthetic mouse events for fingers are dropped so that one finger is not seen twice.
class InputMapper {
  public:
    static constexpr int kFingerIdBase = 1;

    // Window size in points (the unit of mouse coordinates) and the design width the game fixes.
    void setWindowSize(int pointWidth, int pointHeight);
    void setDesignWidth(float width) { designWidth_ = width; }
    float designHeight() const;

    std::optional<InputEvent> translate(const SDL_Event& event);

    // Window points to design coordinates.
    void pointToDesign(float px, float py, float& x, float& y) const;

  private:
    float designWidth_ = 640.0f;
    int pointWidth_ = 640;
    int pointHeight_ = 1136;
    bool mouseDown_ = false;
};

}  // namespace engine::sdl
