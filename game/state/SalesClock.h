#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/state/Shop.h"

class DataManager;

// The one-second sales clock: each tick completes the phases that are over (a floor construction
// first, then each floor's delivery, level-up or shop construction) and credits what the selling
// floors sold, including what they sold while the app was away.
//
// Each selling floor is credited up to a second of its own: a stock sells every second of its time
// once. A clock set back pays nothing until it passes the seconds already paid; a clock put forward
// again pays the seconds it skipped (never past the stock's end); stock put on sale after the clock
// was corrected back is paid from its own start, whatever an earlier, ahead clock credited.
class SalesClock {
  public:
    explicit SalesClock(DataManager& dm) : dm_(dm) {}

    // One tick (the fever count and the second's notice are the caller's).
    void tick();
    // The sales of one selling floor now, credited at once.
    void creditFloor(const Shop& shop);
    // Forgets what it credited (after the player's progress was thrown away).
    void forget();

  private:
    struct Totals {
        double coins = 0;       // for money in hand at the end of the tick
        double salesMoney = 0;  // for the lifetime statistic
        int64_t items = 0;
        bool caughtUp = false;  // a floor's absence was paid in one sum
    };
    // The last second of a floor's current stock that was paid.
    struct Credited {
        int32_t salesStart = 0;
        int64_t until = 0;
    };

    void sellingStep(const Shop& shop, int64_t now, Totals& totals);
    void creditTotals(const Totals& totals);
    // The floor's credited second for this stock; a stock seen first is set up from what is known.
    int64_t& creditedUntil(const Shop& shop, int64_t now, bool& known);

    DataManager& dm_;
    std::array<std::optional<Credited>, kMaxFloorCount + 1> credited_{};
    bool ticked_ = false;  // this run's first tick is behind us
    std::vector<Shop> floors_;
};
