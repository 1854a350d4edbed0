// DataManager: the game-configuration document and its getters.
#include <string>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "game/state/GameConfigReader.h"
#include "game/state/SaveUnit.h"
#include "game/state/StateEngine.h"
#include "game/state/StoreKeys.h"
#include "game/state/TowerFloors.h"
#include "game/text/Texts.h"

namespace {

// Loads the game configuration from JSON, puts it into effect and answers lookups in it.
// perseJsonData reads a document, stores it and hands it to applyConfig, which fills shopInfos_
// and config_ and sets up a new game; a successful load then schedules updateTotalSales. The shop
// getters go through shopInfo, which checks the type, while the floor, lobby and ticket getters
// pick an entry by getNowBuildingMaxRank.
constexpr const char* kSalesClockKey = "updateTotalSales";

// The index is zero-based and a miss gives 0: a list of 1 and 1.5 gives 1.5 for index 1, and 0 for
// index 2 or -1.
template <class T>
double elementOr0(const std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return 0;
    return static_cast<double>(list[index]);
}

int positiveOr10(int tickets) {
    return tickets > 0 ? tickets : 10;
}

}  // namespace

bool DataManager::perseJsonData(std::string text) {
    rankNameCache_ = TowerFloors(*this).rankLabel();
    std::string source = !text.empty() ? std::move(text) : getJsonText();
    if (source.empty()) {
        engine::log("JsonNotString");
        return false;
    }
    GameConfigReader::Result result = GameConfigReader::read(source);
    if (result.parseFailed) {
        engine::logf("JsonパースError = %d", result.parseErrorCode);
        return false;
    }
    if (!result.config) {
        // A document that parses but would break the game later is refused as a whole, before any of
        // it is applied or stored.
        engine::logf("game configuration refused: %s", result.problem.c_str());
        return false;
    }
    saveJsonText(source);
    applyConfig(std::move(*result.config));
    state_engine::scheduleEverySecond([this](float dt) { updateTotalSales(dt); }, timerTarget_,
                                      kSalesClockKey);
    return true;
}

void DataManager::applyConfig(GameConfig config) {
    const int defaultRank = config.buildingDefaultRank;
    const double defaultMoney = config.defaultMoney;
    // Shop slots the document does not mention keep what an earlier document put there.
    std::vector<ShopInfo> shops = std::move(config.shopInfos);
    config.shopInfos.clear();
    for (size_t j = 0; j < shops.size() && j < shopInfos_.size(); ++j) shopInfos_[j] = std::move(shops[j]);
    shownLanguage_.reset();
    config_ = std::move(config);
    // The floor tables are read while the starting floors are added, so they are in place first.
    if (getNowBuildingMaxRank() == 0 && !store().getBoolForKey(store_keys::kNewGameStarted, false)) {
        // A new game is one unit: its floors, coins, sound and notification settings and the mark that
        // it was started. Stopped before it is saved, the next launch starts the game afresh; after, the
        // launch finishes the floors' files.
        SaveUnit unit(*this);
        for (int i = 0; i < defaultRank && getNowBuildingMaxRank() < kMaxFloorCount; ++i) {
            Shop floor;
            floor.floor = getNowBuildingMaxRank() + 1;
            unit.writeFloor(getBuildShops(floor.floor), floor);
            setBuildingMaxRankPlusOne();
        }
        setMoneyInHandPlusMoney(defaultMoney);
        setIsBGM(true);
        setIsSE(true);
        setIsNoti(true);
        store().setBoolForKey(store_keys::kNewGameStarted, true);
        if (const VerbResult saved = unit.commit(); !saved.isDone())
            engine::logf("the new game was not saved (%s); it is started again at the next launch",
                         saved.cause.c_str());
    }
}

bool DataManager::isSalesClockRunning() const {
    return state_engine::isScheduled(timerTarget_, kSalesClockKey);
}

void DataManager::saveJsonText(std::string text) {
    // Empty text is ignored so that it cannot wipe the stored document.
    if (text.empty()) return;
    store().setStringForKey(store_keys::kInitJson, text);
    commit();
}

std::string DataManager::getJsonText() {
    return store().getStringForKey(store_keys::kInitJson, "");
}

// Types count from 1, so type 1 is slot 0. The pointer refers to shopInfos_ itself, and a later
// applyConfig can change what it shows.
const ShopInfo* DataManager::shopInfo(ShopType type) const {
    if (type < 1 || type > kShopTypeCount) return nullptr;
    return &shopInfos_[type - 1];
}

const Stocking* DataManager::stocking(ShopType type, StockingType line) const {
    const ShopInfo* info = shopInfo(type);
    if (!info || line < 1 || line > 3) return nullptr;
    return &info->stockings[line - 1];
}

