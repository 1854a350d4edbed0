/*
 * Feeds configuration documents as JSON text to perseJsonData() and checks through the getters
 * what the game took from them. An accepted document fills the balance tables and, for a new game,
 * also hands out the starting floors and coins; a later one renews the tables only. A refused one
 * returns false, and the tests then compare the log, the stored text and the game's values to see
 * that nothing was applied. Expected numbers come from the shared test document, which many tests
 * change in a copy before sending it.
 */
#include <gtest/gtest.h>
#include <rapidjson/pointer.h>

#include <fstream>
#include <sstream>

#include "engine/base/JsonText.h"
#include "engine/base/SettingsStore.h"
#include "game/state/DataManager.h"
#include "game/state/GameConfigReader.h"
#include "testkit/GameTestFixture.h"
#include "testkit/TestConfig.h"

namespace {

class GameConfigTest : public lh_test::GameTestFixture {
  protected:
    // Asked for afresh on each call and not kept in a member, since restartApp() may put another
    // instance in its place.
    DataManager& dm() { return *DataManager::getInstance(); }
    // Writes the stored count alone and makes no floor records, which is enough for getters that
    // choose a row by height.
    void setFloorCount(int n) { engine::SettingsStore::getInstance().setIntegerForKey("buildingMaxRank", n); }
};

TEST_F(GameConfigTest, ANewGameGetsItsStartingFloorsMoneyAndSwitches) {
    ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 3);
    auto floors = dm().getShopList();
    ASSERT_EQ(floors.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The list leaves out the lobby: index 0 is floor 1.
        EXPECT_EQ(floors[i].floor, i + 1);
        EXPECT_EQ(floors[i].state, Empty);
    }
    EXPECT_EQ(dm().getMoneyInHand(), 1500);
    EXPECT_EQ(dm().getNowTicket(), 0);  // "defaultTicket" is only remembered
    EXPECT_EQ(dm().getDefaultTicketCount(), 5);
    EXPECT_TRUE(dm().getIsBGM());
    EXPECT_TRUE(dm().getIsSE());
    EXPECT_TRUE(dm().getIsNoti());
    EXPECT_TRUE(dm().isSalesClockRunning());
    // The accepted text is kept exactly as it came, so that a later launch with an empty download
    // can parse it again.
    EXPECT_EQ(dm().getJsonText(), lh_test::testConfigJson());
    // Starting floors are not the player's doing: no analytics.
    EXPECT_TRUE(readLines("analytics.jsonl").empty());
}

TEST_F(GameConfigTest, EveryGetterReadsItsTable) {
    ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));
    EXPECT_EQ(dm().getShopPrice(CabaretClub), 200);
    EXPECT_EQ(dm().getShopMagnification(2, Izakaya), 2.0);
    EXPECT_EQ(dm().getShopLevelUpPrice(1, Izakaya), 500);
    Shop shop;
    shop.type = Izakaya;
    shop.level = 1;
    EXPECT_EQ(dm().getShopLevelUpTime(shop), 120);
    const Stocking beer = dm().getStocking(Izakaya, Stocking1);
    EXPECT_EQ(beer.name, "生ビール");
    EXPECT_EQ(beer.orderTime, 60);
    EXPECT_EQ(beer.consumedTime, 100);
    EXPECT_EQ(beer.revenueValue, 2);
    EXPECT_EQ(beer.stockingType, Stocking1);
    EXPECT_EQ(beer.shopType, Izakaya);
    // Rows sit at the type's number minus one, so slot 9 is the tenth type.
    EXPECT_EQ(dm().getShopInfos()[9].type, HostClub);
    EXPECT_EQ(dm().getPurchaseCoinList().size(), 2u);
    EXPECT_EQ(dm().getAddFloorPrice(), 400);  // 3 floors: member "4"
    EXPECT_EQ(dm().getAddFloorTime(), 240);
    EXPECT_EQ(dm().getAddFloorTimePerTicket(), 600);
    EXPECT_EQ(dm().getTutorialEndGiveTicketCount(), 10);
    EXPECT_EQ(dm().getSallingPointTicket(), 3);
    EXPECT_EQ(dm().getSallingPointCoin(), 4);
    EXPECT_EQ(dm().getGiveTicketCountMovieAd(), 10);  // 0 in the row
    EXPECT_EQ(dm().getGiveTicketCountMiddleShare(), 5);
    EXPECT_EQ(dm().getLoginBonusTicketCount(), 5);  // the first grant
    // The bonus depends on how many were granted before, so the count has to move between the two
    // reads: 5 coupons at count 0, then 1.
    dm().setLoginBonusCountPlusOne();
    EXPECT_EQ(dm().getLoginBonusTicketCount(), 1);
    // Out-of-range requests read as nothing rather than past the tables.
    EXPECT_EQ(dm().getShopPrice(ShopTypeNone), 0);
    EXPECT_EQ(dm().getShopMagnification(3, Izakaya), 0);
    EXPECT_EQ(dm().getStocking(Izakaya, StockingTypeNone).name, "");
}

