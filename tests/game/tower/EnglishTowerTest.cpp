// The tower for a player who reads English: what its own code writes (floor titles, alerts, the
// statistics page, the welcome-back note) in English, and a change of language rewriting what shows.
// Pictures for a look by eye go to scenario-shots/english/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "game/app/scenario/NodeQuery.h"
#include "game/common/TowerPrompts.h"
#include "game/common/Utils.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/ShareUtils.h"
#include "game/text/Texts.h"
#include "game/tower/InfoBarLayer.h"
#include "game/tower/MyPageLayer.h"
#include "game/tower/ShopLayer.h"
#include "game/tower/TowerText.h"
#include "game/tower/WelcomeBack.h"
#include "game/tower/ZoomScene.h"
#include "tests/game/tower/TowerPagesFixture.h"

using namespace engine;

namespace {

// Adds to the tower fixture the helpers that find a floor's cell, read its title, clear alerts and
// save pictures. They work on the live scene, so apart from shopName and english() they are for
// use after startMainScene.
class EnglishTowerTest : public lh_test::TowerPagesFixture {
  protected:
    // The language goes back last, so the base teardown still runs in the language the test ended
    // in.
    void TearDown() override {
        lh_test::TowerPagesFixture::TearDown();
        Texts::use(Language::Japanese);
    }
    // An ASSERT inside a helper leaves only the helper: a failed switch is recorded, but the
    // calling test runs on.
    void english() { ASSERT_TRUE(Texts::use(Language::English)); }

    // The floor's cell, scrolled into view.
    ShopLayer* floorCell(int floor) {
        TableView* t = table();
        const Rect r = t->rectForIndex(floor);
        // Brings the middle of the row to the middle of the view: a row centred at 900 in a view
        // 800 high needs an offset of -(900 - 400) = -500.
        const float wanted = -(r.getMidY() - t->getContentSize().height / 2);
        // Rows near either end cannot be centred, so the offset stops at the table's limits.
        // std::clamp needs the lower limit to be no greater than 0.
        t->setContentOffset({0, std::clamp(wanted, t->minContainerOffset().y, 0.0f)}, false);
        frames(1);
        TableViewCell* cell = t->cellAtIndex(floor);
        // Null means that the table has no filled cell for this row even after the scroll and a
        // frame; callers have to check for it.
        if (!cell || cell->getChildren().empty()) return nullptr;
        return dynamic_cast<ShopLayer*>(cell->getChildren().front().get());
    }
    std::string title(int floor) {
        ShopLayer* cell = floorCell(floor);
        return cell ? cell->getTitleLabel()->getString() : "(no cell)";
    }
    // The list counts from 0 and the types from 1, so a type without a shop must not be passed in;
    // ScreensInEnglish tests for ShopTypeNone first.
    std::string shopName(ShopType type) { return dm().getShopInfos()[type - 1].name; }

