#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "game/state/DataManager.h"
#include "testkit/GameTestFixture.h"
#include "testkit/TestConfig.h"

namespace lh_test {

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
