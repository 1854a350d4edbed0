/*
 * Steps button, screen and gesture code through virtual time and checks when callbacks fire and
 * what state they see. The animation tests run at two frame rates, since an action can only finish
 * on a frame boundary. The gesture tests feed scripted touches to the Director's event dispatcher
 * and compare a text log of the callbacks. Both fixtures install the virtual clock before the
 * scene starts, and reset the Director before the system clock returns. The last tests check
 * ready-made nodes without a fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Label.h"
#include "game/common/ActionAnimation.h"
#include "game/common/EventListenerGesture.h"
#include "game/common/Utils.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;

namespace {

// The parameter is the length of one frame in seconds.
class GameAnimationTest : public ::testing::TestWithParam<float> {
  protected:
    void SetUp() override {
        setClock(std::make_unique<VirtualClock>());
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::resetInstance();
        setClock(std::make_unique<SystemClock>());
    }
    // Rounds to the nearest number of frames, because a quotient such as 0.1 / (1/60) may land
    // just under 6 and would be cut to 5. The same 0.1 s is 6 steps at 60 fps and 3 at 30 fps.
    void run(float seconds) {
        float dt = GetParam();
        for (int i = 0; i < int(std::lround(seconds / dt)); ++i) Director::getInstance()->step(dt);
    }
    double now() const { return engine::clock().nowPrecise(); }

    // Created with the fixture object, so it already exists when SetUp hands it to the Director.
    RefPtr<Scene> scene = Scene::create();
};

TEST_P(GameAnimationTest, ButtonPushCallsBackOnceAtPointOneFiveSeconds) {
    auto button = Node::create();
    scene->addChild(button);
    // Times are measured from here, as the virtual clock need not start at zero.
    double start = now();
    int calls = 0;
    double calledAt = 0;
    button->runAction(ActionAnimation::buttonPushAnimation([&] {
        ++calls;
        calledAt = now() - start;
    }));
    run(0.1f);
    EXPECT_EQ(calls, 0);
    // Runs well past the callback, so a second call would show up in the count.
    run(0.5f);
    EXPECT_EQ(calls, 1);
    // The first frame that reaches 0.15 s of virtual time: exactly 0.15 at 60 fps.
    EXPECT_GE(calledAt, 0.15 - 1e-4);
    // At 30 fps the fourth frame ends at 0.133 s and the fifth at 0.167 s, so the call comes up to
    // one frame late. The upper bound allows for that: 0.15 + 0.033 = 0.183.
    EXPECT_LT(calledAt, 0.15 + GetParam());
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
}

// The values are read inside the callback, not after the run, because the order is what matters:
// the screen must already be gone from view when the callback acts.
TEST_P(GameAnimationTest, CloseEndsInvisibleAndCollapsedBeforeItsCallback) {
    auto screen = Node::create();
    scene->addChild(screen);
    // The -1 values cannot come from a finished close, so they reveal a callback that never ran.
    float scaleAtCall = -1;
    int opacityAtCall = -1;
    screen->runAction(ActionAnimation::closeAnimation([&] {
        scaleAtCall = screen->getScaleX() + screen->getScaleY();
        opacityAtCall = screen->getOpacity();
    }));
    run(0.3f);
    EXPECT_FLOAT_EQ(scaleAtCall, 0.0f);
    EXPECT_EQ(opacityAtCall, 0);
}

TEST_P(GameAnimationTest, OpenReachesFullScaleAndTheBackdropOpacity) {
    auto screen = Node::create();
    // Starts from the collapsed, invisible state, so both final values have to come from the
    // animation.
    screen->setScale(0);
    screen->setOpacity(0);
    scene->addChild(screen);
    screen->runAction(ActionAnimation::openAnimation());
    run(0.6f);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    // The opacity ends at 100, not at the full 255.
    EXPECT_EQ(screen->getOpacity(), 100);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, GameAnimationTest, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f));

// Gestures: one script per row (times in seconds of virtual time, positions in design units).
class GestureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setClock(std::make_unique<VirtualClock>());
        Director::getInstance()->runWithScene(scene);
        gesture = EventListenerGesture::create();
        gesture->onTap = [this](const Vec2&) { log += "tap "; };
        gesture->onLongTapBegan = [this](const Vec2&) { log += "longBegan "; };
        gesture->onLongTapEnded = [this](const Vec2&) { log += "longEnded "; };
        gesture->onSwipe = [this](EventListenerGesture::SwipeDirection d) {
            // Indexed by the numeric value of the direction, so a change to the order of that enum
            // has to be repeated here. Index 0 is the empty name.
            const char* names[] = {"", "up", "down", "left", "right"};
            log += std::string("swipe:") + names[int(d)] + " ";
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(gesture, 1);
    }
    void TearDown() override {
        Director::resetInstance();
        setClock(std::make_unique<SystemClock>());
    }
    // The whole wait is made of 1/60 s steps, so a 0.05 s wait is 3 frames and a 0.3 s wait is 18.
    void wait(float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) Director::getInstance()->step(1.0f / 60.0f);
    }
    EventDispatcher& input() { return *Director::getInstance()->getEventDispatcher(); }

    RefPtr<Scene> scene = Scene::create();
    RefPtr<EventListenerGesture> gesture;
    std::string log;
};

// With the default limits, 0.1 s for a long press and 10 units for a swipe, a 0.05 s hold is a tap
// and a 0.3 s hold is a long press. A move of 11 swipes while exactly 10 does not. Whichever of
// swipe and long press comes first rules out the other for the rest of that touch.
TEST_F(GestureTest, ClassifiesTouches) {
    // For a wait, x holds the seconds and y is unused; for the other steps they are a position.
    struct Step {
        char what;  // b began, m moved, e ended, c cancelled, w wait
        float x, y;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* expected;
    } cases[] = {
        {"quick tap", {{'b', 100, 100}, {'w', 0.05f, 0}, {'e', 100, 100}}, "tap "},
        {"held 0.3 s", {{'b', 100, 100}, {'w', 0.3f, 0}, {'e', 100, 100}}, "longBegan longEnded "},
        {"11 left in 0.05 s",
         {{'b', 100, 100}, {'m', 89, 100}, {'w', 0.05f, 0}, {'e', 89, 100}},
         "swipe:left "},
        {"10 is not enough", {{'b', 100, 100}, {'m', 90, 100}, {'e', 90, 100}}, "tap "},
        {"diagonal tie goes horizontal", {{'b', 100, 100}, {'m', 112, 112}, {'e', 112, 112}}, "swipe:right "},
        {"down", {{'b', 100, 100}, {'m', 101, 80}, {'e', 101, 80}}, "swipe:down "},
        {"up", {{'b', 100, 100}, {'m', 100, 130}, {'e', 100, 130}}, "swipe:up "},
        {"swipe then hold: no long press",
         {{'b', 100, 100}, {'m', 100, 130}, {'w', 0.5f, 0}, {'e', 100, 130}},
         "swipe:up "},
        {"long press then move: no swipe",
         {{'b', 100, 100}, {'w', 0.3f, 0}, {'m', 200, 100}, {'e', 200, 100}},
         "longBegan longEnded "},
        {"cancelled: nothing, then fresh",
         {{'b', 100, 100}, {'w', 0.3f, 0}, {'c', 100, 100}, {'b', 5, 5}, {'e', 5, 5}},
         "longBegan tap "},
    };
    for (const Case& c : cases) {
        // One gesture object serves all rows, so only the log is cleared between them.
        log.clear();
        for (const Step& s : c.steps) {
            switch (s.what) {
                case 'b':
                    input().dispatchTouchBegan(1, {s.x, s.y});
                    break;
                case 'm':
                    input().dispatchTouchMoved(1, {s.x, s.y});
                    break;
                case 'e':
                    input().dispatchTouchEnded(1, {s.x, s.y});
                    break;
                case 'c':
                    input().dispatchTouchCancelled(1, {s.x, s.y});
                    break;
                case 'w':
                    wait(s.x);
                    break;
            }
        }
        EXPECT_EQ(log, c.expected) << c.name;
        // A touch still held here would carry over into the next row and spoil its result, so each
        // script must leave the gesture idle.
        EXPECT_FALSE(gesture->isTouching()) << c.name;
    }
}

TEST_F(GestureTest, SecondFingerIsRefusedAndThresholdSettersIgnoreNonPositive) {
    input().dispatchTouchBegan(1, {10, 10});
    // The second finger goes down while the first is still held, and its release must not end the
    // first finger's touch.
    input().dispatchTouchBegan(2, {50, 50});
    input().dispatchTouchEnded(2, {50, 50});
    input().dispatchTouchEnded(1, {10, 10});
    EXPECT_EQ(log, "tap ") << "only the first finger is tracked";

    // Zero and negative values leave the limits at their defaults, which the checks below show to
    // be 0.1 s and 10 units.
    for (float bad : {0.0f, -1.0f}) {
        gesture->setLongTapThreshouldSeconds(bad);
        gesture->setSwipeThreshouldDistance(bad);
    }
    EXPECT_FLOAT_EQ(gesture->getLongTapThresholdSeconds(), 0.1f);
    EXPECT_FLOAT_EQ(gesture->getSwipeThresholdDistance(), 10.0f);
    gesture->setSwipeThreshouldDistance(50);
    // The clone has to carry the changed distance as well as the callbacks; a copy made from
    // defaults would report 10.
    auto copy = gesture->clone();
    EXPECT_FLOAT_EQ(copy->getSwipeThresholdDistance(), 50.0f);
    EXPECT_TRUE(copy->checkAvailable());
    EXPECT_TRUE(copy->onTap);
}

TEST(UtilsNodesTest, FingerIconLoopsAndTheTransparentLayerSwallowsInsideOnly) {
    lhtest::HeadlessCanvas canvas(8, 8);
    // Asked before the scene starts, so a skipped run leaves no scene in the Director.
    if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile("artwork/GUIIcon.plist")) {
        GTEST_SKIP() << "art not built yet";
    }
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto finger = Utils::getFingerIconNode();
    ASSERT_TRUE(finger);
    EXPECT_EQ(finger->getName(), "finger");
    EXPECT_EQ(finger->getAnchorPoint(), Vec2(0.5f, 0.5f));
    scene->addChild(finger);
    Node* hand = finger->findChildByName("finger_hand");
    ASSERT_TRUE(hand);
    // The rest position is taken before the first step, while the loop has not yet moved the hand.
    Vec2 rest = hand->getPosition();
    // 28 frames are about 0.47 s, and the 48 that follow bring the total to about 1.27 s. Only the
    // direction is compared, so the depth of the press can change without breaking the test.
    for (int i = 0; i < 28; ++i) Director::getInstance()->step(1.0f / 60.0f);
    EXPECT_LT(hand->getPositionY(), rest.y) << "pressing";
    for (int i = 0; i < 48; ++i) Director::getInstance()->step(1.0f / 60.0f);
    EXPECT_LT(hand->getPositionY(), rest.y) << "pressing again on the next pass";

    auto blocker = Utils::getTransparentLayer();
    blocker->setContentSize({100, 100});
    int behind = 0;
    auto listener = EventListenerTouchOneByOne::create();
    // Returns true whenever it is asked, so the count tells how many touches got past the blocker.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++behind > 0; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 10);
    scene->addChild(blocker);
    auto& input = *Director::getInstance()->getEventDispatcher();
    input.dispatchTouchBegan(1, {50, 50});
    input.dispatchTouchEnded(1, {50, 50});
    EXPECT_EQ(behind, 0) << "swallowed";
    // x = 150 lies outside the 100 by 100 layer, where the blocker must leave the touch to others.
    input.dispatchTouchBegan(1, {150, 50});
    input.dispatchTouchEnded(1, {150, 50});
    EXPECT_EQ(behind, 1) << "outside the layer the touch goes through";
    // No fixture cleans up here, so the test resets the shared Director itself.
    Director::resetInstance();
}

TEST(UtilsNodesTest, DefaultLabelUsesTheRoundedFontAndHalfHeightLines) {
    lhtest::HeadlessCanvas canvas(8, 8);
    auto node = Utils::createDefaultLabel("ようこそ", 24, 200, 60, 1, 1);
    auto* label = dynamic_cast<Label*>(node.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getFontName(), "FOT-AraletStd-DB.otf");
    // The height of 60 passed above comes out as a line height of 30.
    EXPECT_FLOAT_EQ(label->getLineHeight(), 30);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
}

}  // namespace
