/*
 * Drives the tower's header bar, and the closing of one sub-screen, frame by frame. Tests change
 * the balances through dm() or publish news on its change channel, then step frames while the
 * bar's shown values catch up with the stored ones. The roll helpers record one value per frame,
 * so a test can check the pace of a roll as well as its end. Button presses land in a list through
 * the handler that startBar installs. startBar must run before anything that uses bar_, and a
 * balance set before it is shown at once instead of rolled.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/common/BaseScene.h"
#include "game/common/Utils.h"
#include "game/tower/InfoBarLayer.h"
#include "tests/game/tower/TowerTestBase.h"

using namespace engine;

namespace {

std::string coins(long double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0Lf", v);
    return buffer;
}

class HeaderTest : public lh_test::TowerTestBase {
  protected:
    // The returned pointer does not own the bar: the running scene holds it as a child.
    InfoBarLayer* startBar() {
        auto scene = Scene::create();
        auto bar = InfoBarLayer::createInfoBarLayer();
        EXPECT_TRUE(bar);
        bar->setPosition(0, 1136 - 81);
        bar_ = bar.get();
        bar_->setButtonHandler([this](HeaderButton button) { pressed.push_back(button); });
        scene->addChild(bar);
        director().runWithScene(scene);
        frames(1);
        return bar_;
    }
    // Frames until the coin display stops moving; returns the value shown after each frame.
    std::vector<long double> rollCoins() {
        // Runs at least one frame even when nothing is left to roll. The bound of 2000 frames
        // turns a roll that never settles into a failed check in the caller instead of a hang.
        std::vector<long double> shown;
        particles.clear();
        for (int i = 0; i < 2000; ++i) {
            frames(1);
            shown.push_back(bar_->getShownMoney());
            particles.push_back(bar_->getMoneyEmitter()->getParticleCount());
            EXPECT_EQ(bar_->getMoneyLabel()->getString(), coins(bar_->getShownMoney()));
            // Exact equality can end the loop because the final snap lands on the stored balance
            // itself.
            if (shown.back() == dm().getMoneyInHand()) break;
        }
        return shown;
    }
    // Unlike rollCoins, this compares before stepping, so it returns an empty list when the
    // display already matches.
    std::vector<int> rollTickets() {
        std::vector<int> shown;
        for (int i = 0; i < 500 && bar_->getShownTickets() != dm().getNowTicket(); ++i) {
            frames(1);
            shown.push_back(bar_->getShownTickets());
            EXPECT_EQ(bar_->getTicketLabel()->getString(), Utils::formatNumber(bar_->getShownTickets()));
        }
        return shown;
    }
    // The bar takes the item in before publish returns, so callers may look at the queue without
    // stepping a frame.
    void sendNews(const std::string& text) {
        dm().changes().publish(change::News{text});
    }

    InfoBarLayer* bar_ = nullptr;
    std::vector<HeaderButton> pressed;
    std::vector<int> particles;  // the coin emitter's count after each frame of rollCoins
};

TEST_F(HeaderTest, CoinsRollByATwentiethOfTheGapAtLeastOneCoinAndSnapWithinOne) {
    startBar();
    ASSERT_EQ(bar_->getShownMoney(), 0);

    for (long double direction : {1.0L, -1.0L}) {
        SCOPED_TRACE(direction > 0 ? "rising" : "falling");
        seconds(2.0f);  // the last roll's coins fall away
        // The rising pass starts at 0 and the falling pass at the 10000 the first one left, so
        // both have a gap of 10000.
        const long double start = bar_->getShownMoney();
        if (direction > 0) {
            dm().setMoneyInHandPlusMoney(10000);
        } else {
            ASSERT_TRUE(dm().setMoneyInHandReduceMoney(10000));
        }
        // Read after the balance changed but before a frame ran, so this is the baseline for the
        // first frame's coin.
        const int particlesBefore = bar_->getMoneyEmitter()->getParticleCount();

        std::vector<long double> shown = rollCoins();
        // Guards the indexing below: ten particle counts, shown[1] and the last two values.
        ASSERT_GE(shown.size(), 12u);
        // 10000 / 20 = 500, so the first frame shows 500 when rising and 9500 when falling.
        EXPECT_EQ(shown[0], start + direction * 500);
        // Coins live longer than ten frames, so the first frames show one more each.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(particles[size_t(i)], particlesBefore + i + 1) << "frame " << i;

        // The gap is now 9500, and 9500 / 20 = 475, giving 975 when rising and 9025 when falling.
        EXPECT_EQ(shown[1], start + direction * (500 + 475)) << "a twentieth of what is left";
        long double previous = start;
        // The last frame is left out because the snap may close less than one coin.
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            // Small steps count as a coin once they round to one (a gap of 10 to 20 moves by half a coin
            // or more); below that the display moves by a whole coin.
            const long double step = (shown[i] - previous) * direction;
            // llround takes halves away from zero, so a step of exactly 0.5 still passes; a gap of
            // 12 moves by 0.6 and counts as 1.
            EXPECT_GE(std::llround(step), 1) << "frame " << i;
            previous = shown[i];
        }
        EXPECT_LE(std::fabs(shown[shown.size() - 2] - shown.back()), 1.0L)
            << "the snap closes at most one coin";
        EXPECT_EQ(shown.back(), start + direction * 10000);
    }
}

TEST_F(HeaderTest, CoinsOneAwaySnapWithoutRolling) {
    // Set before the bar exists, so the display opens at 10000 and the only gap is the single coin
    // added later.
    dm().setMoneyInHandPlusMoney(10000);
    startBar();
    ASSERT_EQ(bar_->getShownMoney(), 10000);
    dm().setMoneyInHandPlusMoney(1);
    const int particles = bar_->getMoneyEmitter()->getParticleCount();
    frames(1);
    EXPECT_EQ(bar_->getShownMoney(), 10001);
    EXPECT_EQ(bar_->getMoneyLabel()->getString(), "10001");
    EXPECT_EQ(bar_->getMoneyEmitter()->getParticleCount(), particles);
}

TEST_F(HeaderTest, TicketsRollByATenthOfTheGapTruncatedAndAtLeastOne) {
    dm().setTicketPlusTicket(5);
    startBar();
    ASSERT_EQ(bar_->getShownTickets(), 5);

    dm().setTicketPlusTicket(3);
    const int particles = bar_->getTicketEmitter()->getParticleCount();
    // A tenth of 3 is below one, so the minimum step applies and the three tickets take three
    // frames.
    EXPECT_EQ(rollTickets(), (std::vector<int>{6, 7, 8}));
    EXPECT_GE(bar_->getTicketEmitter()->getParticleCount(), particles + 10) << "ten coins a frame";

    dm().setTicketPlusTicket(92);
    rollTickets();
    ASSERT_EQ(bar_->getShownTickets(), 100);
    // 5 + 3 + 92 = 100, so this empties the balance and the display rolls down to 0.
    ASSERT_TRUE(dm().setTicketReduceTicket(100));
    std::vector<int> down = rollTickets();
    ASSERT_GE(down.size(), 4u);
    // Truncation acts on the new value, not on the step: 81 less a tenth is 72.9, shown as 72,
    // whereas cutting the step to 8 would give 73.
    EXPECT_EQ(std::vector<int>(down.begin(), down.begin() + 3), (std::vector<int>{90, 81, 72}));
    for (size_t i = 1; i < down.size(); ++i) {
        if (down[i - 1] < 10) {
            EXPECT_EQ(down[i], down[i - 1] - 1) << "one a frame below a gap of ten";
        }
    }
    EXPECT_EQ(down.back(), 0);
}

TEST_F(HeaderTest, NewsIsShownOnceInArrivalOrderAndAgainAfterItScrolledAway) {
    startBar();
    Node* strip = bar_->getNewsBar();
    ASSERT_TRUE(strip && bar_->getNewsText());
    EXPECT_FLOAT_EQ(strip->getPositionY(), -110);

    sendNews("1F 居酒屋の発注完了したよっ♡");
    seconds(0.6f);
    EXPECT_TRUE(bar_->isNewsShowing());
    EXPECT_FLOAT_EQ(strip->getPositionY(), -160);
    EXPECT_EQ(bar_->getNewsText()->getString(), "1F 居酒屋の発注完了したよっ♡");

    sendNews("1F 居酒屋の発注完了したよっ♡");  // the one on screen
    sendNews("2F バーの発注完了したよっ♡");
    sendNews("2F バーの発注完了したよっ♡");  // the one waiting
    // The item on screen stays in the queue until it has scrolled away: one showing and one
    // waiting make two, and both repeats were dropped.
    EXPECT_EQ(bar_->getNewsQueue().size(), 2u);

    seconds(4.0f);  // 4.6 s since the first arrived
    EXPECT_EQ(bar_->getNewsText()->getString(), "2F バーの発注完了したよっ♡");
    EXPECT_EQ(bar_->getNewsQueue().size(), 1u);
    EXPECT_FLOAT_EQ(strip->getPositionY(), -160) << "the strip stays out between items";

    seconds(5.0f);
    EXPECT_FALSE(bar_->isNewsShowing());
    EXPECT_TRUE(bar_->getNewsQueue().empty());
    EXPECT_FLOAT_EQ(strip->getPositionY(), -110);

    // A repeat is refused only while its twin is queued; with the queue empty the same text is
    // accepted and shows immediately.
    sendNews("1F 居酒屋の発注完了したよっ♡");
    EXPECT_TRUE(bar_->isNewsShowing());
    EXPECT_EQ(bar_->getNewsQueue().size(), 1u);
}

TEST_F(HeaderTest, AButtonIgnoresASecondPressUntilItsPushAnimationEnds) {
    startBar();
    auto* ticket = bar_->findChildByName<ui::Button>("btn_ticket");
    ASSERT_TRUE(ticket);
    const Vec2 at = ticket->convertToWorldSpace(
        {ticket->getContentSize().width / 2, ticket->getContentSize().height / 2});
    tapAt(at);
    tapAt(at);
    // Long enough for the push animation to end, so the next tap counts again.
    seconds(0.3f);
    EXPECT_EQ(pressed, std::vector<HeaderButton>{HeaderButton::TicketStore});
    tapAt(at);
    seconds(0.3f);
    // Parentheses pick the count constructor: two copies of TicketStore, one for each accepted
    // press.
    EXPECT_EQ(pressed, std::vector<HeaderButton>(2, HeaderButton::TicketStore));
}

// The coin, ticket and settings buttons act on touch-down; the news strip's button on whatever part of
// the touch comes first, so a finger that slides off it still scrolls the tower down.
TEST_F(HeaderTest, EachButtonAsksForItsScreenOncePerTouch) {
    startBar();
    sendNews("1F 居酒屋の発注完了したよっ♡");
    seconds(0.6f);
    auto& input = *director().getEventDispatcher();
    ASSERT_TRUE(bar_->getNewsBar());
    const std::vector<Node*> buttons = {
        bar_->findChildByName("btn_money"), bar_->findChildByName("btn_ticket"),
        bar_->findChildByName("btn_setting"), bar_->getNewsBar()->getChildByName("Button_1")};
    int finger = 0;
    for (Node* button : buttons) {
        ASSERT_TRUE(button) << finger;
        // Worked out after the strip has slid out, so its button is touched where it now stands.
        const Vec2 at = button->convertToWorldSpace(
            {button->getContentSize().width / 2, button->getContentSize().height / 2});
        ++finger;
        input.dispatchTouchBegan(finger, at);
        // The finger leaves the button and is lifted 300 below it, so a press that needed a
        // release inside would not be reported.
        input.dispatchTouchMoved(finger, at + Vec2{0, -300});
        input.dispatchTouchEnded(finger, at + Vec2{0, -300});
        seconds(0.3f);
    }
    EXPECT_EQ(pressed, (std::vector<HeaderButton>{HeaderButton::CoinStore, HeaderButton::TicketStore,
                                                  HeaderButton::Settings, HeaderButton::PageDown}));
}

TEST_F(HeaderTest, ClosingASubScreenTellsItsOpenerOnceAfterThePause) {
    for (const bool reload : {true, false}) {
        SCOPED_TRACE(reload);
        std::vector<bool> told;
        auto scene = Scene::create();
        auto screen = BaseScene::createBaseScene();
        ASSERT_TRUE(screen);
        BaseScene* raw = screen.get();
        raw->setClosedHandler([&told, raw](bool towerChanged) {
            told.push_back(towerChanged);
            EXPECT_NE(raw->getParent(), nullptr) << "the opener hears before the screen leaves";
        });
        scene->addChild(screen);
        director().runWithScene(scene);
        // Both calls come before the pause has run out, so the second must not add another
        // notification.
        raw->close(reload);
        raw->close(reload);
        seconds(0.1f);
        // The pause is bracketed: nothing is told by 0.1 s, and the handler has run by 0.25 s.
        EXPECT_TRUE(told.empty());
        seconds(0.15f);
        EXPECT_EQ(told, std::vector<bool>{reload}) << "once, although close was asked twice";
        EXPECT_TRUE(scene->getChildren().empty());
        engine::Director::resetInstance();
    }
}

}  // namespace
