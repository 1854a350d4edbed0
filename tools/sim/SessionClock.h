#pragma once

#include <cstdint>
#include <vector>

#include "game/state/Shop.h"

class DataManager;
namespace engine {
class Director;
class VirtualClock;
}  // namespace engine

// Moves the virtual clock through a session and lets the game's own sales clock run. Stepping one
// second at a time is the reference; a jump is what the game sees when the app was away for a while:
// every selling floor is marked as the lifecycle marks it when the app goes to the background, the
// clock moves on, and the next tick pays the skipped seconds through the game's offline catch-up and
// completes every phase that ended meanwhile. While fever runs the clock never jumps, since fever
// counts ticks, not seconds.
class SessionClock {
  public:
    SessionClock(engine::VirtualClock& clock, engine::Director& director, DataManager& dm);

    int64_t now() const;

    // One tick of the sales clock, one second later.
    void tick();
    // Until now == target: one tick per second when perSecond, else at most one jump (plus single ticks
    // while fever lasts). floorsNow, when given, are the floors as the files hold them at this moment,
    // which spares the jump reading them again.
    void advanceTo(int64_t target, bool perSecond, const std::vector<Shop>* floorsNow = nullptr);
    // What the lifecycle does when the app goes to the background: every selling floor gets marked so
    // the first tick afterwards pays the absence in one sum.
    void sendAppAway();
    void sendAppAway(const std::vector<Shop>& floorsNow);

    int64_t ticks() const { return ticks_; }
    int64_t jumps() const { return jumps_; }

  private:
    engine::VirtualClock& clock_;
    engine::Director& director_;
    DataManager& dm_;
    int64_t ticks_ = 0;
    int64_t jumps_ = 0;
};
