#pragma once

#include <rapidjson/document.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/WriteSteps.h"

#include "game/state/DataManager.h"
#include "testkit/GameTestFixture.h"
#include "testkit/TestConfig.h"

namespace lh_test {

// While it lives, another connection holds the settings database's write lock past the store's
// patience: every commit fails, as on a full disk.
struct StoreLocked {
    StoreLocked() {
        sqlite3_open(engine::SettingsStore::getInstance().databasePath().c_str(), &db);
        ok = sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLocked() {
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    StoreLocked(const StoreLocked&) = delete;
    StoreLocked& operator=(const StoreLocked&) = delete;
    sqlite3* db = nullptr;
    bool ok = false;
};

// A game with the test configuration applied (three empty floors, 1500 coins, sales clock running).
class StateTestBase : public GameTestFixture {
  protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        ASSERT_TRUE(dm().perseJsonData(configJson()));
    }
    virtual std::string configJson() { return testConfigJson(); }

    DataManager& dm() { return *DataManager::getInstance(); }

    Shop floorRecord(int floor) { return dm().getBuildShops(floor); }

    // A floor put straight into a state, as an earlier session would have left it in its file.
    Shop writeFloor(int floor, ShopType type, ShopState state, int level = 0) {
        Shop s;
        s.floor = floor;
        s.type = type;
        s.state = state;
        s.level = level;
        EXPECT_TRUE(dm().writeShop(s));
        return s;
    }

    Shop writeSelling(int floor, ShopType type, int64_t salesStart, bool interrupted = false) {
        Shop s;
        s.floor = floor;
        s.type = type;
        s.state = Selling;
        s.stockingType = Stocking1;
        s.orderStartTime = static_cast<int32_t>(salesStart - 60);
        s.salesStartTime = static_cast<int32_t>(salesStart);
        s.isNotNormalStocking = interrupted;
        EXPECT_TRUE(dm().writeShop(s));
        return s;
    }

    // Exit codes of runStoppedAtWrite's child.
    static constexpr int kKilled = 77;
    static constexpr int kFinished = 0;

    // Runs `work` in a child process that stops dead at its `stopAt`-th write step (0-based: settings
    // commits, building-file syncs and renames), as a phone killing the app would; then restarts the
    // game over what the child left and finishes what it left half done, as a launch does. Returns
    // kKilled when the child was stopped, kFinished when it ran out of writes first. The writes are
    // counted, so a round means the same on a busy machine as on an idle one.
    int runStoppedAtWrite(int stopAt, const std::function<void()>& work) {
        // No database connection may cross the fork: the child opens its own.
        DataManager::destroyInstance();
        engine::SettingsStore::resetInstance();
        const pid_t pid = ::fork();
        if (pid == 0) {
            engine::setLogToStderr(false);
            int reached = 0;
            engine::setWriteStepHook([&](engine::WriteStep, std::string_view) {
                if (reached++ == stopAt) ::_exit(kKilled);
            });
            dm().perseJsonData("");
            work();
            dm().waitForFloorWrites();
            ::_exit(kFinished);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        restartApp();
        dm().finishInterruptedWrites();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool temporariesLeft() {
        for (const auto& entry : std::filesystem::directory_iterator(writableDir())) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
        }
        return false;
    }

    using StoreLocked = lh_test::StoreLocked;

    // The JSON lines a file holds, parsed.
    std::vector<rapidjson::Document> jsonLines(const std::string& fileName) {
        std::vector<rapidjson::Document> out;
        for (const std::string& line : readLines(fileName)) {
            rapidjson::Document d;
            d.Parse(line.c_str());
            EXPECT_FALSE(d.HasParseError()) << line;
            out.push_back(std::move(d));
        }
        return out;
    }

    // Analytics events as "category/action/label".
    std::vector<std::string> analyticsEvents() {
        std::vector<std::string> out;
        for (auto& d : jsonLines("analytics.jsonl")) {
            if (std::string(d["op"].GetString()) != "event") continue;
            out.push_back(std::string(d["category"].GetString()) + "/" + d["action"].GetString() + "/" +
                          d["label"].GetString());
        }
        return out;
    }
};

}  // namespace lh_test