    void closeAlerts() {
        // Gathered first and removed afterwards, because removeChild changes the list that the
        // loop is walking.
        std::vector<Node*> alerts;
        for (const auto& child : scene_->getChildren())
            if (dynamic_cast<AlertLayer*>(child.get())) alerts.push_back(child.get());
        for (Node* alert : alerts) scene_->removeChild(alert);
        frames(1);
    }
    void shoot(const char* name) {
        const auto dir = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "english";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(driver->saveScreenshot((dir / name).string())) << name;
    }
};

TEST_F(EnglishTowerTest, DurationsAndCountersFollowTheLanguage) {
    // Smaller units are dropped, not rounded: 45 * 60 + 59 seconds is still 45 minutes, and once
    // there are days the minutes go, so 2 days 3 h 59 min reads "2 d 3 h". A part that is zero is
    // left out, except when the whole is 0. Only English pads the minutes after hours, as in "2 h
    // 03 min".
    const struct {
        long long seconds;
        const char* japanese;
        const char* english;
    } durations[] = {
        {0, "0分", "0 min"},
        {45 * 60 + 59, "45分", "45 min"},
        {2 * 3600, "2時間", "2 h"},
        {2 * 3600 + 3 * 60, "2時間3分", "2 h 03 min"},
        {3600 + 45 * 60, "1時間45分", "1 h 45 min"},
        {3 * 86400, "3日", "3 d"},
        {2 * 86400 + 3 * 3600 + 59 * 60, "2日3時間", "2 d 3 h"},
    };
    ASSERT_TRUE(Texts::use(Language::Japanese));
    for (const auto& d : durations) EXPECT_EQ(TowerText::duration(d.seconds), d.japanese) << d.seconds;
    EXPECT_EQ(Utils::formatAmount(1500), "1500");
    // Amounts are rounded to the nearest whole number, so .6 goes up; the English check below
    // expects the same rounding with commas added.
    EXPECT_EQ(Utils::formatAmount(1234567.6L), "1234568");

    ASSERT_TRUE(Texts::use(Language::English));
    for (const auto& d : durations) EXPECT_EQ(TowerText::duration(d.seconds), d.english) << d.seconds;
    EXPECT_EQ(Utils::formatAmount(0), "0");
    EXPECT_EQ(Utils::formatAmount(1500), "1,500");
    EXPECT_EQ(Utils::formatAmount(1234567.6L), "1,234,568");
    // The time away is worded as in the table above, with 11,100 seconds as "3 h 05 min", and both
    // counts carry the English commas.
    EXPECT_EQ(WelcomeBack::message({.seconds = 3 * 3600 + 5 * 60, .coins = 1000000, .items = 11100}),
              "Welcome back, Owner!\nIn the 3 h 05 min you were away,\nyour shops sold 11,100 items\n"
              "and earned 1,000,000 coins.");
}

TEST_F(EnglishTowerTest, FloorTitlesAndTheRoofsAlertsReadEnglishOnOneLine) {
    growTo(4);
    writeFloor(2, Izakaya, Building);
    Shop top = writeFloor(3, HostClub, Selling);
    // Levels are stored from 0 and shown from 1, so the stored 2 has to appear as "Lv.3" in the
    // title below.
    top.level = 2;
    ASSERT_TRUE(dm().writeShop(top));
    english();
    startMainScene();

    const struct {
        int floor;
        std::string title;
    } floors[] = {
        {1, "2F Vacant"},  // the lobby is 1F
        {2, "3F " + shopName(Izakaya) + " Lv.1"},
        {3, "4F " + shopName(HostClub) + " Lv.3"},
    };
    for (const auto& f : floors) {
        ShopLayer* cell = floorCell(f.floor);
        ASSERT_NE(cell, nullptr) << f.floor;
        EXPECT_EQ(cell->getTitleLabel()->getString(), f.title);
        EXPECT_EQ(cell->getTitleLabel()->getLines().size(), 1u)
            << "a title wrapped is a title cut: " << f.title;
    }

    // A refusal of the roof, as the alert says it.
    ASSERT_TRUE(dm().setMoneyInHandReduceMoney(dm().getMoneyInHand()));
    // The coins in hand have just been spent to the last one, so the roof has to refuse whatever a
    // floor costs.
    pressRoofSignboard();
    EXPECT_EQ(alertText(), "Not enough coins.");
}

TEST_F(EnglishTowerTest, ChangingTheLanguageRewritesWhatShowsAndKeepsEverythingElse) {
    growTo(12);
    writeFloor(2, Izakaya, Building);
    // Adds only the difference, so the total is exactly 250000 whatever the tower started with:
    // from 1,500 it adds 248,500. Six digits make the English comma visible.
    dm().setMoneyInHandPlusMoney(250000 - dm().getMoneyInHand());
    startMainScene();
    ShopLayer* building = floorCell(2);
    ShopLayer* vacant = floorCell(1);
    ASSERT_TRUE(vacant && building);
    // The board and the countdown are kept as plain pointers to compare later: a cell that was
    // built again would hold other nodes, even if it looked the same.
    Node* board = vacant->getEmptyNode();
    Node* countdown = building->getStateNode();
    // Read after both floorCell calls, since each of them scrolls the table. After the change it
    // is compared before floorCell is called again, or that scroll would hide a jump.
    const Vec2 offset = table()->getContentOffset();
    EXPECT_EQ(vacant->getTitleLabel()->getString(), "2F 空き店舗");
    EXPECT_EQ(scene_->getInfoBar()->getMoneyLabel()->getString(), "250000");

    english();
    frames(1);
    EXPECT_EQ(vacant->getTitleLabel()->getString(), "2F Vacant");
    EXPECT_EQ(building->getTitleLabel()->getString(), "3F " + shopName(Izakaya) + " Lv.1");
    EXPECT_EQ(scene_->getInfoBar()->getMoneyLabel()->getString(), "250,000");
    // The same cells with the same pictures at the same place: nothing was built again.
    EXPECT_EQ(table()->getContentOffset(), offset);
    // Floor 1 was the last one scrolled to, so this asks for the same position and should find the
    // very same cell.
    EXPECT_EQ(floorCell(1), vacant);
    EXPECT_EQ(vacant->getEmptyNode(), board);
    EXPECT_EQ(building->getStateNode(), countdown);

    press(&MainScene::myPageCallback);
    seconds(0.5f);
    ASSERT_NE(screen<MyPageLayer>(), nullptr);
    // Twelve floors were grown above the lobby, and the lobby counts as 1F, so the building is 13F
    // high.
    EXPECT_EQ(textOf("txt_building"), "13F");
    // Switched while the page is open, so the page has to rewrite its own texts along with the
    // tower behind it.
    ASSERT_TRUE(Texts::use(Language::Japanese));
    frames(1);
    EXPECT_EQ(textOf("txt_building"), "13階") << "the open page follows the change back";
    EXPECT_EQ(vacant->getTitleLabel()->getString(), "2F 空き店舗");
    EXPECT_EQ(scene_->getInfoBar()->getMoneyLabel()->getString(), "250000");
}

// A new player's tower in English: three vacant floors and the starting coins.
TEST_F(EnglishTowerTest, ANewTowerInEnglish) {
    // Set before the scene starts, so the tower opens as it does for a player who has just begun.
    dm().setTutorialType(TutorialFresh);
    english();
    startMainScene();
    seconds(3);
    shoot("new_tower.png");
    for (int floor = 1; floor <= 3; ++floor) EXPECT_EQ(title(floor), std::to_string(floor + 1) + "F Vacant");
    EXPECT_EQ(scene_->getInfoBar()->getMoneyLabel()->getString(), "1,500");
}

// The zoom view's share offer and its reward in English, both kinds of offer.
TEST_F(EnglishTowerTest, TheZoomViewsShareOfferAndRewardInEnglish) {
    // The start time matters: 12:10 plus the 40 minutes added further down is about 12:50, still
    // inside the same hour, which is what makes the second offer one without a reward.
    setLocalTime(2024, 5, 10, 12, 10, 0);
    growTo(20);
    english();
    startMainScene();
    press(&MainScene::zoomCallback);
    ASSERT_NE(screen<ZoomScene>(), nullptr);
    seconds(2.7f);
    // Taken from the game's data, so the expected sentences follow the ticket count if it is
    // changed.
    const std::string tickets = std::to_string(dm().getGiveTicketCountZoomShare());

    ASSERT_TRUE(tap("Button_share"));
    seconds(0.3f);
    EXPECT_EQ(textOf("shareAlert/txt_alert"),
              "Show your friends how tall your tower is\nand get " + tickets + " tickets!");
    seconds(1);
    shoot("zoom_share.png");
    // Reports the share as finished directly, with no real post; the reward alert is expected one
    // frame later.
    ShareUtils::shareEnd(ShareUtils::Twitter);
    frames(1);
    EXPECT_EQ(alertText(), "You got " + tickets + " tickets!");
    closeAlerts();

    clock().advance(40 * 60);  // the same hour: an offer without a reward
    ASSERT_TRUE(tap("Button_share"));
    seconds(0.3f);
    EXPECT_EQ(textOf("shareAlert/txt_alert"), "Show your friends how tall your tower is!");
}

// The tower's screens in English as a player meets them, each saved for a look. What the tower itself
// writes there shows no Japanese (the shops' names come with the game's data).
TEST_F(EnglishTowerTest, ScreensInEnglish) {
    growTo(8);
    // The five floors cover four shop states, and one of them is still building, so titles and
    // pictures show more than open shops.
    writeFloor(1, Izakaya, Selling);
    writeFloor(2, CabaretClub, Selling);
    writeFloor(3, Massage, Building);
    writeFloor(4, DartsBar, LevelingUp);
    writeFloor(5, GirlsBar, Built);
    english();
    startMainScene();
    seconds(1);
    for (int floor = 1; floor <= 8; ++floor) {
        std::string shown = title(floor);
        const Shop shop = dm().getBuildShops(floor);
        // The name is cut out because it comes from the data and may be Japanese, leaving only the
        // floor and level to check. If the title lacked the name, find would give npos and erase
        // would throw, which fails the test.
        if (shop.type != ShopTypeNone)
            shown.erase(shown.find(shopName(shop.type)), shopName(shop.type).size());
        EXPECT_FALSE(holdsJapaneseCharacters(shown)) << title(floor);
    }
    // The loop left the table at its last floor; a fixed offset makes the picture independent of
    // that.
    table()->setContentOffset({0, 0}, false);
    seconds(6);  // past the night view's level-up
    shoot("tower.png");

    ASSERT_TRUE(dm().fever().start().isDone());
    seconds(2);
    shoot("fever.png");
    advanceSeconds(60);
    seconds(1);

    // Built by hand from chosen numbers, so no real absence is needed. The wording is checked in
    // the durations test; here the alert only has to show the same text.
    const auto welcome =
        WelcomeBack::message({.seconds = 2 * 86400 + 3 * 3600, .coins = 1234567, .items = 8642});
    // The message is optional, so it is checked before it is dereferenced below.
    ASSERT_TRUE(welcome);
    scene_->showAlert(*welcome);
    seconds(0.5f);
    shoot("welcome_back.png");
    EXPECT_EQ(alertText(), *welcome);

    // Alerts are cleared between pictures, so that the next alertText reads the new alert and not
    // one left open.
    closeAlerts();
    scene_->showMiddleAlert();
    seconds(0.5f);
    shoot("milestone_share.png");
    // Only the opening is fixed: eight floors above the lobby make 9F. The rest of the alert is
    // checked just for Japanese characters.
    EXPECT_EQ(alertText().rfind("Congratulations on 9F!", 0), 0u) << alertText();
    EXPECT_FALSE(holdsJapaneseCharacters(alertText())) << alertText();

    closeAlerts();
    TowerPrompts::ticketShortage();
    seconds(0.5f);
    shoot("no_tickets.png");
    EXPECT_EQ(alertText(), "Not enough tickets.\nGet more in the Store?");

    closeAlerts();
    // Recorded before the page opens, because the page fills in its texts, txt_start among them,
    // when it is shown.
    dm().setBuildingStartTime();
    press(&MainScene::myPageCallback);
    seconds(0.5f);
    shoot("my_page.png");
    for (const char* text : {"txt_building", "txt_start", "txt_s_Sales"})
        EXPECT_FALSE(holdsJapaneseCharacters(textOf(text))) << text << ": " << textOf(text);
}

}  // namespace
