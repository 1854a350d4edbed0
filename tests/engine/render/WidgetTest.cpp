/*
 * Exercises buttons, bars, gauges, sliders and text through simulated touches and drawn pixels.
 * SetUp writes the images first, because the widgets load them by name, and makes the scene the
 * running one so that touches sent to the Director's dispatcher reach what is added to it. Touch
 * tests compare the recorded phases with the expected ones; drawing tests probe the canvas after
 * each change. TearDown resets the Director, so nothing it holds carries over to the next test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;
using engine::ui::Button;
using engine::ui::Widget;
using lhtest::rgba;

namespace {

constexpr unsigned kRed = rgba(255, 0, 0);
using Type = Widget::TouchEventType;

class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas.writePng("btn.png", 40, 20, kRed);
        canvas.writePng("btn_on.png", 40, 20, rgba(0, 255, 0));
        canvas.writePng("btn_off.png", 40, 20, rgba(80, 80, 80));
        canvas.writePng("bar.png", 50, 10, kRed);
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::resetInstance(); }
    EventDispatcher& input() { return *Director::getInstance()->getEventDispatcher(); }
    void tap(const Vec2& at, const Vec2& releaseAt) {
        input().dispatchTouchBegan(1, at);
        // The move is sent even when the finger stays put, so a full press gives three events:
        // BEGAN, MOVED and ENDED or CANCELED.
        input().dispatchTouchMoved(1, releaseAt);
        input().dispatchTouchEnded(1, releaseAt);
    }

    lhtest::HeadlessCanvas canvas{100, 100};
    RefPtr<Scene> scene = Scene::create();
};

RefPtr<Button> makeButton(std::vector<Type>& events) {
    auto button = Button::create("btn.png", "btn_on.png", "btn_off.png");
    button->setPosition(50, 50);  // covers 30..70 x 40..60
    // The listener keeps a reference to the caller's vector, so send touches only while that
    // vector is alive.
    button->addTouchEventListener([&events](Ref*, Type type) { events.push_back(type); });
    return button;
}

TEST_F(WidgetTest, ButtonReportsTouchPhasesOnlyInsideItsVisibleBounds) {
    std::vector<Type> events;
    auto button = makeButton(events);
    scene->addChild(button);

    struct Case {
        // The button claims a touch when it begins: one that starts at x 29, just outside, gives
        // no events even though it ends in the middle. One that starts inside is followed to the
        // end, wherever that is.
        const char* what;
        Vec2 down, up;
        std::vector<Type> expected;
    } cases[] = {
        {"tap inside", {50, 50}, {52, 50}, {Type::BEGAN, Type::MOVED, Type::ENDED}},
        {"edge counts", {30, 40}, {30, 40}, {Type::BEGAN, Type::MOVED, Type::ENDED}},
        {"released outside", {50, 50}, {90, 90}, {Type::BEGAN, Type::MOVED, Type::CANCELED}},
        {"began outside", {29, 50}, {50, 50}, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        tap(c.down, c.up);
        EXPECT_EQ(events, c.expected) << c.what;
    }

    // Hit testing follows the transform: scaled to half size, (35, 50) is now outside.
    button->setScale(0.5f);
    events.clear();
    tap({35, 50}, {35, 50});
    EXPECT_TRUE(events.empty());
    // At half size the button covers 40..60 x 45..55 around the same centre.
    tap({45, 50}, {45, 50});
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(WidgetTest, TouchEnabledEnabledBrightAndVisibilityGateTheButton) {
    std::vector<Type> events;
    auto button = makeButton(events);
    auto holder = Node::create();
    holder->addChild(button);
    scene->addChild(holder);

    // Each switch is turned back on after its check, so that every block tests one switch alone.
    button->setTouchEnabled(false);
    tap({50, 50}, {50, 50});
    EXPECT_TRUE(events.empty()) << "touch disabled";
    button->setTouchEnabled(true);

    button->setBright(false);
    EXPECT_EQ(button->getDisplayedState(), Button::State::DISABLED) << "unbright shows the disabled image";
    tap({50, 50}, {50, 50});
    EXPECT_EQ(events.size(), 3u) << "but still takes touches";
    button->setBright(true);

    events.clear();
    button->setEnabled(false);
    tap({50, 50}, {50, 50});
    EXPECT_TRUE(events.empty()) << "disabled";
    button->setEnabled(true);

    holder->setVisible(false);
    tap({50, 50}, {50, 50});
    EXPECT_TRUE(events.empty()) << "hidden ancestor";
    holder->setVisible(true);

    // Pressed look while the finger is down, normal again after.
    input().dispatchTouchBegan(2, {50, 50});
    EXPECT_EQ(button->getDisplayedState(), Button::State::PRESSED);
    canvas.draw(*scene);
    EXPECT_EQ(canvas.pixel(50, 50), rgba(0, 255, 0));
    input().dispatchTouchEnded(2, {50, 50});
    EXPECT_EQ(button->getDisplayedState(), Button::State::NORMAL);
}

TEST_F(WidgetTest, ButtonOutsideAClippingParentIsNotHit) {
    std::vector<Type> events;
    auto clip = ClippingRectangleNode::create({0, 0, 100, 45});
    auto button = makeButton(events);
    clip->addChild(button);
    scene->addChild(clip);
    // Inside the button's own 40..60 but above the clip. Only the strip from 40 to 45 can be hit,
    // which the tap at 42 confirms.
    tap({50, 55}, {50, 55});
    EXPECT_TRUE(events.empty()) << "the visible part ends at y 45";
    tap({50, 42}, {50, 42});
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(WidgetTest, HandlerThatRemovesTheButtonIsSafe) {
    auto button = Button::create("btn.png");
    button->setPosition(50, 50);
    int ended = 0;
    button->addTouchEventListener([&](Ref* sender, Type type) {
        if (type != Type::ENDED) return;
        ++ended;
        static_cast<Node*>(sender)->removeFromParent();
    });
    scene->addChild(button);
    // The handler's removeFromParent then drops that last reference while the button is still
    // reporting its touch, so the dispatch has to keep the button alive until the handler returns.
    // The second tap must find no button, which leaves the count at 1.
    button = nullptr;  // the scene holds the only reference now
    tap({50, 50}, {50, 50});
    tap({50, 50}, {50, 50});
    EXPECT_EQ(ended, 1);
}

TEST_F(WidgetTest, LoadingBarShowsItsPercentFromEitherSide) {
    auto bar = ui::LoadingBar::create("bar.png");
    bar->setAnchorPoint({0, 0});
    bar->setPosition(10, 10);  // 10..60
    scene->addChild(bar);
    struct Case {
        // The bar is 50 wide, so 40 percent lights 20 columns: 10..30 from the left, 40..60 from
        // the right. Values outside 0..100 act as the nearest end, and an empty range such as 0, 0
        // expects no lit column.
        float percent;
        ui::LoadingBar::Direction direction;
        int litFrom, litTo;  // lit x range, [from, to)
    } cases[] = {
        {40, ui::LoadingBar::Direction::LEFT, 10, 30},
        {40, ui::LoadingBar::Direction::RIGHT, 40, 60},
        {100, ui::LoadingBar::Direction::LEFT, 10, 60},
        {-5, ui::LoadingBar::Direction::LEFT, 0, 0},  // a countdown just past zero: empty
        {250, ui::LoadingBar::Direction::LEFT, 10, 60},
    };
    for (const Case& c : cases) {
        bar->setPercent(c.percent);
        bar->setDirection(c.direction);
        canvas.draw(*scene);
        // Starts and stops five columns beyond the bar, to catch anything drawn past its ends.
        for (int x = 5; x < 65; ++x) {
            bool lit = x >= c.litFrom && x < c.litTo;
            ASSERT_EQ(canvas.pixel(x, 15) == kRed, lit) << "percent " << c.percent << " x " << x;
        }
    }
}

TEST_F(WidgetTest, RadialProgressSweepsClockwiseFromTwelve) {
    canvas.writePng("disc.png", 40, 40, kRed);
    auto sprite = Sprite::create("disc.png");
    auto gauge = ProgressTimer::create(sprite.get());
    gauge->setPosition(50, 50);  // covers 30..70
    scene->addChild(gauge);

    auto quadrants = [&] {
        canvas.draw(*scene);
        // top-right, bottom-right, bottom-left, top-left
        return std::vector<bool>{canvas.pixel(60, 60) == kRed, canvas.pixel(60, 40) == kRed,
                                 canvas.pixel(40, 40) == kRed, canvas.pixel(40, 60) == kRed};
    };
    gauge->setPercentage(25);
    EXPECT_EQ(quadrants(), (std::vector<bool>{true, false, false, false}));
    // 60 percent is 216 degrees, past the bottom-right quarter and 36 degrees into the bottom-left
    // one. The probe there lies on the diagonal, at 225 degrees, so it is still unlit.
    gauge->setPercentage(60);
    EXPECT_EQ(quadrants(), (std::vector<bool>{true, true, false, false}));
    gauge->setPercentage(100);
    EXPECT_EQ(quadrants(), (std::vector<bool>{true, true, true, true}));
    gauge->setPercentage(0);
    EXPECT_EQ(quadrants(), (std::vector<bool>{false, false, false, false}));
    gauge->setReverseDirection(true);
    // Reversed, the same quarter turn runs anticlockwise from the top and fills the top-left.
    gauge->setPercentage(25);
    EXPECT_EQ(quadrants(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(WidgetTest, SliderFollowsTheFingerAndClampsSetPercent) {
    auto slider = ui::Slider::create();
    ASSERT_TRUE(slider->loadBarTexture("bar.png"));
    slider->setPosition(50, 50);  // 25..75
    int reported = -1;
    slider->addEventListener([&](ui::Slider*, int percent) { reported = percent; });
    scene->addChild(slider);
    input().dispatchTouchBegan(1, {35, 50});
    // (35 - 25) / 50 = 20 percent. The start value of -1 shows that the listener really ran.
    EXPECT_EQ(reported, 20);
    input().dispatchTouchMoved(1, {200, 50});
    // The finger has left the slider but still steers it, and the value stops at the end of the
    // bar.
    EXPECT_EQ(reported, 100);
    input().dispatchTouchEnded(1, {200, 50});
    slider->setPercent(-3);
    EXPECT_EQ(slider->getPercent(), 0);
    slider->setPercent(18);
    EXPECT_EQ(slider->getPercent(), 18);
}

TEST_F(WidgetTest, TextTakesItsLabelsSize) {
    auto text = ui::Text::create("テキスト", "HiraKakuProN-W3", 20);
    Size before = text->getContentSize();
    // Four wide characters at size 20 should come near 80, and twice the text near twice the
    // width. The looser limits leave room for differences between fonts.
    EXPECT_GT(before.width, 60);
    text->setString("テキストテキスト");
    EXPECT_GT(text->getContentSize().width, before.width * 1.8f);
    EXPECT_FALSE(text->isTouchEnabled()) << "text does not swallow touches unless asked";
}

}  // namespace
