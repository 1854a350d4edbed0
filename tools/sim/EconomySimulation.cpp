#include "tools/sim/EconomySimulation.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsBackend.h"
#include "engine/base/SettingsStore.h"
#include "engine/core/Director.h"
#include "game/services/NativeManager.h"
#include "game/state/DataManager.h"
#include "game/state/FloorStore.h"
#include "tools/sim/SessionClock.h"
#include "tools/sim/SessionSchedule.h"
#include "tools/sim/SilentNativeBackend.h"

namespace {

// 1 May 2024, 00:00 in Japan (UTC+9): the run's day 0.
constexpr int64_t kFirstMidnight = 1'714'489'200;
constexpr int kJapan = 9 * 3600;

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Lifetime shop sales over a sliding day.
class IncomeWindow {
  public:
    void add(int64_t t, double totalSales) {
        samples_.push_back({t, totalSales});
        while (samples_.size() > 1 && samples_[1].first <= t - 86400) samples_.pop_front();
    }
    double coinsPerSecond() const {
        if (samples_.size() < 2) return 0;
        const auto& [t0, s0] = samples_.front();
        const auto& [t1, s1] = samples_.back();
        return t1 > t0 ? (s1 - s0) / static_cast<double>(t1 - t0) : 0;
    }

  private:
    std::deque<std::pair<int64_t, double>> samples_;
};

}  // namespace

const std::vector<int>& progressionMilestones() {
    static const std::vector<int> milestones = {10, 20, 30, 40, 50, 60, 70, 80, 90, 99};
    return milestones;
}

EconomySimulation::EconomySimulation(SimOptions options) : options_(std::move(options)) {}

EconomySimulation::~EconomySimulation() {
    tearDownGame();
}