namespace {

// The table's text of a key, or the master data's name when the table has none.
std::string tableNameOr(const std::string& key, const std::string& masterName) {
    return Texts::table().has(key) ? Texts::get(key) : masterName;
}

std::string shopNameKey(int type) {
    return "state.shop." + std::to_string(type) + ".name";
}

}  // namespace

const std::array<ShopInfo, kShopTypeCount>& DataManager::getShopInfos() const {
    const Language language = Texts::language();
    if (language == Language::Japanese) return shopInfos_;
    if (shownLanguage_ != language) {
        shownInfos_ = shopInfos_;
        for (int t = 1; t <= kShopTypeCount; ++t) {
            ShopInfo& info = shownInfos_[t - 1];
            if (info.name.empty()) continue;  // a slot the document did not fill
            info.name = tableNameOr(shopNameKey(t), info.name);
            for (size_t line = 0; line < info.stockings.size(); ++line) {
                Stocking& stock = info.stockings[line];
                const std::string key = "state.shop." + std::to_string(t) + ".stock" + std::to_string(line + 1);
                stock.name = tableNameOr(key, stock.name);
            }
        }
        shownLanguage_ = language;
    }
    return shownInfos_;
}

std::string DataManager::shownShopName(ShopType type) const {
    if (type < 1 || type > kShopTypeCount) return {};
    return getShopInfos()[type - 1].name;
}

std::string DataManager::shopName(ShopType type) const {
    const ShopInfo* info = shopInfo(type);
    return info ? info->name : std::string();
}

std::string DataManager::stockName(const Shop& shop) const {
    const Stocking* line = stocking(shop.type, shop.stockingType);
    return line ? line->name : std::string();
}

double DataManager::getShopPrice(ShopType type) {
    const ShopInfo* info = shopInfo(type);
    return info ? info->price : 0;
}

double DataManager::getShopMagnification(int level, ShopType type) {
    const ShopInfo* info = shopInfo(type);
    return info ? elementOr0(info->magnification, level) : 0;
}

double DataManager::getShopLevelUpPrice(int level, ShopType type) {
    const ShopInfo* info = shopInfo(type);
    return info ? elementOr0(info->levelUpPrice, level) : 0;
}

// The entry is chosen by the level the shop is leaving: going from level 0 to 1 takes
// levelUpTime[0].
double DataManager::getShopLevelUpTime(Shop shop) {
    const ShopInfo* info = shopInfo(shop.type);
    return info ? elementOr0(info->levelUpTime, shop.level) : 0;
}

Stocking DataManager::getStocking(ShopType type, StockingType line) {
    if (!stocking(type, line)) return {};
    return getShopInfos()[type - 1].stockings[line - 1];
}

Stocking DataManager::getStocking(Shop shop) {
    return getStocking(shop.type, shop.stockingType);
}

// The tables hold floors 1..99 (member "n+1" is the next floor). At 99 floors or more there is no next
// entry: the last one is offered (the main scene refuses to build there anyway).
double DataManager::getAddFloorPrice() {
    const auto& table = config_.buildingAddFloorPrice;
    if (table.empty()) return 0;
    const int n = getNowBuildingMaxRank();
    // A negative count is taken as 0 before the cast, which would otherwise turn it into a huge
    // index.
    return table[std::min<size_t>(n < 0 ? 0 : static_cast<size_t>(n), table.size() - 1)];
}

double DataManager::getAddFloorTime() {
    const auto& table = config_.buildingAddFloorTime;
    const int n = getNowBuildingMaxRank();
    if (table.empty() || n >= kMaxFloorCount) return 0;
    return table[std::min<size_t>(n < 0 ? 0 : static_cast<size_t>(n), table.size() - 1)];
}

LobbyBalance DataManager::getNowLobbyBalance() {
    const auto& rows = config_.lobbyBalances;
    if (rows.empty()) return {};
    const double n = getNowBuildingMaxRank();
    for (const LobbyBalance& row : rows) {
        // salesUnder is an exclusive upper bound and the first match wins, so rows need ascending
        // bounds: with 10 and 20, a count of 9 takes the first row, 10 the second, and 20 falls
        // through to the last.
        if (row.salesUnder > n) return row;
    }
    return rows.back();
}

TicketGiveBalace DataManager::getNowGiveTicketBalance() {
    const auto& rows = config_.giveTicketBalances;
    if (rows.empty()) return {};
    const int n = getNowBuildingMaxRank();
    for (const TicketGiveBalace& row : rows) {
        if (row.Under > n) return row;
    }
    return rows.back();
}

int DataManager::getGiveTicketCountMovieAd() {
    return positiveOr10(getNowGiveTicketBalance().MovieAd);
}
int DataManager::getGiveTicketCountZoomShare() {
    return positiveOr10(getNowGiveTicketBalance().zoomShare);
}
int DataManager::getGiveTicketCountMiddleShare() {
    return positiveOr10(getNowGiveTicketBalance().MiddleShare);
}
