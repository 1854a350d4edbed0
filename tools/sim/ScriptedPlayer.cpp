#include "tools/sim/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "game/state/DataManager.h"
#include "game/state/Rewards.h"
#include "game/state/TicketPrices.h"

namespace {

constexpr double kPatience = 7200;  // seconds of income the player waits for the best shop type
constexpr int kLevelCount = 3;

}  // namespace

ScriptedPlayer::ScriptedPlayer(const SimOptions& options, const SessionSchedule& schedule,
                               TicketLedger& tickets)
    : options_(options),
      schedule_(schedule),
      tickets_(tickets),
      // The game's clock finishes constructions, whenever it is; the player only counts them.
      floorsAddedFeed_(
          dm().changes().on<change::FloorAdded>([this](const change::FloorAdded&) { ++floorsAdded_; })) {}

DataManager& ScriptedPlayer::dm() {
    return *DataManager::getInstance();
}

void ScriptedPlayer::finishTutorial() {
    // The lessons themselves are not played: the tutorial is moved on to the first order's lesson,
    // which hands out its tickets, and then graduates with its own gift.
    const int before = dm().getNowTicket();
    dm().tutorial().moveOn(TutorialFresh, TutorialFirstOrder);
    dm().rewards().giveLessonTickets();
    dm().rewards().giveGraduationGift();
    tickets_.earned("tutorial", dm().getNowTicket() - before);
    PlayerSettings settings = dm().playerSettings();
    settings.finishOpening();
    settings.markEpisodeSeen(0);  // the opening episode
    // A player who checks in every hour does not want the phone buzzing for every delivery.
    settings.setNotifications(false);
}

void ScriptedPlayer::beginSession(int64_t now, bool firstOfDay) {
    const int n = dm().getLoginBonusTicketCount();
    if (dm().rewards().collectLoginBonus().isDone()) tickets_.earned("login bonus", n);
    if (firstOfDay) {
        for (int i = 0; i < options_.moviesPerDay; ++i) {
            const int m = dm().getGiveTicketCountMovieAd();
            if (dm().rewards().rewardMovie().isDone()) tickets_.earned("movie", m);
        }
    }
    const int hour = static_cast<int>((now - schedule_.firstMidnight()) % 86400 / 3600);
    if (hour - options_.wakeHour < options_.zoomSharesPerDay) {
        const int z = dm().getGiveTicketCountZoomShare();
        if (dm().rewards().rewardZoomShare().isDone()) tickets_.earned("zoom share", z);
    }
    catchVisitors();
}

void ScriptedPlayer::catchVisitors() {
    for (int i = 0; i < options_.catchesPerSession; ++i) catchOne(true);
}

void ScriptedPlayer::catchOne(bool feverVisitorPossible) {
    const LobbyBalance row = dm().getNowLobbyBalance();
    engine::Random& random = engine::random();
    if (feverVisitorPossible && !dm().fever().isOn() && random.nextInt(0, 1000) < row.feverPer) {
        // The fever visitor fills the lobby: the player grabs a handful more, each paying double.
        dm().fever().start();
        for (int i = 0; i < options_.feverCatches; ++i) catchOne(false);
    }
    Rewards::Catch paid;
    if (dm().rewards().catchVisitor(&paid).isDone() && paid.ticket) tickets_.earned("lobby", paid.tickets);
}

void ScriptedPlayer::act(int64_t now, int64_t sessionEnd) {
    startedSales_ = false;
    const std::vector<Shop> floors = dm().getShopList();
    hasEmptyFloor_ =
        std::any_of(floors.begin(), floors.end(), [](const Shop& s) { return s.state == Empty; });
    floorsAfterLook_.clear();
    for (const Shop& shop : floors) {
        handleFloor(shop, now);
        // Only these states make the player write the floor.
        const bool touched =
            shop.state == Empty || shop.state == Built || shop.state == Open || shop.state == OrderArrived;
        floorsAfterLook_.push_back(touched ? dm().getBuildShops(shop.floor) : shop);
    }
    startFloorConstruction();
    skipFloorConstruction(now, sessionEnd);
}

void ScriptedPlayer::handleFloor(Shop shop, int64_t now) {
    switch (shop.state) {
        case Empty:
            buildOnEmptyFloor(shop, now);
            break;
        case Built: {
            // The opening plays the episode whose floor this is; a story player on screen counts it.
            const int episode = dm().getEndStoryIndex();
            const bool story = dm().isPlayStoryCheck(shop.floor);
            if (!dm().openShop(shop).isDone()) break;
            if (story) onMilestoneStory(episode);
            shop = dm().getBuildShops(shop.floor);
            if (!maybeLevelUp(shop)) orderBestLine(shop, now);
            break;
        }
        case Open:
            if (!maybeLevelUp(shop)) orderBestLine(shop, now);
            break;
        case OrderArrived: {
            if (!dm().startSelling(shop).isDone()) break;
            startedSales_ = true;
            const Stocking line = dm().getStocking(shop);
            ShopTypeStats& stats = shopStats_[shop.type - 1];
            stats.bookedRevenue +=
                line.consumedTime * line.revenueValue * dm().getShopMagnification(shop.level, shop.type);
            break;
        }
        default:
            break;
    }
}