TEST_F(GameConfigTest, RowsAreChosenByTheTowerHeight) {
    ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));
    struct Case {
        int floors;
        double lobbyRow;
        int movieAd;
    };
    // A row is chosen by its upper bound: 4 floors read the row of 5, 7 the row of 10 and 10 the
    // row of 20. A tower of 25 is beyond that last bound and still gets the row of 20, so a tall
    // tower is not left without a row.
    for (Case c : {Case{4, 5, 10}, Case{7, 10, 10}, Case{10, 20, 2}, Case{25, 20, 2}}) {
        SCOPED_TRACE(c.floors);
        setFloorCount(c.floors);
        EXPECT_EQ(dm().getNowLobbyBalance().salesUnder, c.lobbyRow);
        EXPECT_EQ(dm().getGiveTicketCountMovieAd(), c.movieAd);
    }
}

TEST_F(GameConfigTest, FloorTablesEndAtTheNinetyNinthEntry) {
    ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));
    // With 98 floors the next one is 99, so both tables are read at their member "99", the highest
    // floor that can be built.
    setFloorCount(98);
    EXPECT_EQ(dm().getAddFloorPrice(), 9900);
    EXPECT_EQ(dm().getAddFloorTime(), 5940);
    // At the top there is no next floor: the sign keeps the last price, and no construction time.
    setFloorCount(kMaxFloorCount);
    EXPECT_EQ(dm().getAddFloorPrice(), 9900);
    EXPECT_EQ(dm().getAddFloorTime(), 0);
}

TEST_F(GameConfigTest, ASecondDocumentUpdatesBalanceButNotAnExistingGame) {
    ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));
    auto doc = lh_test::testConfigDocument();
    // The starting coins belong to the beginning of a game. If a later document paid them again,
    // each change of balance would overwrite what the player has earned, so 1500 must survive this
    // 99999.
    rapidjson::Pointer("/defaultMoney").Set(doc, 99999);
    rapidjson::Pointer("/shopInfos/0/price").Set(doc, 777);
    doc["shopInfos"].Erase(doc["shopInfos"].Begin() + 1, doc["shopInfos"].End());  // only slot 0
    ASSERT_TRUE(dm().perseJsonData(lh_test::toJson(doc)));
    EXPECT_EQ(dm().getMoneyInHand(), 1500);
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 3);
    EXPECT_EQ(dm().getShopPrice(Izakaya), 777);
    EXPECT_EQ(dm().getShopPrice(CabaretClub), 200);  // slots beyond the array keep their contents
    EXPECT_TRUE(dm().isSalesClockRunning());
}

TEST_F(GameConfigTest, AnEmptyDownloadFallsBackToTheStoredDocument) {
    // Nothing has been stored yet, so there is no text to fall back to: the call fails and the
    // sales clock stays off.
    EXPECT_FALSE(dm().perseJsonData(""));
    EXPECT_TRUE(logContains("JsonNotString"));
    EXPECT_FALSE(dm().isSalesClockRunning());

    // With a text in the store the same empty body succeeds, and the three starting floors show
    // that the stored document was really applied and not merely found.
    dm().saveJsonText(lh_test::testConfigJson());
    ASSERT_TRUE(dm().perseJsonData(""));
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 3);
}

TEST_F(GameConfigTest, TheShippedDevelopmentDocumentIsComplete) {
    std::ifstream in(std::string(LH_SOURCE_ASSETS_DIR) + "/server/LanternHill/json/dev_init_test.json");
    std::stringstream text;
    // If the file cannot be opened the text stays empty, and the call below then fails, as a new
    // game has no stored document to use instead.
    text << in.rdbuf();
    ASSERT_TRUE(dm().perseJsonData(text.str())) << (logLines().empty() ? "" : logLines().back());
    // Types count from 1 and rows from 0, so each row must name the type of its own place; the
    // reader refuses a document where they differ.
    for (int t = 1; t <= kShopTypeCount; ++t) {
        const ShopInfo& info = dm().getShopInfos()[t - 1];
        EXPECT_EQ(info.type, t);
        EXPECT_FALSE(info.name.empty());
        EXPECT_GT(info.timePerTicket, 0);
    }
}

