#pragma once

#include <string>
#include <string_view>

#include "game/state/Shop.h"
#include "game/state/ShopBook.h"

class DataManager;

// A floor's shop from construction to sold out, as the sales clock and the older callers drive it: each
// transition writes the floor's new record (inside a sales tick, joined to the tick's commit) and then
// tells the phone, the analytics and the news what happened. The player's own actions go through
// ShopBook, which saves them as units and tells the same things through announce().
//
// Only order, arrive and startSale check the state they start from; the others trust their caller.
class ShopLifecycle {
  public:
    explicit ShopLifecycle(DataManager& dm) : dm_(dm) {}

    void build(const Shop& shop, ShopType type);  // Empty → Building, counts the shop
    void finalize(const Shop& shop);              // → Built, level and times back to 0
    void order(const Shop& shop, StockingType line);
    void arrive(const Shop& shop);
    void startSale(const Shop& shop);
    void clearSale(const Shop& shop);  // Selling → Open
    void startLevelUp(const Shop& shop);
    void finishLevelUp(const Shop& shop);
    void tearDown(const Shop& shop);  // → Empty, no longer counted

    // The sales clock's checks: each finishes the wait once its time is over.
    void checkBuilding(const Shop& shop);
    void checkOrdering(const Shop& shop);
    void checkLevelUp(const Shop& shop);

    // What a saved change tells outside the store (notification, analytics, news, sound); `shop` is
    // the record it led to (for Demolished, the shop that was torn down).
    void announce(ShopMoment moment, const Shop& shop);
    // The notification of a construction's end, for a construction record just saved.
    void announceConstruction(const Shop& built);
    Shop constructionRecord(int floor, ShopType type);

    // The notification of the end of the phase the shop is in (its construction, order, sale or
    // level-up), when that end comes later than `after`; none for a shop in no timed phase.
    void notifyPhaseEnd(const Shop& shop, double after);

  private:
    DataManager& dm_;
};
