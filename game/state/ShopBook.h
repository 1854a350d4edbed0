#pragma once

#include <cstdint>
#include <optional>

#include "game/state/Shop.h"
#include "game/state/StateChange.h"
#include "game/state/Tutorial.h"
#include "game/state/VerbResult.h"

class DataManager;

// The moments of a shop's life that are told outside the store once saved.
enum class ShopMoment {
    Finalized,
    Ordered,
    Arrived,
    SaleStarted,
    SoldOut,
    LevelUpStarted,
    LevelUpDone,
    Demolished
};

// The player's actions on a floor's shop: buy it, open it, order stock, put it on sale, level it up,
// demolish it, and pay tickets to end a wait or a sale now. Each one checks the floor's stored record
// (never a screen's copy of it), then saves the payment, the record and the counters it changes as one
// unit: done, refused with the reason, or not saved with the game exactly as before.
//
// Notifications, analytics and news follow only a saved change.
class ShopBook {
  public:
    explicit ShopBook(DataManager& dm) : dm_(dm) {}

    // Empty → Building; pays the shop type's price, counts the shop, unlocks the next type of the list.
    VerbResult buy(int floor, ShopType type);
    // Built → Open.
    VerbResult open(int floor);
    // Open → Ordering of one of the lines the shop's level allows.
    VerbResult order(int floor, StockingType line);
    // OrderArrived → Selling.
    VerbResult startSelling(int floor);
    // Open → LevelingUp; pays the level's price and retires the level-up hint.
    VerbResult levelUp(int floor);
    // Any shop → Empty; the shop is no longer counted.
    VerbResult demolish(int floor);
    // Building → Built, LevelingUp → Open a level higher, Ordering → OrderArrived, for the tickets the
    // rest of the wait costs now.
    VerbResult skipWait(int floor);
    // Selling → Open: the items left are sold at once, for the tickets the rest of the sale costs now.
    VerbResult finishSale(int floor);

    // The tickets finishSale or skipWait would take now (0 when the floor waits for nothing).
    int skipPrice(const Shop& shop) const;
    // The whole length of the wait or sale the floor is in (a lesson's first shop builds in ten
    // seconds, whatever the configuration says); 0 when it waits for nothing.
    double waitSeconds(const Shop& shop) const;
    // Seconds left of the wait or sale the floor is in (≤ 0 when it is due).
    double remainingSeconds(const Shop& shop) const;

    // While a lesson runs, a price the player cannot meet is the lesson's to pay: the action goes
    // ahead and nothing is taken. A price the player can meet is paid as usual.
    bool isPaidByLesson(double coins, int tickets = 0) const;
    // The player can meet the price, or the lesson pays it.
    bool canPay(double coins, int tickets = 0) const;

    // The record each change of a shop leads to (the player's verbs and the sales clock alike).
    static Shop built(const Shop& building);  // a fresh front: level and times back to 0
    static Shop ordered(const Shop& open, StockingType line, int32_t now);
    static Shop arrived(const Shop& ordering);
    static Shop selling(const Shop& arrived, int32_t now);
    static Shop soldOut(const Shop& selling);  // open again, same type and level, no stock line
    static Shop levelingUp(const Shop& open, int32_t now);
    static Shop leveledUp(const Shop& levelingUp);

  private:
    VerbResult checkPrice(double coins, int tickets) const;
    void pay(double coins, int tickets) const;
    VerbResult save(const char* verb, const Shop& before, const Shop& after, StateChange change,
                    std::optional<ShopMoment> moment, std::optional<Tutorial::Step> lessonStep = std::nullopt);

    DataManager& dm_;
};
