#pragma once

#include "engine/render/LayerColor.h"

namespace engine {
class ProgressTimer;
}

// The dark veil over the tower during fever time, with the round gauge of the seconds left and the
// falling stars. It sits in the tower's scrolling content just above the lobby, so the lobby stays
// bright, and while it shows it swallows taps on the floors beneath it.
class FeverLayer : public engine::LayerColor {
  public:
    static constexpr uint8_t kVeilOpacity = 178;
    // Where the veil starts in the tower's content: the top of the lobby cell.
    static constexpr float kBottom = 365;

    static engine::RefPtr<FeverLayer> create(float width, float height);
    using engine::LayerColor::init;
    bool init(float width, float height);

    // Fades the veil in to its darkness / out to clear, in 0.4 s.
    void fadeIn();
    void fadeOut();
    // The gauge shows what is left of `total` seconds after `counted`; false once nothing is left.
    bool showRemaining(float counted, float total);

    engine::ProgressTimer* getGauge() const { return gauge; }
    engine::Node* getStars() const { return stars; }

    // The "FEVER TIME" banner that the main scene shows over the tower.
    static engine::RefPtr<engine::Node> createBanner();

    // Fever's sound: its loop replaces the music (stopping `runningLoop` first, when one still plays);
    // returns the loop's id.
    static int startSound(int runningLoop);
    // Stops the loop. Unless a milestone story has the stage (it starts the main music when it closes),
    // the fever-end jingle plays and the main music comes back.
    static void endSound(int loop, bool storyPlaying);

  private:
    engine::ProgressTimer* gauge = nullptr;
    engine::Node* stars = nullptr;
};
