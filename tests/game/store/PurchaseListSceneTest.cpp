#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/common/Utils.h"
#include "game/store/PurchaseMovieCell.h"
#include "tests/game/state/StateTestBase.h"
#include "tests/game/store/StoreFixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace lh_test {
namespace {

// The state tests' locked store: every settings commit fails while it lives (a full disk).
struct StateFixtures : StateTestBase {
    using StateTestBase::StoreLocked;
};
using StoreLocked = StateFixtures::StoreLocked;

// Compared with the alert as a whole, so the full-width space in the middle is part of the
// expected text.
constexpr const char* kCatalogueFailed = "課金情報の取得に失敗しました　通信状況をご確認ください";

// The player holds 5 tickets; the coin packs are set per test (pack i costs i tickets for
// 1000·i coins).
class PurchaseListSceneTest : public StoreFixture {
  protected:
    // Loads a changed copy of the test configuration, with recommended as a row number counted
    // from 1. The packs are built with the document's own allocator because they are moved into
    // that document. With a count of 2, the second pack costs 2 tickets and gives 2000 coins.
    void useCoinPacks(int count, int recommended) {
        rapidjson::Document config = testConfigDocument();
        auto& a = config.GetAllocator();
        rapidjson::Value packs(rapidjson::kArrayType);
        for (int i = 1; i <= count; ++i) {
            rapidjson::Value pack(rapidjson::kObjectType);
            pack.AddMember("ticket", i, a);
            pack.AddMember("coin", 1000 * i, a);
            packs.PushBack(pack, a);
        }
        config["purchaseCoin"] = packs;
        config["sellingPoint"]["coin"] = recommended;
        ASSERT_TRUE(dm().perseJsonData(toJson(config)));
    }
    // Finds the button inside the given row, so equal names in other rows do not matter. The wait
    // of 0.3 s lets the push animation run and the purchase follow. A failed assertion leaves only
    // this helper.
    void tapButton(engine::Node* row, const char* name) {
        ASSERT_NE(row, nullptr);
        engine::Node* button = row->findChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        tapNode(button);
        driver->stepSeconds(0.3);
    }
    // Searches the whole log line by line, so a match may come from any earlier moment of the
    // test.
    bool analyticsHas(const std::string& fragment) {
        for (const std::string& line : readLines("analytics.jsonl"))
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PurchaseListSceneTest, TheCoinTabListsTheMovieRowThenEveryPackWithItsPictureAndBadge) {
    struct Case {
        int packs, recommended;
    };
    // The cases put the badge in the middle and on the last row, and go past the number of
    // pictures: with eight packs, row 8 uses min(8, 7), so it shows shop_coin_7.png like row 7.
    for (const Case c : {Case{5, 3}, Case{8, 8}, Case{8, 3}}) {
        SCOPED_TRACE(testing::Message() << c.packs << " packs, recommended row " << c.recommended);
        useCoinPacks(c.packs, c.recommended);
        PurchaseListScene* screen = openStore(false);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getPurchaseMode(), PurchaseListScene::CoinMode);
        EXPECT_FALSE(screen->getTicketTabButton()->isBright());
        EXPECT_TRUE(screen->getCoinTabButton()->isBright());
        ASSERT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), c.packs + 1);
        EXPECT_NE(row<PurchaseMovieCell>(screen, 0), nullptr);
        for (int i = 1; i <= c.packs; ++i) {
            SCOPED_TRACE(i);
            PurchaseBuyCell* cell = row(screen, i);
            ASSERT_NE(cell, nullptr);
            EXPECT_FALSE(cell->getIsTicketItem());
            EXPECT_TRUE(pictureIs(cell, "shop_coin_" + std::to_string(std::min(i, 7)) + ".png"));
            EXPECT_EQ(shows(cell, "ic_store_recommend"), i == c.recommended);
            // The two price plates exclude each other: a coin pack shows base_ticket because it
            // costs tickets, while a ticket pack hides that plate.
            EXPECT_FALSE(shows(cell, "base_buy"));
            EXPECT_TRUE(shows(cell, "base_ticket"));
            EXPECT_EQ(text(cell, "txt_itemName"), Utils::formatNumber(1000 * i) + "コイン");
            EXPECT_EQ(text(cell, "txt_itemMoney"), std::to_string(i) + "枚");
        }
        if (c.packs == 5) shot("store_coin_tab");
        // The screen is taken away so that the next case opens a new one built from its own
        // configuration.
        screen->removeFromParent();
    }
    EXPECT_TRUE(analyticsHas("PurchaseCoin"));
}