bool EconomySimulation::setUpGame() {
    engine::setLogToStderr(false);
    engine::setClock(std::make_unique<engine::VirtualClock>(static_cast<double>(kFirstMidnight), kJapan));
    engine::random().seed(options_.seed);
    DataManager::destroyInstance();
    engine::Director::resetInstance();
    engine::SettingsStore::resetInstance();
    if (options_.storage == SimOptions::Storage::Files) {
        // The game's own building files and settings database in a folder thrown away at the end, so
        // nothing in it needs to survive a power cut: the same writes as the game's, without the syncs.
        engine::FileUtils::setSyncToDisk(false);
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm")) base = "/dev/shm";
        std::string pattern = (base / "lanternhill-sim-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        dir_ = pattern + "/";
        engine::FileUtils::getInstance().setWritablePath(dir_);
        engine::SettingsStore::setDatabasePath(dir_ + "settings.sqlite");
    } else {
        // The same stores' memory implementations: nothing of a simulation reaches the file system.
        engine::SettingsStore::keepInMemory(std::make_shared<engine::MemorySettingsShelf>());
        FloorStore::keepInMemory(std::make_shared<FloorStore::Shelf>());
    }
    setUp_ = true;
    NativeManager::getInstance()->setBackend(std::make_unique<SilentNativeBackend>());
    return true;
}

void EconomySimulation::tearDownGame() {
    if (!setUp_) return;
    setUp_ = false;
    DataManager::destroyInstance();
    engine::Director::resetInstance();
    engine::SettingsStore::resetInstance();
    engine::SettingsStore::keepInMemory(nullptr);
    FloorStore::keepInMemory(nullptr);
    if (dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
    engine::FileUtils::setSyncToDisk(true);
}

bool EconomySimulation::run(SimResult& result, std::string& error) {
    std::string document;
    if (!readText(options_.documentPath, document)) {
        error = options_.documentPath + ": cannot read the document";
        return false;
    }
    if (!setUpGame()) {
        error = "cannot create a temporary directory";
        return false;
    }
    DataManager& dm = *DataManager::getInstance();
    SessionClock time(*engine::virtualClock(), *engine::Director::getInstance(), dm);

    const SessionSchedule schedule(options_, kFirstMidnight);
    ScriptedPlayer player(options_, schedule, result.tickets);
    IncomeWindow income;
    const int64_t firstLaunchAt = schedule.sessions().empty() ? kFirstMidnight : schedule.sessions()[0].start;
    bool firstLaunch = true;
    int lastDay = -1;

    for (const SessionSchedule::Session& session : schedule.sessions()) {
        // Coming back: the game is rebuilt from the document, as the splash screen does.
        engine::virtualClock()->set(static_cast<double>(session.start));
        if (!dm.perseJsonData(document)) {
            error = "the game refused the document (run lanternhill-config check on it)";
            return false;
        }
        if (firstLaunch) {
            player.finishTutorial();
            firstLaunch = false;
        }
        const int day = static_cast<int>((session.start - kFirstMidnight) / 86400);
        if (day != lastDay && day > 0 && dayDone_) dayDone_(day);
        // The first tick pays the absence; the player looks once the tower has caught up.
        time.tick();
        player.beginSession(time.now(), day != lastDay);
        lastDay = day;
        playSession(session, player, time);
        time.sendAppAway();

        const int64_t now = time.now();
        income.add(now, dm.getTotalSalesMoney());
        player.setIncomeEstimate(income.coinsPerSecond());
        SessionSample sample;
        sample.day = static_cast<double>(now - firstLaunchAt) / 86400.0;
        sample.floors = dm.getNowBuildingMaxRank();
        sample.money = dm.getMoneyInHand();
        sample.totalSales = dm.getTotalSalesMoney();
        sample.coinsPerSecond = income.coinsPerSecond();
        sample.tickets = dm.getNowTicket();
        result.samples.push_back(sample);
        for (int milestone : progressionMilestones()) {
            if (sample.floors >= milestone && !result.milestoneDays.count(milestone)) {
                result.milestoneDays[milestone] = sample.day;
                result.milestoneIncome[milestone] = sample.coinsPerSecond;
            }
        }
    }

    if (dayDone_) dayDone_(options_.days);
    result.shopStats = player.shopStats();
    for (int t = 0; t < kShopTypeCount; ++t) result.shopNames[t] = dm.getShopInfos()[t].name;
    result.finalFloors = dm.getNowBuildingMaxRank();
    result.finalMoney = dm.getMoneyInHand();
    result.totalSales = dm.getTotalSalesMoney();
    result.visitorsCaught = dm.getCatchNumber();
    result.ticks = time.ticks();
    result.jumps = time.jumps();
    return true;
}

void EconomySimulation::playSession(const SessionSchedule::Session& session, ScriptedPlayer& player,
                                    SessionClock& time) {
    int64_t lastLook = time.now() - 1;
    if (options_.stepping == SimOptions::Stepping::PerSecond) {
        for (time.advanceTo(player.nextLook(lastLook, session), true); time.now() < session.end;
             time.advanceTo(player.nextLook(lastLook, session), true)) {
            player.act(time.now(), session.end);
            lastLook = time.now();
        }
        return;
    }
    // Between two useful looks the player would find nothing to do, so the clock jumps there. The
    // game's clock ends a floor construction in the first second its time is over, looked at or not:
    // the jump stops in that second too, so the tower grows when it does when every second is ticked.
    DataManager& dm = *DataManager::getInstance();
    const auto jumpTo = [&](int64_t look, const std::vector<Shop>* floorsNow) {
        if (dm.getAddFloorStartTime() > 0) {
            // A construction cut short with tickets is over already: the next second ends it.
            const int64_t craneDone =
                time.now() +
                std::max<int64_t>(static_cast<int64_t>(dm.getFloorConstructionRemaining()) + 1, 1);
            if (craneDone < look) {
                time.advanceTo(craneDone, false, floorsNow);
                floorsNow = nullptr;
            }
        }
        time.advanceTo(look, false, floorsNow);
    };
    const std::vector<Shop> floors = dm.getShopList();
    jumpTo(player.nextUsefulLook(floors, time.now(), lastLook, session), &floors);
    while (time.now() < session.end) {
        player.act(time.now(), session.end);
        lastLook = time.now();
        const std::vector<Shop>& seen = player.floorsAfterLook();
        const int64_t look = player.nextUsefulLook(seen, time.now(), lastLook, session);
        if (!player.startedSales()) {
            jumpTo(look, &seen);
            continue;
        }
        // A new sale is first paid by an ordinary tick: the catch-up pays from the last second the game
        // credited, and a game that has never credited one has no such second to pay from. Whatever
        // that tick completes is a phase that ended by then, which the plan already counted as due.
        time.advanceTo(std::min(lastLook + options_.secondsTickedAfterSale, look), true);
        jumpTo(look, nullptr);
    }
}
