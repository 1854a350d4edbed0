// The main scene's side of the tutorial: the hint after each segment, the gifts, the line that waits
// for the first construction, and the hand-off when the last line has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/EventDispatcher.h"
#include "game/common/TowerPrompts.h"
#include "game/services/GameEvents.h"
#include "game/shops/StockingListLayer.h"
#include "game/story/UnderTutorialLayer.h"
#include "tests/game/tower/TowerTestBase.h"

namespace lh_test {
namespace {

class TutorialHooksTest : public TowerTestBase {
  protected:
    void startAt(TutorialType stage) {
        applyConfig();
        writeFloor(1, Izakaya, Selling);
        dm().setTutorialType(stage);
        startMainScene();
        betweenLessons();
    }
    void segmentEnded() {
        scene_->showNextTutorial();
    }
    int logCount(const std::string& text) const {
        const auto lines = logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
};

TEST_F(TutorialHooksTest, TheFingerPointsWhereEachStageSends) {
    struct Case {
        TutorialType stage;
        float x, y;  // in the tower, from the middle of the screen
    };
    const Case cases[] = {
        {TutorialFresh, 25, 430},
        {TutorialStarted, 25, 430},
        {TutorialFirstShopOpened, 25, 430},
        {TutorialFirstSale, 25, 680},
        {TutorialSecondShopBuilt, 100, 700},
        {TutorialSecondShopOpened, 25, 680},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        startAt(c.stage);
        engine::Node* finger = scene_->getFingerIcon();
        ASSERT_TRUE(finger);
        EXPECT_FALSE(finger->isVisible());
        segmentEnded();
        EXPECT_TRUE(finger->isVisible());
        EXPECT_EQ(finger->getPosition(), engine::Vec2(320 + c.x, c.y));
        TearDown();
        SetUp();
    }
}

TEST_F(TutorialHooksTest, TheStageThreeGiftIsPaidOnceAndCallsTheStockLines) {
    startAt(TutorialFirstOrder);
    // The first order's delivery, with its list open over the tower.
    Shop ordering = writeFloor(1, Izakaya, Open);
    ordering.state = Ordering;
    ordering.stockingType = Stocking1;
    ordering.orderStartTime = static_cast<int32_t>(clock().now());
    ASSERT_TRUE(dm().writeShop(ordering));
    engine::RefPtr<StockingListLayer> list = StockingListLayer::create(ordering);
    ASSERT_TRUE(list);
    scene_->addChild(list, 3);
    frames(2);
    std::function<int(engine::Node*)> fingersUnder = [&](engine::Node* node) {
        int n = node->getName() == "finger";
        for (const auto& child : node->getChildren()) n += fingersUnder(child.get());
        return n;
    };
    auto fingers = [&] { return fingersUnder(list.get()); };
    ASSERT_EQ(fingers(), 0);
    const int before = dm().getNowTicket();
    segmentEnded();
    EXPECT_EQ(dm().getNowTicket(), before + dm().getDefaultTicketCount());
    EXPECT_EQ(fingers(), 1) << "the delivery's ticket button shows the lesson's finger";

    // The overlay going away with its scene sends no further step.
    director().replaceScene(engine::Scene::create());
    frames(2);
    EXPECT_EQ(dm().getNowTicket(), before + dm().getDefaultTicketCount());
}

TEST_F(TutorialHooksTest, OnlyTheLineWaitingForTheConstructionMovesOnWhenTheShopIsBuilt) {
    applyConfig();
    writeFloor(1, Izakaya, Built);
    startMainScene();
    UnderTutorialLayer* overlay = scene_->getTutorialLayer();
    ASSERT_TRUE(overlay);
    auto built = [] { TowerPrompts::firstShopBuilt(); };
    // The shipped first lesson, read to its end: the bubble goes and the finger shows.
    while (overlay->isVisible() && overlay->getLineIndex() < 10) {
        seconds(1.5f);
        tapAt({320, 300});
    }
    seconds(0.5f);
    ASSERT_FALSE(overlay->isVisible());
    const int hintLine = overlay->getLineIndex();
    dm().setTutorialType(TutorialStarted);

    // Between lessons, a redraw of the built floor changes nothing.
    built();
    seconds(1);
    EXPECT_EQ(overlay->getLineIndex(), hintLine);
    EXPECT_FALSE(overlay->isVisible());

    // The next lesson starts locked on its first line; the construction is already over (it ended while
    // the app was away), so the clock's next second lets the player read on without a redraw of the cell.
    overlay->setIsTouch(false);
    overlay->reStart();
    seconds(1.5f);
    EXPECT_FALSE(overlay->isHeldForStep());
    EXPECT_TRUE(overlay->getIsTouch());
    EXPECT_EQ(overlay->getLineIndex(), hintLine + 2);
}

TEST_F(TutorialHooksTest, StageElevenGivesTheGraduationGiftAndTheLastLineHandsOverOnce) {
    startAt(TutorialFeverEnded);
    UnderTutorialLayer* overlay = scene_->getTutorialLayer();
    ASSERT_TRUE(overlay);
    const int before = dm().getNowTicket();
    segmentEnded();
    EXPECT_EQ(dm().getTutorialType(), TutorialEnd);
    EXPECT_EQ(dm().getNowTicket(), before + dm().getTutorialEndGiveTicketCount());
    EXPECT_TRUE(overlay->isVisible()) << "the closing segment plays";
    EXPECT_TRUE(overlay->getChildByName("baseNode")->getChildByName("tutorial_kaicyo")->isVisible());

    segmentEnded();  // a stray step before the overlay has gone
    EXPECT_EQ(logCount("native: loginGameCenter"), 0);

    overlay->allEnd();
    seconds(1);
    EXPECT_EQ(scene_->getTutorialLayer(), nullptr);
    EXPECT_EQ(logCount("native: loginGameCenter"), 1);
    segmentEnded();
    EXPECT_EQ(logCount("native: loginGameCenter"), 1);
    EXPECT_EQ(dm().getNowTicket(), before + dm().getTutorialEndGiveTicketCount());
}

}  // namespace
}  // namespace lh_test