double ScriptedPlayer::reserveForNextFloor() {
    if (dm().getNowBuildingMaxRank() >= kMaxFloorCount) return 0;
    return dm().getAddFloorPrice();
}

int ScriptedPlayer::shopTypeToBuy(double money) {
    const auto& infos = dm().getShopInfos();
    const int unlocked = std::min(kShopTypeCount, dm().getSavedBuyEndIndex() + 2);
    int choice = 0;
    for (int type = unlocked; type >= 1; --type) {
        if (infos[type - 1].price <= money) {
            choice = type;
            break;
        }
    }
    if (choice == 0 || choice == unlocked) return choice;
    // Wait for the best unlocked type when it is only a short while of income away.
    const double shortfall = infos[unlocked - 1].price - money;
    if (income_ > 0 && shortfall / income_ <= kPatience) return 0;
    return choice;
}

bool ScriptedPlayer::buildOnEmptyFloor(const Shop& shop, int64_t now) {
    const int choice = shopTypeToBuy(dm().getMoneyInHand());
    if (choice == 0) return false;
    if (!dm().purchaseShop(shop, static_cast<ShopType>(choice)).isDone()) return false;
    ShopTypeStats& stats = shopStats_[choice - 1];
    stats.built += 1;
    if (stats.firstBuiltDay < 0 && !schedule_.sessions().empty())
        stats.firstBuiltDay = static_cast<double>(now - schedule_.sessions().front().start) / 86400.0;
    return true;
}

void ScriptedPlayer::startFloorConstruction() {
    // The roof's signboard, pressed once every floor has a shop; the game says whether it may.
    if (hasEmptyFloor_) return;
    dm().startFloorConstruction();
}

bool ScriptedPlayer::maybeLevelUp(const Shop& shop) {
    if (shop.level >= kLevelCount - 1) return false;
    const double price = dm().getShopLevelUpPrice(shop.level, shop.type);
    // The next floor comes first; a level-up only spends what is left over.
    if (dm().getMoneyInHand() - price < reserveForNextFloor()) return false;
    return dm().purchaseLevelUp(dm().getBuildShops(shop.floor)).isDone();
}

void ScriptedPlayer::orderBestLine(const Shop& shop, int64_t now) {
    // The line that earns most per second of the shop's time, counting the wait until the player can
    // next put the delivery on sale and next reorder after it sells out.
    int best = 0;
    double bestValue = -1;
    for (int n = 1; n <= 3; ++n) {
        if (shop.level < n - 1) break;
        const Stocking line = dm().getStocking(shop.type, static_cast<StockingType>(n));
        const int64_t arrival = now + static_cast<int64_t>(line.orderTime);
        const int64_t saleStart = schedule_.nextOnlineAt(arrival);
        const int64_t saleEnd = saleStart + static_cast<int64_t>(line.consumedTime);
        const int64_t freeAgain = schedule_.nextOnlineAt(saleEnd + 1);
        const double coins = line.consumedTime * line.revenueValue;
        const double value = coins / static_cast<double>(std::max<int64_t>(1, freeAgain - now));
        if (value > bestValue) {
            bestValue = value;
            best = n;
        }
    }
    if (best == 0) return;
    dm().orderStock(dm().getBuildShops(shop.floor), static_cast<StockingType>(best));
}

void ScriptedPlayer::skipFloorConstruction(int64_t now, int64_t sessionEnd) {
    if (options_.skipMaxTickets <= 0 || dm().getAddFloorStartTime() <= 0) return;
    // Worth a ticket only when the crane would still be running after the player puts the phone down.
    if (dm().getFloorConstructionRemaining() <= static_cast<double>(sessionEnd - now)) return;
    const int cost = dm().getFloorSkipTicketCount();
    if (cost > options_.skipMaxTickets) return;
    if (dm().skipFloorConstruction().isDone()) tickets_.spent("floor skip", cost);
}

void ScriptedPlayer::onMilestoneStory(int episode) {
    // An episode counts once, as the story player counts it.
    dm().playerSettings().markEpisodeSeen(episode);
    if (!options_.milestoneShare) return;
    const int n = dm().getGiveTicketCountMiddleShare();
    if (dm().rewards().rewardMilestoneShare().isDone()) tickets_.earned("milestone share", n);
}