TEST_F(PurchaseListSceneTest, TheTicketTabListsTheStoresPacksInIdOrderOnceTheCatalogueArrives) {
    PurchaseListScene* screen = openStore(true);
    EXPECT_TRUE(screen->getTicketTabButton()->isBright());
    EXPECT_FALSE(screen->getCoinTabButton()->isBright());
    // The catalogue is not there when the screen opens; it arrives within these two frames, and
    // the list then grows to seven packs and the movie row.
    driver->stepFrames(2);
    ASSERT_EQ(screen->getCatalogue().size(), 7u);
    ASSERT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), 8);
    const char* names[] = {"10枚", "55枚", "120枚", "250枚", "650枚", "1400枚", "3000枚"};
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        PurchaseBuyCell* cell = row(screen, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getItem()->itemId, "com.lanternhill.store." + std::to_string(i));
        EXPECT_EQ(text(cell, "txt_itemName"), names[i - 1]);
        EXPECT_TRUE(pictureIs(cell, "shop_ticket_" + std::to_string(i) + ".png"));
        // The badge is checked against the configured row and not a fixed one, so a change in the
        // test configuration does not break this.
        EXPECT_EQ(shows(cell, "ic_store_recommend"), i == dm().getSallingPointTicket());
        EXPECT_FALSE(shows(cell, "base_ticket"));
    }
    EXPECT_EQ(text(row(screen, 3), "txt_itemMoney"), "1200円");
    // The list shows its first rows, the indicator at its start.
    EXPECT_NE(visibleRow(screen, 0), nullptr);
    // 18 is the indicator's value at the top of the list; the bottom is 82.
    EXPECT_EQ(screen->getScrollIndicator()->getPercent(), 18);
    shot("store_ticket_tab");
    EXPECT_TRUE(analyticsHas("PurchaseTicket"));
    EXPECT_TRUE(prompts.alerts.empty());
}

TEST_F(PurchaseListSceneTest, APackTheStoreDidNotReportKeepsItsPlaceGreyedWithoutABuyButton) {
    const std::string file = writableDir() + "store_without_3.json";
    std::ofstream(file) << R"({"products": [
        {"itemId": "com.lanternhill.store.1", "title": "10枚", "price": "120円"},
        {"itemId": "com.lanternhill.store.2", "title": "55枚", "price": "600円"},
        {"itemId": "com.lanternhill.store.4", "title": "250枚", "price": "2400円"},
        {"itemId": "com.lanternhill.store.5", "title": "650枚", "price": "6000円"},
        {"itemId": "com.lanternhill.store.6", "title": "1400枚", "price": "12000円"},
        {"itemId": "com.lanternhill.store.7", "title": "3000枚", "price": "24000円"}]})";
    // Replaces the store that SetUp installed, so it has to come before the screen opens and asks
    // for the catalogue.
    installStore(file);
    PurchaseListScene* screen = openStore(true);
    driver->stepFrames(2);
    EXPECT_THAT(prompts.alerts, ElementsAre("無効な課金IDが存在しています"));
    // The missing pack still takes up its row. If the list closed the gap, pack 4 would move to
    // row 3, and the rows would no longer match the pack numbers.
    ASSERT_EQ(screen->numberOfCellsInTableView(screen->getTableView()), 8);
    PurchaseBuyCell* missing = row(screen, 3);
    EXPECT_EQ(missing->getItem(), nullptr);
    EXPECT_EQ(text(missing, "txt_itemName"), "準備中");
    EXPECT_FALSE(missing->getBuyButton()->isVisible());
    EXPECT_FALSE(shows(missing, "base_buy"));
    PurchaseBuyCell* last = row(screen, 7);
    EXPECT_EQ(last->getItem()->itemId, "com.lanternhill.store.7");
    EXPECT_TRUE(last->getBuyButton()->isVisible());
}

TEST_F(PurchaseListSceneTest, ACoinPackIsPaidWithTicketsAndCreditedAtOnce) {
    useCoinPacks(2, 1);
    PurchaseListScene* screen = openStore(false);
    const double money = dm().getMoneyInHand();
    engine::Node* buy = visibleRow(screen, 2)->findChildByName("Button_buy");
    // Size times scale gives the width seen on screen, so the check below holds whichever of the
    // two the button uses to get its size.
    const float width = buy->getContentSize().width * buy->getScaleX();
    tapButton(visibleRow(screen, 2), "Button_buy");
    // The push animation ends at scale 1: the button keeps its size.
    EXPECT_FLOAT_EQ(buy->getContentSize().width * buy->getScaleX(), width);
    EXPECT_EQ(dm().getNowTicket(), 5 - 2);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), money + 2000);
    EXPECT_TRUE(analyticsHas("Finish = 2000"));
    // The store says that it went through, and how much.
    EXPECT_EQ(alertText(), "購入が完了しました\nコインを2,000枚獲得！");
}

