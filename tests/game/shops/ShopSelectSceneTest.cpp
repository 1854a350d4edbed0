/*
 * Drives the shop list from a tap to the saved data: a test sets the saved index, coins and
 * tutorial stage, opens the list for a floor, buys a row through its button and reads the result
 * back from the DataManager. Saved state has to be in place before openFor, since the screen is
 * created from the floor's shop at that moment. The plain fixture runs with the tutorial finished;
 * the derived one starts at the fresh stage, from which a test can move forward to the second
 * purchase.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "game/shops/ShopSelectCellLayer.h"
#include "game/shops/ShopSelectScene.h"
#include "tests/game/common/HeardPrompts.h"
#include "tests/game/shops/LoopFixture.h"

namespace lh_test {
namespace {

class ShopSelectSceneTest : public LoopFixture {
  protected:
    ShopSelectScene* openFor(int floor) {
        return open(ShopSelectScene::createShopSelectScene(dm().getBuildShops(floor)));
    }

    engine::Node* row(ShopSelectScene* screen, int index) {
        // Rows below the fold exist only once scrolled to; the top rows are enough here.
        engine::TableViewCell* cell = screen->getTableView()->cellAtIndex(index);
        return cell;
    }
    // A locked row is told by its missing Button_1. A row the table has not created counts as
    // locked too, so an expected false means something only for rows near the top.
    bool rowUnlocked(ShopSelectScene* screen, int index) {
        engine::Node* r = row(screen, index);
        return r && r->findChildByName("Button_1") != nullptr;
    }
    ShopSelectCellLayer* rowLayer(ShopSelectScene* screen, int index) {
        engine::Node* r = row(screen, index);
        if (!r) return nullptr;
        for (const auto& child : r->getChildren())
            if (auto* layer = dynamic_cast<ShopSelectCellLayer*>(child.get())) return layer;
        return nullptr;
    }
    // False also when the row or its layer is missing, so a test that expects false should make
    // sure that rowLayer finds something.
    bool lessonSaysItPays(ShopSelectScene* screen, int index) {
        ShopSelectCellLayer* layer = rowLayer(screen, index);
        return layer && layer->getLessonLabel() && layer->getLessonLabel()->isVisible();
    }
    // The row must exist, since it is used without a check. A locked row fails the ASSERT, which
    // leaves this helper but not the calling test. Half a second covers the push animation and,
    // after a purchase, the fade-out that takes the screen off the stage.
    void buyRow(ShopSelectScene* screen, int index) {
        engine::Node* button = row(screen, index)->findChildByName("Button_1");
        ASSERT_NE(button, nullptr);
        tapNode(button);
        driver->stepSeconds(0.5);
    }
};

// The tutorial's own rules: a fresh tower, then its second purchase.
class ShopSelectTutorialTest : public ShopSelectSceneTest {
  protected:
    TutorialType initialStage() override { return TutorialFresh; }
};

// Rows are open up to one beyond the saved index: -1 opens row 0, 0 opens rows 0 and 1, 2 opens
// rows 0 to 3. Locked rows also hide their shop name behind question marks.
TEST_F(ShopSelectSceneTest, UnlockRuleFollowsTheSavedIndex) {
    struct Case {
        int savedIndex;              // only ever raised, so the cases go up
        std::vector<bool> unlocked;  // rows 0..3
    };
    const Case cases[] = {
        {-1, {true, false, false, false}},
        {0, {true, true, false, false}},
        {2, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        dm().setSaveBuyEndIndex(c.savedIndex);
        ShopSelectScene* screen = openFor(1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(rowUnlocked(screen, i), c.unlocked[size_t(i)])
                << "saved " << c.savedIndex << " row " << i;
            auto* name = row(screen, i)->findChildByName<engine::ui::Text>("storename");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->getString() == "???", !c.unlocked[size_t(i)]);
        }
        screen->removeFromParent();
    }
}

TEST_F(ShopSelectSceneTest, BuyingRowUnlocksTheNextOneNextTime) {
    ShopSelectScene* screen = openFor(1);
    std::vector<int> redrawn;
    auto feed = dm().changes().on<change::Floor>([&](const change::Floor& c) { redrawn.push_back(c.floor); });
    buyRow(screen, 0);
    EXPECT_FALSE(onStage(screen));
    EXPECT_EQ(dm().getBuildShops(1).type, Izakaya);
    EXPECT_EQ(dm().getBuildShops(1).state, Building);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), 1500 - 100);
    EXPECT_EQ(redrawn, std::vector<int>{1});

    screen = openFor(2);
    driver->stepSeconds(1);
    shot("shop_select");
    EXPECT_TRUE(rowUnlocked(screen, 1));
    EXPECT_FALSE(rowUnlocked(screen, 2));
    buyRow(screen, 1);
    EXPECT_EQ(dm().getBuildShops(2).type, CabaretClub);

    // Buying an earlier type again never locks the later rows.
    screen = openFor(3);
    // Row 1 was bought last, so rows 0 to 2 are open. If buying row 0 again wrote 0 as the saved
    // index, row 2 would be locked in the next list.
    buyRow(screen, 0);
    screen = openFor(3);
    EXPECT_TRUE(rowUnlocked(screen, 2));
}

TEST_F(ShopSelectSceneTest, RefusedPurchaseKeepsTheScreenAndTheButtonWorksAgain) {
    ASSERT_TRUE(dm().setMoneyInHandReduceMoney(1450));
    ShopSelectScene* screen = openFor(1);
    // The second round proves that a refusal does not leave the button dead. The alert has to be
    // answered in between, and the empty text afterwards shows that no second alert was waiting
    // behind it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        buyRow(screen, 0);
        EXPECT_TRUE(onStage(screen));
        EXPECT_EQ(alertText(), "所持金が足りません");
        answerAlert(true);
        EXPECT_EQ(alertText(), "");
    }
    EXPECT_EQ(dm().getBuildShops(1).type, ShopTypeNone);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), 50);
    int refusals = 0;
    for (const std::string& line : readLines("analytics.jsonl"))
        refusals += line.find("NotType = 0") != std::string::npos;
    EXPECT_EQ(refusals, 2);
}

TEST_F(ShopSelectTutorialTest, FirstStartCannotBeClosedAndTheFingerGoesWithThePurchase) {
    ShopSelectScene* screen = openFor(1);
    engine::Node* inner = screen->getTableView()->getInnerContainer();
    ASSERT_NE(inner->getChildByName("fingerIcon"), nullptr);
    // Neither the back key nor the close button may end the first lesson's list. Both are tried
    // before the half second passes, so either one closing the screen would show in the check.
    driver->backKey();
    ASSERT_TRUE(driver->tap("closeButton/Button_1"));
    driver->stepSeconds(0.5);
    EXPECT_TRUE(onStage(screen));

    buyRow(screen, 0);
    EXPECT_FALSE(onStage(screen));
    EXPECT_EQ(dm().getBuildShops(1).type, Izakaya);
}

TEST_F(ShopSelectTutorialTest, SecondPurchaseOffersOnlyTheSecondTypeAndMovesTheTutorialOn) {
    // An index of 3 would open all four rows outside the lesson, so the locked rows below come
    // from the tutorial stage and not from the saved index.
    dm().setSaveBuyEndIndex(3);
    dm().setTutorialType(TutorialFirstSale);
    lh_test::HeardPrompts prompts;
    ShopSelectScene* screen = openFor(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rowUnlocked(screen, i), i == 1) << "row " << i;
    buyRow(screen, 1);
    EXPECT_EQ(dm().getBuildShops(2).type, CabaretClub);
    EXPECT_EQ(dm().getTutorialType(), TutorialSecondShopBuilt);
    EXPECT_EQ(prompts.lessonRestarts, 1);
}

TEST_F(ShopSelectSceneTest, PricesOutOfReachLookGreyAndTheLessonSaysItPays) {
    // Types 1..4 cost 100..400; 250 coins pay for the first two.
    dm().setSaveBuyEndIndex(3);
    // Takes away 1250 and leaves 250: enough for 100 and 200, short of 300 and 400.
    ASSERT_TRUE(dm().setMoneyInHandReduceMoney(1500 - 250));
    ShopSelectScene* screen = openFor(1);
    driver->stepSeconds(0.5);
    shot("shop_select_cannot_pay");
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(rowLayer(screen, i), nullptr);
        EXPECT_EQ(rowLayer(screen, i)->looksPayable(), i < 2) << "row " << i;
        EXPECT_FALSE(lessonSaysItPays(screen, i)) << "no lesson runs";
    }
    // Coins come in while the list is open: the rows follow within the second.
    dm().setMoneyInHandPlusMoney(200);
    driver->stepSeconds(1);
    EXPECT_TRUE(rowLayer(screen, 3)->looksPayable());
}

TEST_F(ShopSelectTutorialTest, TheSecondLessonSaysItPaysForWhatThePlayerCannot) {
    dm().setSaveBuyEndIndex(0);  // the first lesson's shop
    dm().setTutorialType(TutorialFirstSale);
    ASSERT_TRUE(dm().setMoneyInHandReduceMoney(1500 - 150));  // the cabaret costs 200
    ShopSelectScene* screen = openFor(2);
    driver->stepSeconds(0.5);
    shot("shop_select_lesson_pays");
    ASSERT_NE(rowLayer(screen, 1), nullptr);
    // 150 coins do not cover 200, yet the row must not look grey, because the lesson pays.
    EXPECT_TRUE(rowLayer(screen, 1)->looksPayable());
    EXPECT_TRUE(lessonSaysItPays(screen, 1));
    EXPECT_EQ(rowLayer(screen, 1)->getLessonLabel()->getString(), "レッスン中は無料");
    buyRow(screen, 1);
    EXPECT_EQ(dm().getBuildShops(2).type, CabaretClub);
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), 150) << "as the row said, the lesson paid";
}

TEST_F(ShopSelectTutorialTest, TheFirstLessonsAffordablePriceIsPaidAndSaysNothing) {
    ShopSelectScene* screen = openFor(1);
    EXPECT_TRUE(rowLayer(screen, 0)->looksPayable());
    EXPECT_FALSE(lessonSaysItPays(screen, 0));
}

TEST_F(ShopSelectSceneTest, SecondTapWhileClosingDoesNotBuildTwice) {
    ShopSelectScene* screen = openFor(1);
    engine::Node* button = row(screen, 0)->findChildByName("Button_1");
    tapNode(button);
    driver->stepSeconds(0.16);  // the push animation has ended, the screen is fading out
    ASSERT_TRUE(onStage(screen));
    tapNode(button);
    driver->stepSeconds(0.5);
    // One charge of 100; a second build would have left 1300.
    EXPECT_DOUBLE_EQ(dm().getMoneyInHand(), 1400);
}

}  // namespace
}  // namespace lh_test
