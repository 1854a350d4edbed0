/*
 * Checks how a press on a button or picture is accepted, delayed and finished. An accepted press
 * lets a bounce play before its work runs, and until then a disabled touch or a shared busy flag
 * refuses further presses. The tests step a virtual clock at 60 frames per second to look at the
 * state before and after the work. They also check that the button and its owner stay alive while
 * the work runs, even if the work removes them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "game/common/PressButton.h"

using namespace engine;
using engine::ui::Button;
using Type = engine::ui::Widget::TouchEventType;
using PressButton::Phase;

namespace {

// A screen that reports when it is gone.
class Probe : public Node {
  public:
    using Node::init;
    // The flag belongs to the test and is written from the destructor, so it must be declared
    // before the references to the probe and outlive them.
    bool init(bool* gone) {
        destroyed = gone;
        return Node::init();
    }
    ~Probe() override { *destroyed = true; }

  private:
    bool* destroyed = nullptr;
};

class PressButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setClock(std::make_unique<VirtualClock>());
        Director::getInstance()->runWithScene(scene);
        button->setContentSize({40, 20});
        button->setPosition(30, 40);
        scene->addChild(button);
    }
    void TearDown() override {
        Director::resetInstance();
        setClock(std::make_unique<SystemClock>());
    }
    void run(float seconds) {
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) Director::getInstance()->step(1.0f / 60);
    }
    // Both events arrive with no frame between them, so no bounce can finish inside a tap. The
    // point is fixed and has to stay within the button's area if SetUp changes its place or size.
    void tap() {
        auto& input = *Director::getInstance()->getEventDispatcher();
        input.dispatchTouchBegan(1, {40, 50});
        input.dispatchTouchEnded(1, {40, 50});
    }

    RefPtr<Scene> scene = Scene::create();
    RefPtr<Button> button = Button::create();
    int runs = 0;
    std::function<void(Button&)> count = [this](Button&) { ++runs; };
};

TEST_F(PressButtonTest, StartsOnlyOnThePhaseTheButtonReactsTo) {
    struct Case {
        Phase phase;
        Type type;
        bool starts;
    };
    const std::vector<Case> cases = {
        {Phase::Ended, Type::ENDED, true},  {Phase::Ended, Type::BEGAN, false},
        {Phase::Ended, Type::MOVED, false}, {Phase::Ended, Type::CANCELED, false},
        {Phase::Began, Type::BEGAN, true},  {Phase::Began, Type::ENDED, false},
        {Phase::Any, Type::MOVED, true},    {Phase::Any, Type::CANCELED, true},
    };
    for (const Case& c : cases) {
        // An accepted press switches the button's touch off, so each case gets a fresh button and
        // cannot be refused because of the one before.
        auto fresh = Button::create();
        scene->addChild(fresh);
        EXPECT_EQ(PressButton::press(fresh.get(), c.type, count, {.phase = c.phase}), c.starts)
            << int(c.phase) << " on " << int(c.type);
        EXPECT_EQ(fresh->isTouchEnabled(), !c.starts);
    }
    EXPECT_FALSE(PressButton::press(scene.get(), Type::ENDED, count)) << "not a button";
}

// A tap brings both a began and an ended event, and this button accepts either. The first starts
// the work, and the second must not start it again, so two taps give 2 runs and not 4.
TEST_F(PressButtonTest, AButtonForAnyPhaseActsOncePerTap) {
    button->addTouchEventListener(
        [this](Ref* sender, Type type) { PressButton::press(sender, type, count, {.phase = Phase::Any}); });
    tap();
    // The half second lets the work finish and the touch come back, without which the next tap
    // would be refused.
    run(0.5f);
    tap();
    run(0.5f);
    EXPECT_EQ(runs, 2);
}

TEST_F(PressButtonTest, TheWorkRunsAfterTheBounceAndTheTouchComesBackAsAsked) {
    struct Case {
        const char* what;
        PressButton::Options options;
        bool secondPressStarts;
        bool touchAfter;
    };
    const std::vector<Case> cases = {
        {"default", {}, false, true},
        {"closing button", {.reenable = false}, false, false},
        {"button that keeps its touch", {.takeTouch = false}, true, true},
    };
    for (const Case& c : cases) {
        runs = 0;
        // The closing-button case leaves the touch off, so it is switched on again for each case.
        button->setTouchEnabled(true);
        ASSERT_TRUE(PressButton::press(button.get(), Type::ENDED, count, c.options)) << c.what;
        // The second press comes while the first is still waiting for its bounce. It is refused
        // where the first took the touch; where the button keeps its touch, both are accepted and
        // the work runs twice.
        EXPECT_EQ(PressButton::press(button.get(), Type::ENDED, count, c.options), c.secondPressStarts)
            << c.what;
        // The work is still pending after 6 frames and done after 12.
        run(0.1f);
        EXPECT_EQ(runs, 0) << c.what;
        run(0.1f);
        EXPECT_EQ(runs, c.secondPressStarts ? 2 : 1) << c.what;
        EXPECT_EQ(button->isTouchEnabled(), c.touchAfter) << c.what;
    }
}

TEST_F(PressButtonTest, TheButtonAndItsOwnerOutliveAWorkThatRemovesThem) {
    bool ownerGone = false;
    RefPtr<Probe> owner = engine::create<Probe>(&ownerGone);
    scene->addChild(owner);
    auto pushed = Button::create();
    owner->addChild(pushed);
    Probe* screen = owner.get();
    // From here the scene's reference and whatever the press holds keep the screen alive; the raw
    // pointer kept above does not.
    owner = nullptr;
    bool ranWithBoth = false;
    PressButton::press(pushed.get(), Type::ENDED,
                       [&](Button& b) {
                           // Removing the screen gives up the scene's reference in the middle of
                           // the work. The next line reads the button's parent, which is only
                           // valid if the press still holds both objects.
                           screen->removeFromParent();
                           ranWithBoth = !ownerGone && b.getParent() == screen;
                       },
                       {.owner = screen});
    pushed = nullptr;
    run(0.2f);
    EXPECT_TRUE(ranWithBoth);
    // The press must also let go afterwards, or the screen would never be destroyed.
    EXPECT_TRUE(ownerGone);
}

TEST_F(PressButtonTest, APictureSharesItsBusyMarkWithItsNeighbours) {
    auto picture = Node::create();
    auto neighbour = Node::create();
    scene->addChild(picture);
    scene->addChild(neighbour);
    bool busy = false;
    int pictureRuns = 0;
    EXPECT_TRUE(PressButton::press(*picture, busy, scene.get(), [&] { ++pictureRuns; }));
    EXPECT_TRUE(busy);
    // A different node is refused because the flag is shared, not because of its own state. Its
    // work must be dropped and not queued, which the zero count after the run confirms.
    EXPECT_FALSE(PressButton::press(*neighbour, busy, scene.get(), [&] { ++runs; }));
    run(0.2f);
    EXPECT_EQ(pictureRuns, 1);
    EXPECT_EQ(runs, 0);
    // The flag is cleared once the work is done, so the neighbour can now be pressed.
    EXPECT_FALSE(busy);
    EXPECT_TRUE(PressButton::press(*neighbour, busy, scene.get(), [&] { ++runs; }));
    run(0.2f);
    EXPECT_EQ(runs, 1);
}

}  // namespace