TEST_F(PurchaseListSceneTest, ACoinPackThatCannotBeSavedTakesNothingAndSaysSo) {
    useCoinPacks(2, 1);
    PurchaseListScene* screen = openStore(false);
    const double money = dm().getMoneyInHand();
    {
        // The lock is held only around the tap. The balances and the alert are read after it is
        // released.
        StoreLocked locked;
        ASSERT_TRUE(locked.ok);
        tapButton(visibleRow(screen, 2), "Button_buy");
    }
    EXPECT_EQ(dm().getNowTicket(), 5);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), money);
    EXPECT_EQ(alertText(), kNotSavedText);
    EXPECT_TRUE(analyticsHas("NotFinish = 2000"));
}

TEST_F(PurchaseListSceneTest, ACoinPackCostingMoreThanHeldTakesNothingAndAsksOKLeadsToTheTicketTab) {
    // Pack 6 costs 6 tickets, one more than the 5 the player holds, so it is the cheapest pack
    // that cannot be paid.
    useCoinPacks(6, 1);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        PurchaseListScene* screen = openStore(false);
        const double money = dm().getMoneyInHand();
        // Offset 0 is the bottom of the list. visibleRow finds only rows the table holds on
        // screen, so row 6 has to be scrolled into view and given a frame before it can be tapped.
        screen->getTableView()->setContentOffset({0, 0}, false);  // the last rows
        driver->stepFrames(1);
        tapButton(visibleRow(screen, 6), "Button_buy");
        EXPECT_EQ(dm().getNowTicket(), 5);
        EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), money);
        EXPECT_EQ(alertText(), "チケットが足りません チケット購入画面に遷移しますか？");
        EXPECT_TRUE(analyticsHas("NotFinish = 6000"));
        // Both answers leave the balances alone; OK only switches the tab, and Cancel stays on the
        // coin tab.
        answerAlert(ok);
        EXPECT_EQ(screen->getPurchaseMode(),
                  ok ? PurchaseListScene::TicketMode : PurchaseListScene::CoinMode);
        EXPECT_EQ(screen->getTicketTabButton()->isBright(), ok);
        screen->removeFromParent();
    }
}

TEST_F(PurchaseListSceneTest, ATicketPackStartsThePurchaseWhoseConfirmationCreditsIt) {
    PurchaseListScene* screen = openStore(true);
    driver->stepFrames(2);
    tapButton(visibleRow(screen, 2), "Button_buy");
    driver->stepFrames(1);
    // The tap must have asked for exactly one confirmation, and for the id of the row that was
    // tapped.
    EXPECT_THAT(asked, ElementsAre("com.lanternhill.store.2"));
    EXPECT_TRUE(dm().getOKForeGround());
    EXPECT_TRUE(analyticsHas("Start = com.lanternhill.store.2"));
    // Up to here the purchase is only held. The success answer is what leads to the credit, and
    // pack 2 brings 55 tickets.
    answer(DesktopPurchaseOutcome::Success);
    driver->stepFrames(2);
    EXPECT_EQ(dm().getNowTicket(), 5 + 55);
}

TEST_F(PurchaseListSceneTest, TheTicketTabShowsTheFailureMessageWhileAPurchaseIsPending) {
    PurchaseListScene* first = openStore(true);
    driver->stepFrames(2);
    tapButton(visibleRow(first, 1), "Button_buy");
    driver->stepFrames(1);
    ASSERT_EQ(asked.size(), 1u);
    // Removing the screen does not end the purchase: its confirmation is still held, and the
    // second screen opens while it is pending.
    first->removeFromParent();
    // Cleared so that the check below sees just the alerts raised by the second screen.
    prompts.alerts.clear();

    PurchaseListScene* second = openStore(true);
    EXPECT_THAT(prompts.alerts, ElementsAre(kCatalogueFailed));
    EXPECT_TRUE(second->getCatalogue().empty());
    // With an empty catalogue only the movie row remains.
    EXPECT_EQ(second->numberOfCellsInTableView(second->getTableView()), 1);
    // Once the purchase has its answer, the tab can be filled again.
    answer(DesktopPurchaseOutcome::Cancel);
    driver->stepFrames(1);
    // The tab is already selected, yet tapping it again fetches the catalogue, so the player need
    // not leave the store to fill the list.
    tapNode(second->getTicketTabButton());
    driver->stepSeconds(0.3);
    EXPECT_EQ(second->getCatalogue().size(), 7u);
}

