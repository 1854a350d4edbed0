// DataManager: the entry of the one-second sales clock (SalesClock), fever, news and the delayed reload.
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "game/services/GameEvents.h"
#include "game/state/DataManager.h"
#include "game/state/SalesClock.h"
#include "game/state/StateEngine.h"
#include "game/text/Texts.h"

// change::Second goes out twice per call, before and after MainTimer, so a subscriber must not
// take each one for a second of the clock.
void DataManager::updateTotalSales(float /*dt*/) {
    // Every call is one second of the clock, however late the timer fired (SalesClock).
    salesClock_->tick();

    // Counted after the tick, so the second that ends a fever is still ticked with the fever on.
    fever_.secondPassed();
    changes_.publish(change::Second{});
    state_engine::dispatch(GameEvents::MainTimer);
    changes_.publish(change::Second{});
}

void DataManager::stockingCheck(Shop shop) {
    salesClock_->creditFloor(shop);
}

// Hands the result over once; the next call gets nothing until it is set again.
std::optional<DataManager::AwaySales> DataManager::takeAwaySales() {
    return std::exchange(awaySales_, std::nullopt);
}

void DataManager::addNewsString(std::string text) {
    if (getTutorialType() != TutorialEnd) return;
    changes_.publish(change::News{std::move(text)});
}

void DataManager::addNews(std::string_view key, int floor, ShopType shop) {
    if (getTutorialType() != TutorialEnd) return;
    change::News news{{}, std::string(key), floor, shop};
    news.text = newsText(news);
    changes_.publish(std::move(news));
}

// An empty key marks ready-made text, as addNewsString() sends it.
std::string DataManager::newsText(const change::News& news) const {
    if (news.key.empty()) return news.text;
    return Texts::format(news.key, {{"floor", std::to_string(news.floor)}, {"shop", shownShopName(news.shop)}});
}

void DataManager::setDelayReload(float delay) {
    reloadPending_ = true;
    state_engine::scheduleOnce([this](float dt) { delayReload(dt); }, timerTarget_, delay, "delayReload");
}

// With two timers pending, the first to fire clears the flag and the second publishes nothing.
void DataManager::delayReload(float /*dt*/) {
    if (!reloadPending_) return;
    reloadPending_ = false;
    changes_.publish(change::TowerReload{});
}

// getShopList() returns copies, so the marked floors have to be written back, here as one batch.
void DataManager::markSellingFloorsAway() {
    std::vector<Shop> marked;
    for (Shop shop : getShopList()) {
        if (shop.state != Selling) continue;
        shop.isNotNormalStocking = true;
        marked.push_back(shop);
    }
    writeShops(marked);
}
