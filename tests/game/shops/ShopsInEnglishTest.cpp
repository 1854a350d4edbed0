/*
 * Opens the shop list and the stocking list with the language set to English and reads back what
 * is on them. Two walks over the node tree do the checking: one gathers visible texts that still
 * hold Japanese characters, the other gathers the bitmap-font numbers in tree order. Tests compare
 * these with an empty or an exact list and also check the wording of alerts. The language is not
 * part of the fixture object, so the fixture switches it before a screen is built and switches it
 * back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LabelBMFont.h"
#include "game/shops/ShopSelectCellLayer.h"
#include "game/shops/ShopSelectScene.h"
#include "game/shops/StockingListLayer.h"
#include "game/text/Texts.h"
#include "tests/game/shops/LoopFixture.h"

namespace lh_test {
namespace {

// Every text node below `root` that shows Japanese, as "name: text".
void collectJapanese(engine::Node& root, std::vector<std::string>& out) {
    // A hidden node takes its whole subtree out of the search, so texts the player cannot see do
    // not count.
    if (!root.isVisible()) return;
    const std::string text = node_query::textOf(root);
    if (holdsJapaneseCharacters(text)) out.push_back(root.getName() + ": " + text);
    for (const auto& child : root.getChildren()) collectJapanese(*child, out);
}

// The shop screens in English: every text on them is English, from the layouts' captions to the alerts.
class ShopsInEnglishTest : public LoopFixture {
  protected:
    void SetUp() override {
        LoopFixture::SetUp();
        ASSERT_TRUE(Texts::use(Language::English));
    }
    void TearDown() override {
        // The setting outlives the fixture, and tests that expect Japanese wording would otherwise
        // depend on the order in which they run.
        Texts::use(Language::Japanese);
        LoopFixture::TearDown();
    }
    // The first type at the top shop's price, its first item at a long sale's stock and price: numbers
    // wide enough to need their commas.
    void adjustConfig(rapidjson::Document& config) override {
        // Entry 0 is shop type 1. Its price does not fit in 32 bits and is written as a double.
        rapidjson::Value& izakaya = config["shopInfos"][0];
        izakaya["price"] = 7130000000.0;
        izakaya["stock1"]["consumedTime"] = 14400;
        izakaya["stock1"]["revenueValue"] = 59049;
    }
    // The strings of the bitmap-font numbers below a node.
    static std::vector<std::string> numbers(engine::Node& node) {
        std::vector<std::string> out;
        // Unlike in the search for Japanese, a hidden label is skipped here but its children are
        // still visited.
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(&node); label && label->isVisible())
            out.push_back(label->getString());
        // A node comes before its children and these in their order, so the expected lists depend
        // on the order of the nodes in the tree.
        for (const auto& child : node.getChildren())
            for (std::string& n : numbers(*child)) out.push_back(std::move(n));
        return out;
    }
    // The Japanese on screen: none, the shop and item names of the master data included.
    static std::vector<std::string> japaneseShown(engine::Node& screen) {
        std::vector<std::string> all;
        collectJapanese(screen, all);
        return all;
    }
};

TEST_F(ShopsInEnglishTest, TheShopListAndItsRefusalAreInEnglish) {
    ASSERT_TRUE(dm().setMoneyInHandReduceMoney(1450));
    ShopSelectScene* screen = open(ShopSelectScene::createShopSelectScene(dm().getBuildShops(1)));
    ASSERT_NE(screen, nullptr);
    driver->stepSeconds(1);
    EXPECT_EQ(japaneseShown(*screen), std::vector<std::string>{});
    EXPECT_EQ(numbers(*screen->getTableView()->cellAtIndex(0)), std::vector<std::string>{"7,130,000,000"});
    engine::Node* cell = screen->getTableView()->cellAtIndex(0);
    // The coin stands left of the price: the price's left edge may touch the coin's right edge but
    // not cross it.
    EXPECT_GE(node_query::worldRect(*cell->findChildByName("priceLabel")).getMinX(),
              node_query::worldRect(*cell->findChildByName("coin")).getMaxX())
        << "the long price ends before the coin";
    shot("en_shop_select");

    engine::Node* buy = screen->getTableView()->cellAtIndex(0)->findChildByName("Button_1");
    ASSERT_NE(buy, nullptr);
    tapNode(buy);
    driver->stepSeconds(0.5);
    EXPECT_EQ(alertText(), "Not enough coins.");
    shot("en_shop_select_no_coins");
}

class ShopsInEnglishLessonTest : public ShopsInEnglishTest {
  protected:
    TutorialType initialStage() override { return TutorialFresh; }
};

TEST_F(ShopsInEnglishLessonTest, TheShopTheLessonPaysForSaysSo) {
    // Index 0 and the first-sale stage together stand for a player who has built the first shop,
    // which makes row 1 the one the lesson pays for.
    dm().setSaveBuyEndIndex(0);
    dm().setTutorialType(TutorialFirstSale);
    ASSERT_TRUE(dm().setMoneyInHandReduceMoney(1500 - 150));  // the second type costs 200
    ShopSelectScene* screen = open(ShopSelectScene::createShopSelectScene(dm().getBuildShops(2)));
    ASSERT_NE(screen, nullptr);
    driver->stepSeconds(1);
    ShopSelectCellLayer* second = nullptr;
    for (const auto& child : screen->getTableView()->cellAtIndex(1)->getChildren())
        if (auto* row = dynamic_cast<ShopSelectCellLayer*>(child.get())) second = row;
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->getLessonLabel()->isVisible());
    EXPECT_EQ(second->getLessonLabel()->getString(), "Free this time!");
    EXPECT_EQ(japaneseShown(*screen), std::vector<std::string>{});
    shot("en_shop_select_lesson");
}

TEST_F(ShopsInEnglishTest, TheStockingListAndItsAlertsAreInEnglish) {
    struct Case {
        const char* what;
        ShopState state;
        int level;
        double spend;  // coins taken away before the level-up is tried
        std::string alert;
    };
    const Case cases[] = {
        // 1,500 coins less 1,499 leaves 1: the level-up at 200 needs 199 more.
        {"short_of_coins", Open, 0, 1499, "You need 199 more coins\nfor the next level."},
        {"short_of_one_coin", Open, 0, 1301, "You need 1 more coin\nfor the next level."},
        {"stock_in", Ordering, 0, 0, "You can't level up while stock is in.\nSell it first!"},
        {"leveling_up", LevelingUp, 0, 0, "This shop is leveling up."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order is 20 s old and takes 60 s, so it is still on its way when the level-up is
        // tried.
        Shop shop = writeFloor(1, Izakaya, c.state, c.level,
                               c.state == Ordering ? Stocking1 : StockingTypeNone, now() - 20);
        // writeFloor has no argument for the level-up start, so the shop is written a second time
        // with it. The value matters for the case that is leveling up.
        shop.levelUpStartTime = static_cast<int32_t>(now());
        ASSERT_TRUE(dm().writeShop(shop));
        if (c.spend > 0) {
            ASSERT_TRUE(dm().setMoneyInHandReduceMoney(c.spend));
        }
        engine::RefPtr<StockingListLayer> made = StockingListLayer::create(dm().getBuildShops(1));
        StockingListLayer* screen = open(std::move(made));
        ASSERT_NE(screen, nullptr);
        driver->stepSeconds(1);
        EXPECT_EQ(japaneseShown(*screen), std::vector<std::string>{});
        EXPECT_EQ(node_query::textOf(*screen->getChildByName("stock")->findChildByName("txt_floorname")),
                  "Izakaya Lv.1");
        // The open line shows quantity, revenue and delivery time: 14,400 and 59,049 come from
        // adjustConfig, and the 60 s delivery reads 00:01:00.
        if (c.state == Open) {
            EXPECT_EQ(numbers(*screen->getLineButton(0)),
                      (std::vector<std::string>{"14,400", "59,049", "00:01:00"}));
            shot("en_stocking_open");
        }
        tapNode(screen->getLevelUpButton());
        driver->stepSeconds(0.5);
        EXPECT_EQ(alertText(), c.alert);
        shot(std::string("en_stocking_") + c.what);
        EXPECT_EQ(japaneseShown(*screen), std::vector<std::string>{});
        // The alert is closed before the screen is taken away, so the next case reads its own
        // alert.
        answerAlert(true);
        screen->removeFromParent();
        // The cases share one purse, and the amounts in the table count from 1,500 coins each
        // time.
        if (c.spend > 0) dm().setMoneyInHandPlusMoney(c.spend);
    }

    // The last case left the floor leveling up, so it is written back to open before the
    // demolition question is tried.
    writeFloor(1, Izakaya, Open, 0);
    StockingListLayer* screen = open(StockingListLayer::create(dm().getBuildShops(1)));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver->tap("stock/btn_break"));
    driver->stepSeconds(0.5);
    EXPECT_EQ(alertText(), "Tear down this shop?\nIt can't be undone.");
    shot("en_stocking_demolish");
}

}  // namespace
}  // namespace lh_test