// Documents that parse but would break the game are refused whole: false, one log line naming the
// key, nothing applied, the stored text kept.
struct BadDocument {
    // Names the case in the test's trace, since the loop runs them all through the same checks.
    const char* what;
    // Changes one thing in an otherwise good copy, so a refusal can only come from that change.
    std::function<void(rapidjson::Document&)> spoil;
    // A piece the log line must contain, usually the path to the bad value with array positions in
    // brackets. A document that is no object, or that fails in the parser, has no such path and is
    // matched by other words.
    const char* loggedKey;
};

TEST_F(GameConfigTest, DocumentsThatWouldBreakTheGameAreRefusedWhole) {
    const std::vector<BadDocument> cases = {
        {"missing key", [](auto& d) { d.RemoveMember("defaultMoney"); }, "\"defaultMoney\""},
        {"wrong type", [](auto& d) { rapidjson::Pointer("/defaultTicket").Set(d, "5"); },
         "\"defaultTicket\""},
        {"real where an integer is due",
         [](auto& d) { rapidjson::Pointer("/lobby/1/feverTime").Set(d, 2.5); }, "\"lobby\"[1].\"feverTime\""},
        {"empty lobby", [](auto& d) { d["lobby"].Clear(); }, "\"lobby\""},
        {"empty giveTickets", [](auto& d) { d["giveTickets"].Clear(); }, "\"giveTickets\""},
        {"negative price", [](auto& d) { rapidjson::Pointer("/shopInfos/2/price").Set(d, -1); },
         "\"shopInfos\"[2].\"price\""},
        {"negative duration",
         [](auto& d) { rapidjson::Pointer("/shopInfos/0/stock2/orderTime").Set(d, -60); },
         "\"shopInfos\"[0].\"stock2\".\"orderTime\""},
        {"missing floor price", [](auto& d) { d["buildingAddFloorPrice"].RemoveMember("99"); },
         "\"buildingAddFloorPrice\".\"99\""},
        {"eleven shops",
         [](auto& d) {
             // rapidjson moves a pushed value and leaves null behind. Pushing row 0 itself would
             // spoil that row too, so a deep copy is pushed and the extra row is the only fault.
             rapidjson::Value extra(d["shopInfos"][0], d.GetAllocator());
             d["shopInfos"].PushBack(extra, d.GetAllocator());
         },
         "\"shopInfos\""},
        {"type out of place", [](auto& d) { rapidjson::Pointer("/shopInfos/4/type").Set(d, 7); },
         "\"shopInfos\"[4].\"type\""},
        {"zero seconds per ticket",
         [](auto& d) { rapidjson::Pointer("/shopInfos/1/timePerTicket").Set(d, 0); },
         "\"shopInfos\"[1].\"timePerTicket\""},
        {"not an object", [](auto& d) { d.SetArray(); }, "document"},
        // Values the game's integer times, time texts and coin counters cannot hold.
        {"a duration of 1e300",
         [](auto& d) { rapidjson::Pointer("/shopInfos/0/stock1/consumedTime").Set(d, 1e300); },
         "\"shopInfos\"[0].\"stock1\".\"consumedTime\""},
        {"a construction beyond 32-bit seconds",
         [](auto& d) { rapidjson::Pointer("/buildingAddFloorTime/7").Set(d, 3.0e9); },
         "\"buildingAddFloorTime\".\"7\""},
        {"a revenue of 1e308",
         [](auto& d) { rapidjson::Pointer("/shopInfos/3/stock3/revenueValue").Set(d, 1e308); },
         "\"shopInfos\"[3].\"stock3\".\"revenueValue\""},
        {"a price past the coin limit",
         [](auto& d) { rapidjson::Pointer("/shopInfos/2/price").Set(d, 1e16); },
         "\"shopInfos\"[2].\"price\""},
        {"a magnification of 1e39",
         [](auto& d) { rapidjson::Pointer("/shopInfos/1/magnification/2").Set(d, 1e39); },
         "\"shopInfos\"[1].\"magnification\".\"2\""},
        {"starting coins past the limit", [](auto& d) { rapidjson::Pointer("/defaultMoney").Set(d, 1e300); },
         "\"defaultMoney\""},
        {"nested a thousand deep",
         [](auto& d) {
             rapidjson::Value deep(rapidjson::kArrayType);
             // Builds from the inside out: each turn moves the array so far into a new one, so
             // nothing is copied and the building itself does not recurse. The result is far
             // deeper than the 64 levels the reader allows.
             for (int i = 0; i < 1000; ++i) {
                 rapidjson::Value outer(rapidjson::kArrayType);
                 outer.PushBack(deep, d.GetAllocator());
                 deep = outer;
             }
             d.AddMember("extra", deep, d.GetAllocator());
         },
         "JsonパースError = 16"},
    };
    // One DataManager serves all the cases with no restart between them, so a value that leaked
    // from one refused document would show up in the checks of the next as well.
    for (const BadDocument& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = lh_test::testConfigDocument();
        // Five starting floors would make a partly applied document visible in the floor count
        // below. This has to come before spoil(): setting a named member afterwards would turn the
        // array of the "not an object" case back into an object.
        rapidjson::Pointer("/buildingDefaultRank").Set(doc, 5);
        c.spoil(doc);
        // A marker that is never parsed here; it only has to be found unchanged after the refusal.
        dm().saveJsonText("previous");
        const size_t logBefore = logLines().size();
        EXPECT_FALSE(dm().perseJsonData(lh_test::toJson(doc)));
        // Exactly one new line, however the document is broken. This stops the test on failure,
        // because the next check reads the last line and would otherwise judge an older one.
        ASSERT_EQ(logLines().size(), logBefore + 1);
        EXPECT_NE(logLines().back().find(c.loggedKey), std::string::npos) << logLines().back();
        EXPECT_EQ(dm().getJsonText(), "previous");
        EXPECT_EQ(dm().getNowBuildingMaxRank(), 0);
        EXPECT_EQ(dm().getMoneyInHand(), 0);
        EXPECT_EQ(dm().getShopPrice(Izakaya), 0);
        EXPECT_FALSE(dm().isSalesClockRunning());
    }
}

