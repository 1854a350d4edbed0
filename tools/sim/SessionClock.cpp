/*
 * Runs the virtual clock up to a target, either second by second or with one jump finished by an
 * ordinary tick. Before a jump the selling floors are marked as being away, so marking, moving the
 * clock and ticking must stay in that order.
 */
#include "tools/sim/SessionClock.h"

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "game/state/DataManager.h"

SessionClock::SessionClock(engine::VirtualClock& clock, engine::Director& director, DataManager& dm)
    : clock_(clock), director_(director), dm_(dm) {}

int64_t SessionClock::now() const {
    return clock_.now();
}

void SessionClock::tick() {
    director_.step(1.0f);
    ++ticks_;
}

void SessionClock::advanceTo(int64_t target, bool perSecond, const std::vector<Shop>* floorsNow) {
    while (now() < target) {
        if (perSecond || target - now() == 1 || dm_.getIsFeaverMode()) {
            tick();
            floorsNow = nullptr;  // the tick may have changed them
            continue;
        }
        if (floorsNow)
            sendAppAway(*floorsNow);
        else
            sendAppAway();
        // Stops one second short because tick() adds the last one: from 100 to a target of 160,
        // the clock is set to 159 and ticked to 160.
        clock_.set(static_cast<double>(target - 1));
        tick();
        ++jumps_;
    }
}

void SessionClock::sendAppAway() {
    sendAppAway(dm_.getShopList());
}

void SessionClock::sendAppAway(const std::vector<Shop>& floorsNow) {
    std::vector<Shop> marked;
    for (Shop shop : floorsNow) {
        // Floors already marked are left out, so only real changes are written back.
        if (shop.state != Selling || shop.isNotNormalStocking) continue;
        shop.isNotNormalStocking = true;
        marked.push_back(shop);
    }
    dm_.writeShops(marked);
}
