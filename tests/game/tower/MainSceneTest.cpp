/*
 * Runs the main tower scene, a table whose cell 0 is the lobby, followed by the floors and, last,
 * the roof. Tests store floors and tutorial stages through dm() and the fixture, start the scene,
 * then tap cells or press the roof's signboard. They check the recorded openings, the alerts, the
 * stored state and the scroll offset. What is stored before startMainScene shapes the first tower;
 * tests that need it laid out again publish a TowerReload. Failing saves are produced by a lock
 * object that lives only around the action under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/SettingsStore.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "game/common/AudioManager.h"
#include "game/dialogs/AlertLayer.h"
#include "game/monetisation/AdManager.h"
#include "game/state/VerbResult.h"
#include "game/tower/CraneLayer.h"
#include "game/tower/InfoBarLayer.h"
#include "tests/game/state/StateTestBase.h"
#include "tests/game/tower/TowerTestBase.h"

using namespace engine;

namespace {

// The using-declaration makes the nested lock type public here, so the alias below can name it
// outside the StateTestBase hierarchy. The struct serves only as a scope for that name.
struct LockAccess : lh_test::StateTestBase {
    using StateTestBase::StoreLocked;
};
using StoreLocked = LockAccess::StoreLocked;

class MainSceneTest : public lh_test::TowerTestBase {
  protected:
    void dispatch(const char* name) { director().getEventDispatcher()->dispatchCustomEvent(name); }
    // Looks through every sound recorded so far, so a check that the shutter stayed silent has to
    // come before the tap that plays it.
    bool shutterPlayed() {
        const std::string shutter = AudioManager::getSePath(AudioManager::Shutter);
        for (const std::string& path : playedSounds()) {
            // Compares only the end of the path, which allows for a directory in front. The size
            // test must come first: without it the unsigned subtraction would wrap on a shorter
            // path and compare would throw.
            if (path.size() >= shutter.size() &&
                path.compare(path.size() - shutter.size(), shutter.size(), shutter) == 0)
                return true;
        }
        return false;
    }
};

TEST_F(MainSceneTest, WithoutFloorsTheTowerIsALobbyAndARoofThatIgnoreTaps) {
    finishTutorial();
    recordOpenings();
    startMainScene();
    ASSERT_EQ(dm().getNowBuildingMaxRank(), 0);
    // No floors leaves just the two fixed cells; each floor adds one between them.
    ASSERT_EQ(table()->numberOfCells(), 2);
    EXPECT_EQ(table()->rectForIndex(0).size, (Size{614, 367}));
    EXPECT_EQ(table()->rectForIndex(1).size, (Size{640, 800}));
    EXPECT_EQ(table()->rectForIndex(0).origin.y, 0) << "the lobby is at the bottom";

    tapCell(0);
    tapCell(1);
    seconds(0.5f);
    EXPECT_EQ(opened.size(), 0u);
    EXPECT_EQ(alertCount(), 0);
    EXPECT_EQ(scene_->getChildByName("bgLvUp"), nullptr);
}

TEST_F(MainSceneTest, CellsCountFromTheBottomAndTapsFollowTheFloorsState) {
    applyConfig();
    finishTutorial();
    dm().setIsSE(true);
    // Four floors, each in a different state, so one tower covers the refused taps, an opening and
    // a delivery.
    growTo(4);
    writeFloor(1, Izakaya, Building);
    writeFloor(2, Bar, LevelingUp);
    writeFloor(3, Casino, Built);
    Shop arrived = writeFloor(4, Club, OrderArrived);
    recordOpenings();
    startMainScene();

    ASSERT_EQ(table()->numberOfCells(), 6);
    for (long i = 1; i <= 4; ++i) {
        const Rect r = table()->rectForIndex(i);
        // The lobby is 367 high and each floor 259, so floor 3 starts at 367 + 2 * 259 = 885.
        EXPECT_EQ(r.origin.y, 367 + 259 * (i - 1)) << "floor " << i;
        EXPECT_EQ(r.size, (Size{614, 259}));
    }
    EXPECT_EQ(table()->rectForIndex(5).origin.y, 367 + 259 * 4) << "the roof tops the tower";

    tapCell(1);
    tapCell(2);
    EXPECT_EQ(opened.size(), 0u) << "building and levelling up ignore taps";
    EXPECT_FALSE(shutterPlayed());

    tapCell(3);
    EXPECT_EQ(opened, (std::vector<std::string>{"3"}));
    EXPECT_TRUE(shutterPlayed());
    EXPECT_EQ(alertCount(), 0);

    tapCell(4);
    // Read back from the stored state: the tap changes the floor's state but must keep the shop's
    // type.
    EXPECT_EQ(dm().getBuildShops(4).state, Selling) << "a delivered order goes on sale";
    EXPECT_EQ(dm().getBuildShops(4).type, arrived.type);
}

TEST_F(MainSceneTest, ATapThatCannotBeSavedSaysSoAndLeavesTheFloor) {
    applyConfig();
    finishTutorial();
    growTo(2);
    const Shop built = writeFloor(1, Casino, Built);
    const Shop arrived = writeFloor(2, Club, OrderArrived);
    recordOpenings();
    startMainScene();
    for (long floor : {1L, 2L}) {
        SCOPED_TRACE(floor);
        {
            // The inner block bounds the lock: saving fails for this tap alone, and the store is
            // free again before the floors are compared.
            StoreLocked locked;
            ASSERT_TRUE(locked.ok);
            tapCell(floor);
            seconds(0.5f);
            EXPECT_EQ(alertText(), kNotSavedText);
        }
        // Both floors are compared on both passes, so a failed tap on one must not disturb the
        // other either.
        EXPECT_EQ(dm().getBuildShops(1), built);
        EXPECT_EQ(dm().getBuildShops(2), arrived);
        EXPECT_TRUE(opened.empty()) << "no opening plays for a shop that stayed closed";
        // The alert goes, so that the next tap reaches the tower.
        std::vector<Node*> alerts;
        // Pointers are gathered first because removing a child while walking the scene's child
        // list would invalidate the iteration.
        for (const auto& child : scene_->getChildren())
            if (dynamic_cast<AlertLayer*>(child.get())) alerts.push_back(child.get());
        ASSERT_EQ(alerts.size(), 1u);
        for (Node* alert : alerts) alert->removeFromParent();
    }
}

// Each row names a tutorial stage and the floors that may open in it, with all three shops built
// so that only the stage can refuse a tap.
TEST_F(MainSceneTest, TheTutorialLetsOnlyItsCellThrough) {
    struct Case {
        TutorialType stage;
        std::vector<std::string> opened;  // of built floors 1..3, tapped in order
    };
    const Case cases[] = {
        {TutorialFresh, {"1"}},
        {TutorialStarted, {"1"}},
        {TutorialFirstShopOpened, {"1"}},
        {TutorialFirstOrder, {"1", "2", "3"}},
        {TutorialFirstArrival, {"1", "2", "3"}},
        {TutorialFirstSale, {"2"}},
        {TutorialSecondShopOpened, {"2"}},
        {TutorialSecondArrival, {"2"}},
        {TutorialSecondSale, {}},
        {TutorialVisitorCaught, {}},
        {TutorialFeverEnded, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        applyConfig();
        for (int floor = 1; floor <= 3; ++floor) writeFloor(floor, Izakaya, Built);
        dm().setTutorialType(c.stage);
        events.clear();
        recordOpenings();
        startMainScene();
        betweenLessons();
        // Cells 0 and 4 are the lobby and the roof; tapping them too shows that they add no
        // opening at any of these stages.
        for (long i = 0; i <= 4; ++i) tapCell(i);
        EXPECT_EQ(opened, c.opened);
        // Rebuilds the fixture by hand so that a row does not inherit floors or stage from the one
        // before. The framework's own SetUp and TearDown still pair up around the first and last
        // rows.
        TearDown();
        SetUp();
    }
}

TEST_F(MainSceneTest, AtStageSixTheFingerStaysUntilTheShopOpens) {
    applyConfig();
    writeFloor(1, Izakaya, Selling);
    writeFloor(2, Bar, Building);
    dm().setTutorialType(TutorialFirstSale);
    startMainScene();
    betweenLessons();
    Node* finger = scene_->getFingerIcon();
    ASSERT_TRUE(finger);

    // Shown by hand before each of the first two taps, so a hidden finger can only be the work of
    // the tap that follows.
    finger->setVisible(true);
    tapCell(2);
    EXPECT_FALSE(finger->isVisible()) << "a tap that passes hides the finger";

    // The stage moves on while floor 2 is still under construction, which is the case where the
    // tap must not take the finger away.
    dm().setTutorialType(TutorialSecondShopBuilt);
    finger->setVisible(true);
    tapCell(2);
    EXPECT_TRUE(finger->isVisible()) << "stage 6 keeps it while the shop is not ready";

    // No reload is published: the tap acts on the stored state, opens the shop and moves the
    // tutorial on.
    writeFloor(2, Bar, Built);
    tapCell(2);
    EXPECT_FALSE(finger->isVisible());
    EXPECT_EQ(dm().getTutorialType(), TutorialSecondShopOpened);
}

TEST_F(MainSceneTest, AFloorThatCannotBeSavedIsNeitherStartedNorPaidAndThePlayerIsTold) {
    applyConfig();
    finishTutorial();
    startMainScene();
    const double coins = dm().getMoneyInHand();
    {
        // Covers only the press and its alert; coins and start time are read after the lock has
        // gone.
        lh_test::StoreLocked locked;  // a full disk
        ASSERT_TRUE(locked.ok);
        pressRoofSignboard();
        EXPECT_EQ(alertText(), kNotSavedText);
    }
    EXPECT_EQ(dm().getMoneyInHand(), coins);
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);

    // The skip, the same.
    dm().setTicketPlusTicket(10);
    // Started directly and while saving works, so that the skip below has a construction to act
    // on.
    ASSERT_TRUE(dm().startFloorConstruction().isDone());
    // Counted after the grant and the start, so any difference later comes from the skip.
    const int tickets = dm().getNowTicket();
    CraneLayer* roof = roofInView();
    ASSERT_NE(roof, nullptr);
    {
        lh_test::StoreLocked locked;
        roof->ticketButtonCallBack();
        frames(1);
        EXPECT_EQ(alertText(), kNotSavedText);
    }
    EXPECT_EQ(dm().getNowTicket(), tickets);
    // Time remaining that is not negative shows that the failed skip left the floor under
    // construction.
    EXPECT_GE(dm().getFloorConstructionRemaining(), 0);
}

TEST_F(MainSceneTest, AddingAFloorRefusesInOrderAndNotifiesWhenItStarts) {
    applyConfig();
    finishTutorial();
    startMainScene();
    const double coins = dm().getMoneyInHand();

    // Under construction wins even over missing coins.
    ASSERT_TRUE(dm().setMoneyInHandReduceMoney(coins));
    // A start ten seconds ago means work in progress. The coins are gone as well, so both refusals
    // apply and the alert shows which comes first.
    dm().setAddFloorStartTime(static_cast<long>(clock().now()) - 10);
    pressRoofSignboard();
    EXPECT_EQ(alertText(), "増築中です");
    // Zero stands for no construction, which leaves the empty purse as the reason to refuse.
    dm().setAddFloorStartTime(0);

    pressRoofSignboard();
    EXPECT_EQ(alertText(), "所持金が足りません");
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);

    // The balance was 0, so it is now exactly 1e9, a value a double holds without rounding, and
    // the later comparison can be exact.
    dm().setMoneyInHandPlusMoney(1e9);
    // With coins in plenty and nothing under construction, the floor limit is the only reason
    // left.
    growTo(kMaxFloorCount);
    pressRoofSignboard();
    EXPECT_EQ(alertText(), "最大階数を超えています");
    EXPECT_EQ(dm().getMoneyInHand(), 1e9) << "a refusal touches no coins";
    EXPECT_EQ(dm().getAddFloorStartTime(), 0);
    EXPECT_EQ(alertCount(), 3);
}

TEST_F(MainSceneTest, AFloorFinishedWithTheRoofOutOfViewAppearsInTheTower) {
    applyConfig();
    finishTutorial();
    growTo(12);
    startMainScene();
    dm().setMoneyInHandPlusMoney(1e6);
    pressRoofSignboard();
    ASSERT_GT(dm().getAddFloorStartTime(), 0);
    // A cell out of view does not exist in the table, so the roof cell cannot be what completes
    // the floor here.
    table()->setContentOffset({0, 0}, false);  // back at the lobby
    frames(1);
    ASSERT_EQ(table()->cellAtIndex(table()->numberOfCells() - 1), nullptr) << "the roof is out of view";
    // One second past the building time; the frames that follow give the scene a chance to notice.
    clock().advance(static_cast<int64_t>(dm().getAddFloorTime()) + 1);
    seconds(1.5f);
    EXPECT_EQ(dm().getNowBuildingMaxRank(), 13);
    // The stored rank, the scene's shops and the table must agree: 13 floors plus lobby and roof
    // give 15 cells.
    EXPECT_EQ(scene_->getShopCount(), 13u);
    EXPECT_EQ(table()->numberOfCells(), 13 + 2);
}

TEST_F(MainSceneTest, AddingTheThirteenthFloorSchedulesItsNotification) {
    applyConfig();
    finishTutorial();
    dm().setIsNoti(true);
    growTo(12);
    startMainScene();
    dm().setMoneyInHandPlusMoney(1e6);
    // Balance and price are taken before the press, which spends the one and starts the floor the
    // other belongs to.
    const double coins = dm().getMoneyInHand();
    const double price = dm().getAddFloorPrice();
    const int64_t now = clock().now();

    pressRoofSignboard();
    EXPECT_EQ(alertCount(), 0);
    EXPECT_EQ(dm().getAddFloorStartTime(), now);
    EXPECT_EQ(dm().getMoneyInHand(), coins - price);

    std::vector<std::string> pushes;
    for (const std::string& line : readLines("notifications.jsonl")) {
        if (line.find("\"setLocalPush\"") != std::string::npos) pushes.push_back(line);
    }
    ASSERT_EQ(pushes.size(), 1u);
    // The player's count runs one ahead of the stored floor: floor 13 is announced as 14階, while
    // the tag keeps 13.
    EXPECT_NE(pushes[0].find("\"text\":\"14階の増築が完了したよっ♡\""), std::string::npos) << pushes[0];
    EXPECT_NE(pushes[0].find("\"tag\":13"), std::string::npos) << pushes[0];
    // The notification falls due when the building time has passed since the press: the start time
    // plus the duration, in seconds.
    const std::string due =
        "\"fireTime\":" + std::to_string(now + static_cast<int64_t>(dm().getAddFloorTime()));
    EXPECT_NE(pushes[0].find(due), std::string::npos) << pushes[0];
}

TEST_F(MainSceneTest, TheTowerKeepsTheLastHeightBelowTheTopAcrossReloads) {
    applyConfig();
    finishTutorial();
    growTo(10);
    startMainScene();
    // Offsets run from 0 at the lobby down to minus this range at the top, the content's height
    // less the view's.
    const float range = table()->getInnerContainerSize().height - table()->getContentSize().height;
    // Keeps the offset of -500 used below clear of the top, which would not be saved.
    ASSERT_GT(range, 600);

    table()->setContentOffset({0, -500}, false);
    // The saved height is the offset with its sign turned: -500 is kept as 500.
    EXPECT_EQ(scene_->getSavedScrollY(), 500);
    table()->setContentOffset({0, -range}, false);
    EXPECT_EQ(scene_->getSavedScrollY(), 500) << "the very top is not saved";

    dm().changes().publish(change::TowerReload{});
    // The reload goes back to the saved height, not to the top where the table stood just before.
    EXPECT_EQ(table()->getContentOffset().y, -500);

    // Page-down brings the lobby back at once.
    scene_->getInfoBar()->pressButton(HeaderButton::PageDown);
    EXPECT_EQ(table()->getContentOffset().y, 0);
}

TEST_F(MainSceneTest, DraggingBelowTheLobbySnapsBack) {
    applyConfig();
    finishTutorial();
    growTo(6);
    startMainScene();
    ASSERT_EQ(table()->getContentOffset().y, 0);
    EventDispatcher* d = director().getEventDispatcher();
    d->dispatchTouchBegan(1, {320, 400});
    // The finger rises by 300 in steps of 20, which would pull the lobby up off the bottom. The
    // offset is checked at each step, so even a brief overshoot fails.
    for (int y = 420; y <= 700; y += 20) {
        d->dispatchTouchMoved(1, {320, float(y)});
        EXPECT_LE(table()->getContentOffset().y, 0) << "at " << y;
    }
    d->dispatchTouchEnded(1, {320, 700});
    seconds(0.5f);
    EXPECT_EQ(table()->getContentOffset().y, 0);
    EXPECT_EQ(scene_->getSavedScrollY(), 0);
}

TEST_F(MainSceneTest, ReachingBackgroundLevelTwoPlaysItsAnimationOnce) {
    applyConfig();
    finishTutorial();
    growTo(4);
    recordOpenings();
    startMainScene();
    ASSERT_TRUE(scene_->getBackground());
    EXPECT_EQ(scene_->getBackground()->getContentSize(), (Size{640, 1280}));
    EXPECT_EQ(scene_->getChildByName("bgLvUp"), nullptr) << "level 1 never celebrates";

    // The fifth floor brings the second background, but the scene takes it up only with the reload
    // below.
    growTo(5);
    writeFloor(1, Izakaya, Built);
    dm().changes().publish(change::TowerReload{});
    ASSERT_NE(scene_->getChildByName("bgLvUp"), nullptr);
    // The flag is set as soon as the animation starts, not when it ends.
    EXPECT_TRUE(SettingsStore::getInstance().getBoolForKey("changeBg2"));

    tapCell(1);
    EXPECT_EQ(opened.size(), 0u) << "the tower is blocked while it plays";

    // The checks on either side, after 1.3 s and after another 0.2 s, bracket the moment of the
    // swap.
    seconds(1.3f);
    EXPECT_EQ(scene_->getBackground()->getContentSize(), (Size{640, 1280}));
    seconds(0.2f);
    EXPECT_EQ(scene_->getBackground()->getContentSize(), (Size{640, 1704})) << "swapped 1.4 s in";

    seconds(2.0f);
    EXPECT_EQ(scene_->getChildByName("bgLvUp"), nullptr);
    tapCell(1);
    EXPECT_EQ(opened.size(), 1u) << "touches are back after the last frame";

    // Level 2 still applies, so only the stored flag keeps the animation from playing again.
    dm().changes().publish(change::TowerReload{});
    EXPECT_EQ(scene_->getChildByName("bgLvUp"), nullptr) << "level 2 plays once per install";
    EXPECT_EQ(scene_->getBackground()->getContentSize(), (Size{640, 1704}));
}

}  // namespace

namespace {

// An interstitial drawn as the reward movie offers it over the tower that is showing, and a tower that
// has gone offers nothing.
TEST_F(MainSceneTest, AMovieInterstitialOffersTheMovieOverTheTowerWhileItLives) {
    // Answers before the request returns, so the settings are in place without waiting. Only the
    // movie has a weight above zero, which makes the draw certain.
    AdManager::setHttpGet([](const std::string&, std::function<void(int, std::string)> answer) {
        answer(200, R"({"app_ver": 9, "interstitial": {"ravbits": 0, "nend": 0, "movie": 5}})");
    });
    AdManager::getInstance()->loadAdJson();
    applyConfig();
    startMainScene();
    auto offers = [this] {
        int n = 0;
        for (const auto& child : scene_->getChildren())
            n += dynamic_cast<AlertLayer*>(child.get()) != nullptr;
        return n;
    };
    ASSERT_EQ(offers(), 0);
    AdManager::getInstance()->showInterstitial();
    EXPECT_EQ(offers(), 1) << "the movie offer";
    // From here the old scene may be destroyed, so offers, which reads scene_, must not be called
    // again.
    director().replaceScene(engine::Scene::create());
    frames(2);
    AdManager::getInstance()->showInterstitial();  // no tower: nothing, and no crash
}

}  // namespace