TEST_F(GameConfigTest, ADeeplyNestedBodyIsARefusedDocumentNotACrash) {
    // 200 KB of "[": the recursive parse this replaced ran out of stack long before the end.
    const std::string body(200 * 1024, '[');
    // The reader is called directly first, since its result tells a parse failure and the depth
    // message apart from the rest; the game then gets the same body.
    const GameConfigReader::Result result = GameConfigReader::read(body);
    EXPECT_TRUE(result.parseFailed);
    EXPECT_NE(result.problem.find("nested deeper than 64 levels"), std::string::npos) << result.problem;
    EXPECT_FALSE(dm().perseJsonData(body));
    // Brackets inside strings are text, not nesting.
    EXPECT_EQ(engine::jsonTooDeepAt("{\"a\":\"" + std::string(500, '[') + "\"}", 64), std::string::npos);
}

// With no starting floors the floor count stays 0 after the first launch, so it cannot tell a game
// already begun from a new one. The payment has to be remembered separately.
TEST_F(GameConfigTest, WithoutStartingFloorsTheStartingCoinsArePaidOnce) {
    auto doc = lh_test::testConfigDocument();
    rapidjson::Pointer("/buildingDefaultRank").Set(doc, 0);
    rapidjson::Pointer("/defaultMoney").Set(doc, 1500);
    const std::string text = lh_test::toJson(doc);
    for (int launch = 0; launch < 3; ++launch) {
        ASSERT_TRUE(dm().perseJsonData(text));
        // If each launch added the coins, the second would read 3000 and the third 4500.
        EXPECT_EQ(dm().getMoneyInHand(), 1500) << "launch " << launch;
        // The restart comes after the check, so the next turn parses the same text over the
        // settings this launch left behind.
        restartApp();
    }
    // A reset starts a new game, which pays them again.
    dm().deleteAllUserDefault();
    ASSERT_TRUE(dm().perseJsonData(text));
    EXPECT_EQ(dm().getMoneyInHand(), 1500);
}

TEST_F(GameConfigTest, ARefusalLogsTheFirstProblemAndCountsTheOthers) {
    auto doc = lh_test::testConfigDocument();
    // Three separate faults: a missing member, a zero where a positive number is due, and a text
    // where a number is due. The log names one and counts the other two, so the reader must go on
    // looking after its first find.
    doc.RemoveMember("defaultMoney");
    rapidjson::Pointer("/shopInfos/1/timePerTicket").Set(doc, 0);
    rapidjson::Pointer("/sellingPoint/coin").Set(doc, "3");
    dm().saveJsonText("previous");
    const size_t logBefore = logLines().size();
    EXPECT_FALSE(dm().perseJsonData(lh_test::toJson(doc)));
    ASSERT_EQ(logLines().size(), logBefore + 1);
    EXPECT_NE(logLines().back().find("\"defaultMoney\": expected a member (missing) (and 2 more problems)"),
              std::string::npos)
        << logLines().back();
}

TEST_F(GameConfigTest, UnparseableTextIsRefusedWithTheParserCode) {
    dm().saveJsonText("previous");
    // The text ends right after a colon, so the parser itself fails. The check asks for the prefix
    // alone and leaves the code's number open.
    EXPECT_FALSE(dm().perseJsonData("{\"addFloorTimePerTicket\": "));
    EXPECT_TRUE(logContains("JsonパースError = "));
    EXPECT_EQ(dm().getJsonText(), "previous");
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 0);
}

}  // namespace
