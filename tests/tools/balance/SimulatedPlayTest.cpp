// The simulator's player, once on the bare game state as the simulator runs it and once with the
// tower on screen as the player sees it: the screens only show, so the books come out the same.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/SettingsStore.h"
#include "engine/ui/TableView.h"
#include "game/state/DataManager.h"
#include "game/tower/MainScene.h"
#include "testkit/TestConfig.h"
#include "tests/game/tower/TowerTestBase.h"
#include "tools/sim/ScriptedPlayer.h"
#include "tools/sim/SessionSchedule.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/TicketLedger.h"

namespace lh_test {
namespace {

struct Books {
    int floors = 0;
    double money = 0;
    int tickets = 0;
    int items = 0;
    double sales = 0;
    int shops = 0;
    int floorsAdded = 0;
    std::vector<Shop> records;
};

class SimulatedPlayTest : public TowerTestBase {
  protected:
    // Half an hour of play from noon, the player looking every ten seconds; with the tower on screen
    // the frames run as in the game (a quarter of a second each), the roof kept in view.
    Books play(bool onScreen) {
        dm().deleteAllUserDefault();
        setLocalTime(2024, 5, 10, 12, 0, 0);
        EXPECT_TRUE(dm().perseJsonData(testConfigJson()));
        ParsedOptions parsed = parseSimOptions({"--session", "30"});
        EXPECT_TRUE(parsed.options);
        const SimOptions options = *parsed.options;
        setLocalTime(2024, 5, 10, 0, 0, 0);
        const SessionSchedule schedule(options, clock().now());
        setLocalTime(2024, 5, 10, 12, 0, 0);
        TicketLedger ledger;
        ScriptedPlayer player(options, schedule, ledger);
        player.finishTutorial();
        dm().setLoginBonusTimeNowTime();  // today's bonus was taken: the main scene offers none
        const double salesBefore = dm().getTotalSalesMoney();  // a lifetime figure: the reset keeps it
        if (onScreen) {
            startMainScene();
        } else {
            frames(15);  // the same quarter of a second the main scene takes to come up
        }

        int roofShown = 0;  // looks with the roof on screen
        const int64_t end = clock().now() + 1800;
        while (clock().now() < end) {
            player.act(clock().now(), end);
            if (onScreen && table()->cellAtIndex(table()->numberOfCells() - 1)) ++roofShown;
            for (int s = 0; s < 10; ++s) {
                // The roof in view, as a player watching the crane keeps it.
                if (onScreen) table()->setContentOffset(table()->minContainerOffset(), false);
                for (int f = 0; f < 4; ++f) director().step(0.25f);
            }
        }
        Books books{dm().getNowBuildingMaxRank(),
                    dm().getMoneyInHand(),
                    dm().getNowTicket(),
                    dm().getTotalItemNumber(),
                    dm().getTotalSalesMoney() - salesBefore,
                    dm().getShopCount(),
                    player.floorsAdded(),
                    dm().getShopList()};
        if (onScreen) {
            EXPECT_GT(roofShown, 150);
            engine::Director::resetInstance();
            scene_ = nullptr;
        }
        return books;
    }
};

TEST_F(SimulatedPlayTest, TheSimulatorAndTheGameKeepTheSameBooks) {
    const Books simulated = play(false);
    const Books onScreen = play(true);
    // The play got somewhere: floors were built on the crane and stock was sold.
    EXPECT_GT(simulated.floorsAdded, 0);
    EXPECT_GT(simulated.items, 0);
    EXPECT_EQ(simulated.floors, 3 + simulated.floorsAdded);
    EXPECT_EQ(onScreen.floors, simulated.floors);
    EXPECT_EQ(onScreen.floorsAdded, simulated.floorsAdded);
    EXPECT_EQ(onScreen.money, simulated.money);
    EXPECT_EQ(onScreen.tickets, simulated.tickets);
    EXPECT_EQ(onScreen.items, simulated.items);
    EXPECT_EQ(onScreen.sales, simulated.sales);
    EXPECT_EQ(onScreen.shops, simulated.shops);
    EXPECT_EQ(onScreen.records, simulated.records);
}

TEST_F(SimulatedPlayTest, TheStateTheRoofAndTheSimulatorStopAtTheSameHeight) {
    applyConfig();
    const SimOptions options = *parseSimOptions({}).options;
    const SessionSchedule schedule(options, clock().now() - 12 * 3600);
    TicketLedger ledger;
    ScriptedPlayer player(options, schedule, ledger);
    player.finishTutorial();
    // Every floor has a shop, so the player would add one; the coins are there.
    growTo(kMaxFloorCount);
    for (int f = 1; f <= kMaxFloorCount; ++f) writeFloor(f, Izakaya, Building);
    dm().setMoneyInHandPlusMoney(1e9);
    startMainScene();
    const auto towerOf = [&](int floors) {
        engine::SettingsStore::getInstance().setIntegerForKey("buildingMaxRank", floors);
        dm().setAddFloorStartTime(0);
        scene_->reloadData(0);
    };
    struct Case {
        const char* who;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"the state's verb", [&] { dm().startFloorConstruction(); }},
        {"the roof's signboard", [&] { pressRoofSignboard(); }},
        {"the simulator's player", [&] { player.act(clock().now(), clock().now() + 300); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        towerOf(kMaxFloorCount - 1);
        c.ask();
        EXPECT_GT(dm().getAddFloorStartTime(), 0) << "one below the top a floor is started";
        towerOf(kMaxFloorCount);
        const double money = dm().getMoneyInHand();
        c.ask();
        EXPECT_EQ(dm().getAddFloorStartTime(), 0) << "at the top none is";
        EXPECT_EQ(dm().getMoneyInHand(), money);
    }
    EXPECT_EQ(alertText(), "最大階数を超えています");
}

}  // namespace
}  // namespace lh_test