int64_t ScriptedPlayer::nextLook(int64_t after, const SessionSchedule::Session& session) const {
    const int64_t lastLook = session.end - 1;
    if (after >= lastLook) return session.end;
    const int64_t every = options_.actEverySeconds;
    const int64_t look =
        session.start + (std::max(after, session.start) - session.start) / every * every + every;
    return std::min(look, lastLook);
}

int64_t ScriptedPlayer::nextUsefulLook(const std::vector<Shop>& floors, int64_t now, int64_t after,
                                       const SessionSchedule::Session& session) {
    const int64_t moment = firstUsefulMoment(floors, now, session);
    int64_t look = moment <= now ? nextLook(after, session) : nextLook(std::max(after, moment - 1), session);
    if (look <= nextLook(after, session)) return look;

    // Skipping the crane with tickets gets cheaper as it runs, so each look until then is weighed.
    if (options_.skipMaxTickets > 0 && dm().getAddFloorStartTime() > 0) {
        const int64_t craneEnd =
            engine::clock().now() + static_cast<int64_t>(dm().getFloorConstructionRemaining());
        const int limit = std::min(options_.skipMaxTickets, dm().getNowTicket());
        if (craneEnd > session.end) {
            for (int64_t l = nextLook(after, session); l < look; l = nextLook(l, session)) {
                if (TicketPrices::floorConstruction(static_cast<double>(craneEnd - l)) <= limit) return l;
            }
        }
    }
    return look;
}

int64_t ScriptedPlayer::firstUsefulMoment(const std::vector<Shop>& floors, int64_t now,
                                          const SessionSchedule::Session& session) {
    // The first second at which a tick finds a phase over. The game decides whether it is, so a look
    // that comes early only finds nothing and the next one is planned again; one that came late would
    // change the play, which the comparison with the second-by-second run would show. Deliveries and
    // constructions are over at their end second, sales, level-ups and the crane one second after it.
    constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
    auto phaseEnd = [](int64_t start, double duration) {
        const double end = std::trunc(static_cast<double>(start) + duration);
        return end < 9.0e18 ? static_cast<int64_t>(end) : kNever - 1;
    };
    int64_t due = kNever;
    double income = 0;  // coins a tick at most, until the next look
    bool emptyFloor = false;
    for (const Shop& shop : floors) {
        // The player acts on these at once.
        if (shop.state == Built || shop.state == Open || shop.state == OrderArrived) return now;
        if (shop.state == Empty) {
            emptyFloor = true;
            continue;
        }
        if (shop.type < 1 || shop.type > kShopTypeCount) return now;
        switch (shop.state) {
            case Building:
                due = std::min(
                    due, phaseEnd(shop.buildStartTime, dm().getShopInfos()[shop.type - 1].buildingTime));
                break;
            case Ordering:
                due = std::min(due, phaseEnd(shop.orderStartTime, dm().getStocking(shop).orderTime));
                break;
            case LevelingUp:
                due = std::min(due, phaseEnd(shop.levelUpStartTime, dm().getShopLevelUpTime(shop)) + 1);
                break;
            case Selling: {
                const Stocking line = dm().getStocking(shop);
                due = std::min(due, phaseEnd(shop.salesStartTime, line.consumedTime) + 1);
                income += line.revenueValue * dm().getShopMagnification(shop.level, shop.type);
                break;
            }
            default:
                break;
        }
    }
    // The clock finishes the crane's floor in the first second its time is over.
    const bool craneRunning = dm().getAddFloorStartTime() > 0;
    if (craneRunning)
        due = std::min(due, now + static_cast<int64_t>(dm().getFloorConstructionRemaining()) + 1);

    // Money only grows by the ticks, so a purchase the player passed up waits for the next price it
    // can reach: a better shop type for an empty floor, or the next floor once every floor has a shop.
    const double money = dm().getMoneyInHand();
    constexpr double kNothing = std::numeric_limits<double>::infinity();
    double target = kNothing;
    if (emptyFloor) {
        if (shopTypeToBuy(money) != 0) return now;
        const int unlocked = std::min(kShopTypeCount, dm().getSavedBuyEndIndex() + 2);
        for (int type = 1; type <= unlocked; ++type) {
            const double price = dm().getShopInfos()[type - 1].price;
            if (price > money) target = std::min(target, price);
        }
        if (target == kNothing) return now;
    } else if (!craneRunning && dm().getNowBuildingMaxRank() < kMaxFloorCount) {
        const double price = dm().getAddFloorPrice();
        if (price <= money) return now;
        target = price;
    }
    if (target != kNothing && income > 0) {
        // A second early, for the rounding of sums that the ticks and the catch-up add differently.
        const double seconds = std::ceil((target - money) / income) - 1;
        if (seconds < static_cast<double>(session.end - now))
            due = std::min(due, now + static_cast<int64_t>(seconds));
    }
    return due;
}