TEST_F(PurchaseListSceneTest, ADragThatStartsOnABuyOrMovieButtonBuysNothing) {
    useCoinPacks(8, 1);
    PurchaseListScene* screen = openStore(false);
    const double money = dm().getMoneyInHand();
    const float startOffset = screen->getTableView()->getContentOffset().y;
    // Row 0 is the movie row and row 1 the first coin pack, so both kinds of button are tried.
    for (int i : {0, 1}) {
        engine::Node* button = visibleRow(screen, i)->findChildByName(i == 0 ? "Button_Movie" : "Button_buy");
        const engine::Vec2 at = node_query::worldCentre(*button);
        driver->drag(at, at + engine::Vec2(0, 150), 10);
        driver->stepSeconds(0.5);
        // The drag has scrolled the list. Going back to the starting offset and running a frame
        // puts the next row where visibleRow can find it.
        screen->getTableView()->setContentOffset({0, startOffset}, false);
        driver->stepFrames(1);
    }
    EXPECT_EQ(dm().getNowTicket(), 5);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), money);
    const char* kMovieAsked = "AdManager: movie weights are all 0";  // no ad document here
    // The missing log line stands for a movie that was not asked for. The plain tap at the end of
    // the test makes the same line appear, which shows that this check can fail.
    EXPECT_FALSE(logContains(kMovieAsked));

    // The ticket tab: a drag from a buy button starts no purchase.
    tapNode(screen->getTicketTabButton());
    driver->stepSeconds(0.3);
    engine::Node* buy = visibleRow(screen, 1)->findChildByName("Button_buy");
    const engine::Vec2 at = node_query::worldCentre(*buy);
    driver->drag(at, at + engine::Vec2(0, 150), 10);
    driver->stepSeconds(0.5);
    // A purchase would have reached the held confirmation and left its id in asked.
    EXPECT_TRUE(asked.empty());

    // A plain tap on the movie row does start the movie.
    screen->getTableView()->setContentOffset({0, screen->getTableView()->minContainerOffset().y}, false);
    driver->stepFrames(1);
    tapButton(visibleRow(screen, 0), "Button_Movie");
    EXPECT_TRUE(logContains(kMovieAsked));
}

TEST_F(PurchaseListSceneTest, TheBackKeyClosesTheStoreLikeTheCloseButton) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        closed = 0;
        PurchaseListScene* screen = openStore(true);
        // The key is pressed twice in a row to show that a second press during the close does not
        // tell the opener again; closed must still be 1.
        if (backKey) {
            driver->backKey();
            driver->backKey();
        } else {
            tapNode(screen->findChildByName("Button_1"));
        }
        // The store closes with an animation, so its parent is checked only after 0.6 s.
        driver->stepSeconds(0.6);
        EXPECT_EQ(screen->getParent(), nullptr);
        EXPECT_EQ(closed, 1);
    }
}

// The calculation is a static function of two heights and an offset, so it needs neither a screen
// nor the fixture.
TEST(PurchaseListSceneIndicator, FollowsTheListsOffset) {
    struct Case {
        float content, view, offsetY;
        int percent;
    };
    // Offsets run from view minus content at the top to 0 at the bottom. For 1040 in 560 that is
    // -480 to 0, and halfway, at -240, the result is 18 + 64 / 2 = 50. For 600 in 560 the range is
    // only 40 units, so the bottom gives 18 + 40 = 58 and never reaches 82. A result of -1 means
    // that the indicator is left alone.
    const Case cases[] = {
        {390, 560, 0, -1},      // a list that fits does not move the indicator
        {1040, 560, -480, 18},  // top of eight rows
        {1040, 560, 0, 82},     // bottom
        {1040, 560, -240, 50},  // halfway
        {1040, 560, 30, 82},    // pulled past the bottom
        {1170, 560, -610, 31},  // nine rows: past 480 the indicator stops
        {600, 560, -40, 18},    // a short range moves one step per unit
        {600, 560, 0, 58},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PurchaseListScene::scrollIndicatorPercent(c.content, c.view, c.offsetY), c.percent)
            << c.content << " / " << c.view << " at " << c.offsetY;
    }
}

TEST_F(PurchaseListSceneTest, ScrollingTheTicketListMovesTheIndicator) {
    PurchaseListScene* screen = openStore(true);
    driver->stepFrames(2);
    engine::TableView* table = screen->getTableView();
    // Seven packs and the movie row at 130 each make 1040, the same height as the eight-row cases
    // of the indicator table. If the row height changed, the 82 and 18 below would no longer have
    // to hold.
    ASSERT_FLOAT_EQ(table->getInnerContainerSize().height, 8 * 130.0f);
    table->setContentOffset({0, 0}, false);
    EXPECT_EQ(screen->getScrollIndicator()->getPercent(), 82);
    table->setContentOffset({0, table->minContainerOffset().y}, false);
    EXPECT_EQ(screen->getScrollIndicator()->getPercent(), 18);
}

}  // namespace
}  // namespace lh_test
