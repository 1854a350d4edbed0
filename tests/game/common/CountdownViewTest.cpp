/*
 * Checks that the countdown's arithmetic, text, bar and price agree, and that text can be set by
 * node name in a layout. The countdown tests run on a virtual clock installed for each test and
 * replaced by the system clock afterwards. The remaining time is computed separately from showing
 * it, so the display cases pass seconds in directly and do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "game/common/CountdownView.h"
#include "game/common/GameText.h"

using namespace engine;

namespace {

class CountdownViewTest : public ::testing::Test {
  protected:
    // The start time carries a fraction of 0.7 s on purpose, so that a result which kept the
    // clock's fraction would miss the whole numbers expected below.
    void SetUp() override { setClock(std::make_unique<VirtualClock>(1'000'000.7)); }
    void TearDown() override { setClock(std::make_unique<SystemClock>()); }
};

TEST_F(CountdownViewTest, RemainingTimeEndsOnTheWholeSecond) {
    // Start plus length is 1,000,500.9, which is 500.2 s after the clock's 1,000,000.7, yet
    // exactly 500 is expected.
    EXPECT_DOUBLE_EQ(CountdownView::remainingSeconds(1'000'000 - 100, 600.9), 500);
    // An end in the past gives a negative result instead of 0. The plain difference here is
    // -100.7, and rounding that down would give -101, not -100.
    EXPECT_DOUBLE_EQ(CountdownView::remainingSeconds(1'000'000 - 700, 600), -100);
}

TEST_F(CountdownViewTest, ShowsTimeBarAndPrice) {
    struct Case {
        double remaining, total;
        int cost;
        const char* time;
        float percent;
    };
    // The percentage is remaining / total * 100, so 500 of 600 gives 83.33. The time text drops
    // fractions: 3725.8 s is 1 h, 2 min and 5 s. Past the end the text stops at zero while the bar
    // goes negative, -6 of 600 being -1.
    const std::vector<Case> cases = {
        {500, 600, 9, "00:08:20", 83.333336f},
        {3725.8, 7451.6, 120, "01:02:05", 50},
        // A wait of no length is over: nothing left on the bar.
        {0, 0, 1, "00:00:00", 0},
        // Past its end until the sales clock moves the state on.
        {-6, 600, 1, "00:00:00", -1},
    };
    for (const Case& c : cases) {
        auto time = ui::Text::create();
        auto bar = ui::LoadingBar::create();
        auto price = Label::createWithSystemFont("", "HiraKakuProN-W3", 20);
        CountdownView(time.get(), bar.get(), price.get()).show(c.remaining, c.total, c.cost);
        EXPECT_EQ(time->getString(), c.time) << c.remaining;
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent) << c.remaining;
        EXPECT_EQ(price->getString(), std::to_string(c.cost)) << c.remaining;
    }
    // A layout without some of the parts still shows the rest.
    auto bar = ui::LoadingBar::create();
    CountdownView(nullptr, bar.get(), nullptr).show(30, 60, 1);
    EXPECT_FLOAT_EQ(bar->getPercent(), 50);
    // With no parts at all the call must simply return; there is nothing to check but that it
    // does.
    CountdownView().show(30, 60, 1);
}

TEST(GameTextTest, FillsWhicheverTextKindTheLayoutHolds) {
    auto root = Node::create();
    auto group = Node::create();
    root->addChild(group);
    auto text = ui::Text::create();
    text->setName("Text_time");
    group->addChild(text);
    auto label = Label::createWithSystemFont("", "HiraKakuProN-W3", 20);
    label->setName("Text_ticket");
    group->addChild(label);
    auto plain = Node::create();
    plain->setName("Text_plain");
    group->addChild(plain);

    // The named nodes sit two levels below the root, so the search has to go deeper than direct
    // children. A node that holds no text, an unknown name and a null root are each passed over.
    GameText::setText(root.get(), "Text_time", "00:01:00");
    GameText::setText(root.get(), "Text_ticket", "3");
    GameText::setText(root.get(), "Text_plain", "ignored");
    GameText::setText(root.get(), "Text_missing", "ignored");
    GameText::setText(nullptr, "Text_time", "ignored");
    GameText::setText(nullptr, "ignored");
    EXPECT_EQ(text->getString(), "00:01:00");
    EXPECT_EQ(label->getString(), "3");
}

}  // namespace
