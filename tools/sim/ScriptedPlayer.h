#pragma once

#include <array>
#include <cstdint>

#include "game/state/Shop.h"
#include "tools/sim/SessionSchedule.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/TicketLedger.h"

class DataManager;
struct Stocking;

// What the player did with one shop type.
struct ShopTypeStats {
    int built = 0;
    double firstBuiltDay = -1;  // days since the first launch, -1 = never
    double bookedRevenue = 0;   // coins of every stock put on sale
};

// A simple, greedy player that only uses what the screens offer, through DataManager: it opens
// finished shops, puts delivered stock on sale, orders the line that earns most until it can next
// look, builds, adds floors and levels up when it can, catches a few visitors and spends tickets on
// floor constructions that would otherwise outlast the session.
class ScriptedPlayer {
  public:
    ScriptedPlayer(const SimOptions& options, const SessionSchedule& schedule, TicketLedger& tickets);

    // The first launch: the tutorial's gifts and the opening story, as a finished tutorial leaves them.
    void finishTutorial();
    // Login bonus, movies, zoom share and the lobby, once at the start of a session.
    void beginSession(int64_t now, bool firstOfDay);
    // One look at the tower.
    void act(int64_t now, int64_t sessionEnd);
    // Sending the app away marks every selling floor, so the next tick pays the absence in one sum.
    void leave();

    // Coins a second the tower earns lately; the player's patience is measured in it.
    void setIncomeEstimate(double coinsPerSecond) { income_ = coinsPerSecond; }

    const std::array<ShopTypeStats, kShopTypeCount>& shopStats() const { return shopStats_; }
    int floorsAdded() const { return floorsAdded_; }

  private:
    DataManager& dm();
    void completeFloorConstruction(int64_t now);
    void handleFloor(Shop shop, int64_t now);
    bool buildOnEmptyFloor(const Shop& shop, int64_t now);
    void startFloorConstruction();
    bool maybeLevelUp(const Shop& shop);
    void orderBestLine(const Shop& shop, int64_t now);
    void skipFloorConstruction(int64_t now, int64_t sessionEnd);
    void catchVisitors();
    void catchOne(bool feverVisitorPossible);
    void onMilestoneStory();
    double reserveForNextFloor();

    const SimOptions& options_;
    const SessionSchedule& schedule_;
    TicketLedger& tickets_;
    std::array<ShopTypeStats, kShopTypeCount> shopStats_{};
    double income_ = 0;
    int floorsAdded_ = 0;
    bool hasEmptyFloor_ = false;
};
