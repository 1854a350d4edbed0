#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/state/ChangeFeed.h"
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

// A simple, greedy player that only uses what the screens offer, through the verbs they call: it opens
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
    // Whether the last look put stock on sale.
    bool startedSales() const { return startedSales_; }
    // The floors as the last look left them in their files (the ones it changed are read back).
    const std::vector<Shop>& floorsAfterLook() const { return floorsAfterLook_; }

    // The player's habit: a look every actEverySeconds from the session start and one in its last
    // second. The first such look after `after`, or the session end when none is left.
    int64_t nextLook(int64_t after, const SessionSchedule::Session& session) const;
    // The first habitual look after `after` at which act() could change anything, judged from the
    // floors as they are at `now`: every look before it would find nothing to do. It errs early, never
    // late.
    int64_t nextUsefulLook(const std::vector<Shop>& floors, int64_t now, int64_t after,
                           const SessionSchedule::Session& session);

    // Coins a second the tower earns lately; the player's patience is measured in it.
    void setIncomeEstimate(double coinsPerSecond) { income_ = coinsPerSecond; }

    const std::array<ShopTypeStats, kShopTypeCount>& shopStats() const { return shopStats_; }
    int floorsAdded() const { return floorsAdded_; }

  private:
    DataManager& dm();
    void handleFloor(Shop shop, int64_t now);
    bool buildOnEmptyFloor(const Shop& shop, int64_t now);
    // The shop type the player buys for an empty floor with `money` in hand; 0 when it waits.
    int shopTypeToBuy(double money);
    void startFloorConstruction();
    bool maybeLevelUp(const Shop& shop);
    void orderBestLine(const Shop& shop, int64_t now);
    void skipFloorConstruction(int64_t now, int64_t sessionEnd);
    void catchVisitors();
    void catchOne(bool feverVisitorPossible);
    // The milestone story `episode` was watched (and shared when the player shares).
    void onMilestoneStory(int episode);
    double reserveForNextFloor();
    int64_t firstUsefulMoment(const std::vector<Shop>& floors, int64_t now,
                              const SessionSchedule::Session& session);

    const SimOptions& options_;
    const SessionSchedule& schedule_;
    TicketLedger& tickets_;
    std::array<ShopTypeStats, kShopTypeCount> shopStats_{};
    double income_ = 0;
    int floorsAdded_ = 0;
    bool hasEmptyFloor_ = false;
    bool startedSales_ = false;
    std::vector<Shop> floorsAfterLook_;
    ChangeFeed::Subscription floorsAddedFeed_;
};
