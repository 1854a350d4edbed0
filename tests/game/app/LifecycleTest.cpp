/*
 * Plays launch, kill, background and foreground against the real game and checks which parts of
 * the saved state survive each. The first fixture writes a played game through DataManager; boot()
 * then starts a session, whose background() and foreground() calls stand for the player leaving
 * and returning, while the driver steps frames so that scene changes show. The second fixture adds
 * a virtual clock, moved on between those two calls, so that absences of minutes pass at once and
 * their sales can be compared with exact sums.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/app/SplashScene.h"
#include "game/common/Utils.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "game/tower/WelcomeBack.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

class LifecycleTest : public lh_test::BootedGameFixture {
  protected:
    DataManager* data() { return DataManager::getInstance(); }
    bool onSplash() const {
        return driver->runningScene() && driver->runningScene()->getChildByName(SplashScene::kLayerName);
    }
    // A played game: tickets above the default, and the tower's floors.
    void playSomething(TutorialType stage) {
        // A failed ASSERT returns from this helper alone: the lines below are skipped, but the
        // calling test runs on.
        ASSERT_TRUE(data()->perseJsonData(shippedServerFile("LanternHill/json/dev_init_test.json")));
        data()->setTicketPlusTicket(7);
        data()->setTutorialType(stage);
        data()->openingEnd();
    }
};

TEST_F(LifecycleTest, LaunchKeepsTheGameAtEveryStageOfTheTutorial) {
    // 99 is the finished tutorial; the others are stages before it.
    for (int stage : {0, 1, 11, 99}) {
        SCOPED_TRACE(stage);
        playSomething(static_cast<TutorialType>(stage));
        // Read before boot(), so the launch itself is what the comparisons below put to the test.
        const int tickets = data()->getNowTicket();
        const int floors = data()->getNowBuildingMaxRank();
        ASSERT_TRUE(boot());
        EXPECT_EQ(data()->getNowTicket(), tickets);
        EXPECT_EQ(data()->getNowBuildingMaxRank(), floors);
        EXPECT_EQ(data()->getTutorialType(), stage);
        EXPECT_TRUE(data()->getisOpeningEnd()) << "the opening is not played again";
        EXPECT_TRUE(onSplash());
        // The session ends before the app restarts, so the next stage is written and booted
        // without this one still running.
        session.reset();
        restartApp();
    }
}

TEST_F(LifecycleTest, TheFirstStartSpeaksTheSystemsLanguageAndKeepsIt) {
    const struct {
        const char* firstLocale;
        // The null row sets no LANG and counts on the unsetenv that ends the row before it;
        // Japanese is then the fallback.
        Language language;
    } cases[] = {{"en_US.UTF-8", Language::English}, {"ja_JP.UTF-8", Language::Japanese}, {nullptr, Language::Japanese}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLocale ? c.firstLocale : "no locale");
        data()->deleteAllUserDefault();
        // A stored language wins over LANG, as the second half of this test shows, so it has to be
        // gone, and flushed, before a start can count as the first.
        DataManager::getDefaultUD()->deleteValueForKey("language");
        ASSERT_TRUE(DataManager::getDefaultUD()->flush());
        if (c.firstLocale) ::setenv("LANG", c.firstLocale, 1);
        ASSERT_TRUE(boot());
        EXPECT_EQ(Texts::language(), c.language) << "in use before the first screen";
        EXPECT_TRUE(onSplash());
        killGame();

        // The system speaks another language at the next start: the game keeps the first one.
        ::setenv("LANG", c.language == Language::English ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
        // Clears what the last run left in memory. In the English row both LANG and this value now
        // say Japanese, so English can come only from the stored choice.
        ASSERT_TRUE(Texts::use(Language::Japanese));
        ASSERT_TRUE(boot());
        EXPECT_EQ(Texts::language(), c.language);
        killGame();
        ::unsetenv("LANG");
    }
}

TEST_F(LifecycleTest, BackgroundMarksOnlySellingFloorsAndForegroundRestartsAtTheSplash) {
    playSomething(static_cast<TutorialType>(99));
    ASSERT_TRUE(boot());
    ASSERT_TRUE(reachMainScene());
    std::vector<Shop> shops = data()->getShopList();
    ASSERT_GE(shops.size(), 2u);
    // Three floors are needed, one for each state below. The list is a copy, so it is read again
    // after each added floor.
    while (shops.size() < 3) {
        ASSERT_TRUE(data()->addFloor(false));
        shops = data()->getShopList();
    }
    // The ordering floor is the counterexample: marking every floor would fail on it.
    const ShopState states[] = {Selling, Selling, Ordering};
    for (size_t i = 0; i < 3; ++i) {
        shops[i].type = ShopType(i + 1);
        shops[i].level = 1;
        shops[i].state = states[i];
        shops[i].stockingType = Stocking1;
        // The edits above touch only the local copy; this puts them into the game.
        ASSERT_TRUE(data()->writeShop(shops[i]));
    }

    const int tickets = data()->getNowTicket();
    session->background();
    for (const Shop& shop : data()->getShopList())
        EXPECT_EQ(shop.isNotNormalStocking, shop.state == Selling) << "floor " << shop.floor;
    EXPECT_EQ(data()->getNowTicket(), tickets) << "a finished tutorial keeps the game";

    session->foreground();
    driver->stepFrames(1);
    EXPECT_TRUE(onSplash());
    EXPECT_TRUE(reachMainScene());
}

TEST_F(LifecycleTest, AReturnTheGameAskedForResumesOnceAndClearsTheFlag) {
    playSomething(static_cast<TutorialType>(99));
    ASSERT_TRUE(boot());
    ASSERT_TRUE(reachMainScene());
    // Kept to compare identity: a rebuilt tower would be another scene object.
    engine::Scene* tower = driver->runningScene();

    data()->setOKForeGround(true);  // a share screen took over
    session->background();
    session->foreground();
    // A restart shows the splash after one frame, as the last part of this test expects, so two
    // frames are enough to reveal an unwanted one.
    driver->stepFrames(2);
    EXPECT_EQ(driver->runningScene(), tower);
    EXPECT_FALSE(data()->getOKForeGround());

    // The same trip without setting the flag again: it now ends at the splash, so one request
    // covers one return.
    session->background();
    session->foreground();
    driver->stepFrames(1);
    EXPECT_TRUE(onSplash());
}

TEST_F(LifecycleTest, LeavingDuringTheTutorialKeepsTheGame) {
    playSomething(static_cast<TutorialType>(3));
    ASSERT_TRUE(boot());
    // Taken after boot, so only the trip to the background and back can make a difference.
    const int tickets = data()->getNowTicket();
    const std::vector<Shop> shops = data()->getShopList();
    session->background();
    session->foreground();
    EXPECT_EQ(data()->getTutorialType(), 3);
    EXPECT_EQ(data()->getNowTicket(), tickets);
    EXPECT_EQ(data()->getShopList(), shops);
    EXPECT_TRUE(data()->getisOpeningEnd());
}

}  // namespace

namespace {

// The tower greets a player back from an absence of ten minutes or more with what sold meanwhile.
class WelcomeBackTest : public LifecycleTest {
  protected:
    void sellOnFirstFloor() {
        Shop shop = data()->getShopList().front();
        shop.type = ShopType(1);
        shop.level = 1;
        shop.state = Selling;
        shop.stockingType = Stocking3;  // two hours of stock: it outlasts both absences
        // Sales count from the virtual clock's present time, so this is called once the tower is
        // up, just before the absences.
        shop.salesStartTime = static_cast<long>(engine::clock().now());
        ASSERT_TRUE(data()->writeShop(shop));
    }
    std::string alertText() const {
        auto* text = driver->find<engine::ui::Text>("txt_alert");
        // A missing alert reads as an empty string, which the tests use to mean that nothing is
        // shown.
        return text ? text->getString() : "";
    }
    void awayFor(double seconds) {
        session->background();
        // The clock moves only between the two calls, so the game sees the whole span as absence.
        engine::virtualClock()->advance(seconds);
        session->foreground();
        driver->stepFrames(1);  // the splash takes over
        ASSERT_TRUE(reachMainScene());
        driver->stepSeconds(1.5);
    }
};

TEST_F(WelcomeBackTest, AnAbsenceOfTenMinutesIsSummedUpOnceTheTowerIsBack) {
    playSomething(static_cast<TutorialType>(99));
    ASSERT_TRUE(boot());
    ASSERT_TRUE(reachMainScene());
    sellOnFirstFloor();
    driver->stepSeconds(2);

    awayFor(5 * 60);
    EXPECT_EQ(alertText(), "") << "five minutes away is not worth a word";

    // Taken after the short absence, so its earnings stay out of the difference below.
    const double before = data()->getMoneyInHand();
    awayFor(20 * 60);
    const std::string text = alertText();
    EXPECT_EQ(text.rfind("おかえりなさい！\n20分のあいだに", 0), 0u) << text;
    // Twenty minutes (and the second of the return) of one floor selling at 4.5 coins an item.
    const bool exact = text.find("1,200個売れて\n5,400コイン稼ぎました") != std::string::npos ||
                       text.find("1,201個売れて\n5,404コイン稼ぎました") != std::string::npos;
    // Twenty minutes are 1,200 s at one item a second: 1,200 x 4.5 = 5,400. One second more gives
    // 1,201 items and 5,404.5 coins, shown as 5,404.
    EXPECT_TRUE(exact) << text;
    // A lower bound, because the floor goes on selling while the tower loads and the alert
    // appears.
    EXPECT_GE(data()->getMoneyInHand() - before, 5400);
    ASSERT_TRUE(driver->tap("baseNode/Button_ok"));
    driver->stepSeconds(3);
    EXPECT_EQ(alertText(), "") << "shown once";
}

TEST_F(WelcomeBackTest, MessagesFollowTheAbsenceAndStaySilentWithoutSales) {
    // Each row gives seconds away, coins and items, in that order; a null text means no message.
    // 599 s is silent despite its sales and 600 s is silent without any, so both conditions count.
    // Coins lose their fraction (1234.9 becomes 1,234), and 3 * 3600 + 5 * 60 s reads as 3 hours 5
    // minutes.
    const struct {
        DataManager::AwaySales away;
        const char* text;
    } cases[] = {
        {{599, 100, 10}, nullptr},
        {{600, 0, 0}, nullptr},
        {{600, 1234.9, 600}, "おかえりなさい！\n10分のあいだに600個売れて\n1,234コイン稼ぎました"},
        {{3 * 3600 + 5 * 60, 1e6, 11100},
         "おかえりなさい！\n3時間5分のあいだに11,100個売れて\n1,000,000コイン稼ぎました"},
        {{2 * 86400 + 3600, 50, 5}, "おかえりなさい！\n2日1時間のあいだに5個売れて\n50コイン稼ぎました"},
    };
    for (const auto& c : cases) {
        const auto text = WelcomeBack::message(c.away);
        EXPECT_EQ(text.has_value(), c.text != nullptr);
        // EXPECT_EQ does not stop the test, so a mismatch above must not lead to reading an empty
        // optional or a null text.
        if (text && c.text) {
            EXPECT_EQ(*text, c.text);
        }
    }
}

}  // namespace
