/*
 * Checks the login bonus card from opening to closing: which stamps show, when today's stamp lands
 * and when the tickets are paid. The fixture puts a real card into the scene, and the tests move
 * time on with the driver and compare the card's labels with the stored tickets and day counter.
 * The stamp landing and the OK button both lead to the same payment, so much of the checking is
 * that it happens once. Payment can also fail to be saved, and then the bonus has to stay owed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "game/common/AudioManager.h"
#include "game/services/GameEvents.h"
#include "game/store/LoginBonusLayer.h"
#include "game/state/VerbResult.h"
#include "tests/game/common/HeardPrompts.h"
#include "tests/game/shops/LoopFixture.h"
#include "tests/game/state/StateTestBase.h"

namespace lh_test {
namespace {

// A using declaration in a struct is public, so the tests can name the lock as
// StateFixtures::StoreLocked without being state tests themselves.
struct StateFixtures : StateTestBase {
    using StateTestBase::StoreLocked;
};

// The test configuration pays 5, 1, 1, 2, 3 tickets below ten floors; this one pays 10…50 from ten
// floors on, so that the card shows which reward row it read. The player holds 5 tickets.
class LoginBonusLayerTest : public LoopFixture {
  protected:
    // The base fixture comes first because dm() is used right after it. The audio objects are
    // shared by the whole process, so they are reset before and after each test; stampSounds
    // counts tracks and must not meet those of another test.
    void SetUp() override {
        LoopFixture::SetUp();
        dm().setTicketPlusTicket(5);
        AudioManager::resetInstance();
        engine::AudioEngine::getInstance().reset();
    }
    void TearDown() override {
        LoopFixture::TearDown();
        AudioManager::resetInstance();
        engine::AudioEngine::getInstance().reset();
    }
    // The keys are the day numbers as text, starting at "1", so day 3 of row 1 becomes 30. Row 0
    // keeps its amounts.
    void adjustConfig(rapidjson::Document& config) override {
        auto& rows = config["giveTickets"];
        for (int i = 0; i < 5; ++i) rows[1]["loginBonus"][std::to_string(i + 1).c_str()] = 10 * (i + 1);
    }

    int closed = 0;  // how often a card told its opener it closed
    // The scene takes over the card, and a card that closes leaves the scene. The extra reference
    // in keepAlive keeps the returned pointer usable after that, so a test can still ask for its
    // parent. The closed handler is set before show so that no close is missed.
    LoginBonusLayer* openCard() {
        auto layer = LoginBonusLayer::create();
        LoginBonusLayer* raw = layer.get();
        if (!raw) return nullptr;
        keepAlive.emplace_back(raw);
        raw->setClosedHandler([this] { ++closed; });
        scene->addChild(std::move(layer), 5);
        raw->show();
        return raw;
    }
    static std::string text(LoginBonusLayer* card, const std::string& name) {
        engine::Node* node = card->getChildByName("baseLayer")->getChildByName(name);
        return node ? node_query::textOf(*node) : "<none>";
    }
    // The stamp sits inside the day's receipt field; days count from 1. The result is null when
    // the card has no field for that day.
    static engine::Node* stamp(LoginBonusLayer* card, int day) {
        engine::Node* field =
            card->getChildByName("baseLayer")->getChildByName("receipt_" + std::to_string(day));
        return field ? field->getChildByName("stamp") : nullptr;
    }
    // Days whose stamp shows, in order.
    static std::string stamped(LoginBonusLayer* card) {
        std::string days;
        for (int day = 1; day <= LoginBonusLayer::kDays; ++day)
            if (stamp(card, day)->isVisible()) days += std::to_string(day);
        return days;
    }
    // Counts the backend's tracks by file name. The cast is to a reference, so it throws if the
    // audio engine does not run on the virtual backend.
    int stampSounds() const {
        auto& backend =
            dynamic_cast<engine::VirtualAudioBackend&>(engine::AudioEngine::getInstance().backend());
        const auto& tracks = backend.tracks();
        return int(std::count_if(tracks.begin(), tracks.end(), [](const auto& t) {
            return t.path.find("stamp.mp3") != std::string::npos;
        }));
    }
    // Raises the day counter without paying: after four calls the player still holds the 5 tickets
    // from SetUp.
    void grantedBefore(int times) {
        for (int i = 0; i < times; ++i) dm().setLoginBonusCountPlusOne();
    }
};

TEST_F(LoginBonusLayerTest, TheFirstBonusStampsDayOneASecondAfterOpeningAndPaysTheFirstAmount) {
    LoginBonusLayer* card = openCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(text(card, "Text_detail"), "・連続ログイン1日目 チケットを5枚獲得");
    const char* amounts[] = {"5枚", "1枚", "1枚", "2枚", "3枚"};
    for (int day = 1; day <= 5; ++day)
        EXPECT_EQ(text(card, "Text_ticket_" + std::to_string(day)), amounts[day - 1]);
    // The steps lie on both sides of the one-second mark. At 0.9 s no stamp shows, at 1.1 s it is
    // visible but still moving and nothing is paid, and at 1.6 s it has landed and the tickets are
    // in.
    driver->stepSeconds(0.9);
    EXPECT_EQ(stamped(card), "");
    EXPECT_FLOAT_EQ(card->getChildByName("baseLayer")->getScale(), 1.0f);
    driver->stepSeconds(0.2);
    EXPECT_EQ(stamped(card), "1");
    EXPECT_FALSE(card->isTicketGiven());
    shot("login_bonus_mid_stamp");
    driver->stepSeconds(0.5);
    EXPECT_TRUE(card->isTicketGiven());
    EXPECT_EQ(dm().getNowTicket(), 5 + 5);
    EXPECT_EQ(dm().getLoginBonusCount(), 1);
    EXPECT_FALSE(dm().getIsLoginBonus());
    EXPECT_EQ(stampSounds(), 1);
    EXPECT_EQ(stamp(card, 1)->getOpacity(), 255);
    shot("login_bonus_stamped");
}

TEST_F(LoginBonusLayerTest, DayFiveComesWithFourStampsAndTheCounterThenStartsOver) {
    grantedBefore(4);
    LoginBonusLayer* card = openCard();
    EXPECT_EQ(card->getStampDay(), 5);
    EXPECT_EQ(text(card, "Text_detail"), "・連続ログイン5日目 チケットを3枚獲得");
    // One frame is enough for the earlier days' stamps, which need no animation; today's is still
    // missing.
    driver->stepFrames(1);
    EXPECT_EQ(stamped(card), "1234");
    EXPECT_EQ(stamp(card, 4)->getOpacity(), 255);
    driver->stepSeconds(1.6);
    EXPECT_EQ(stamped(card), "12345");
    // The earned stamps show as today's does once it has landed.
    EXPECT_FLOAT_EQ(stamp(card, 4)->getScale(), stamp(card, 5)->getScale());
    EXPECT_FLOAT_EQ(stamp(card, 4)->getRotation(), stamp(card, 5)->getRotation());
    EXPECT_EQ(dm().getNowTicket(), 5 + 3);
    // Paying day five leaves the counter at 1, not 5, which is why the next card opens on day 2
    // with one stamp already there.
    EXPECT_EQ(dm().getLoginBonusCount(), 1);
    card->removeFromParent();

    // The next day's card: one stamp from before, the second field today.
    LoginBonusLayer* next = openCard();
    driver->stepFrames(1);
    EXPECT_EQ(stamped(next), "1");
    EXPECT_EQ(next->getStampDay(), 2);
    EXPECT_EQ(text(next, "Text_detail"), "・連続ログイン2日目 チケットを1枚獲得");
}

TEST_F(LoginBonusLayerTest, ABonusThatCannotBeSavedPaysNothingSaysSoAndIsOwedStill) {
    lh_test::HeardPrompts prompts;
    const int tickets = dm().getNowTicket();
    LoginBonusLayer* card = openCard();
    {
        // The lock lives only in this block. It covers the moment the stamp lands, and it is gone
        // before OK tries again.
        StateFixtures::StoreLocked locked;
        ASSERT_TRUE(locked.ok);
        driver->stepSeconds(2);  // the stamp lands
    }
    EXPECT_FALSE(card->isTicketGiven());
    EXPECT_EQ(dm().getNowTicket(), tickets);
    // The bonus flag must stay set after a failed save, because it is what still marks the bonus
    // as owed.
    EXPECT_TRUE(dm().getIsLoginBonus());
    ASSERT_FALSE(prompts.alerts.empty());
    EXPECT_EQ(prompts.alerts.back(), kNotSavedText);
    // OK tries again, and now it is saved.
    tapNode(card->getChildByName("baseLayer")->getChildByName("btn_ok"));
    EXPECT_TRUE(card->isTicketGiven());
    EXPECT_EQ(dm().getNowTicket(), tickets + 5);
}

TEST_F(LoginBonusLayerTest, OKBeforeTheStampLandsPaysOnceAndTellsTheOpenerOnce) {
    // OK as soon as the card has opened, at 0.9 s (the card is still there when the stamp starts) and
    // at 1.3 s (the stamp lands during the close).
    for (double pressAt : {0.25, 0.9, 1.3}) {
        SCOPED_TRACE(pressAt);
        closed = 0;
        // Tickets, amount and day are read before the card opens, since the rounds share one
        // player. The three rounds are days 1, 2 and 3 and pay 5, 1 and 1 tickets, which is why
        // the counter ends at 3.
        const int tickets = dm().getNowTicket();
        const int amount = dm().getLoginBonusTicketCount();
        const int day = dm().getLoginBonusCount() + 1;
        LoginBonusLayer* card = openCard();
        driver->stepSeconds(pressAt);
        tapNode(card->getChildByName("baseLayer")->getChildByName("btn_ok"));
        EXPECT_EQ(dm().getNowTicket(), tickets + amount);
        // Another 0.15 s takes the card from 0.9 s past the one-second mark, so the stamp starts
        // although OK has already paid.
        if (pressAt == 0.9) {
            driver->stepSeconds(0.15);
            // Today's field, not the one after it, although the counter has moved on.
            EXPECT_TRUE(stamp(card, day)->isVisible());
            EXPECT_FALSE(stamp(card, day + 1)->isVisible());
        }
        // Two seconds are enough for both the stamp and the close to finish, so a second payment
        // or a second closed call would show up here.
        driver->stepSeconds(2);
        EXPECT_EQ(dm().getNowTicket(), tickets + amount);
        EXPECT_EQ(card->getParent(), nullptr);
        EXPECT_EQ(closed, 1);
        // The next round is the next game day's card.
        clock().advance(24 * 3600);
    }
    EXPECT_EQ(dm().getLoginBonusCount(), 3);
}

TEST_F(LoginBonusLayerTest, TheAmountsFollowTheRewardRowOfTheTowersHeight) {
    while (dm().getNowBuildingMaxRank() < 10) dm().addFloor(true);
    // The labels, the detail text and the payment all have to use the same reward row, so day one
    // shows 10 and brings the balance to 15.
    LoginBonusLayer* card = openCard();
    for (int day = 1; day <= 5; ++day)
        EXPECT_EQ(text(card, "Text_ticket_" + std::to_string(day)), std::to_string(10 * day) + "枚");
    EXPECT_EQ(text(card, "Text_detail"), "・連続ログイン1日目 チケットを10枚獲得");
    driver->stepSeconds(1.6);
    EXPECT_EQ(dm().getNowTicket(), 5 + 10);
}

}  // namespace
}  // namespace lh_test
