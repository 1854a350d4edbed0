/*
 * Checks purchases from the request to the credited tickets, and the two text readers that get a
 * ticket count and a price out of store strings. The flow tests run the real manager and result
 * handler over the desktop store, whose confirmation dialog is replaced by one that returns the
 * outcome chosen by the test. The store answers on later frames, so each step needs a call to
 * frame() before its effect can be checked. The catalogue must be loaded before something is
 * bought, which the fixture does during setup.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/SettingsStore.h"
#include "game/monetisation/ConsumableItemManager.h"
#include "game/monetisation/PurchaseResultHandler.h"
#include "game/text/Texts.h"
#include "platform/desktop/billing/DesktopConsumableItemStore.h"
#include "tests/game/common/HeardPrompts.h"
#include "tests/game/monetisation/MonetisationFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST(TicketCountOfTitle, ReadsTheLeadingInteger) {
    // Leading spaces and a plus sign are accepted, while a title that does not start with a
    // number, or starts with a negative one, gives 0. A comma counts as part of the number only
    // between proper groups of three: "1,234,567" is read whole, but "12,34" stops at 12 and
    // "10,0000" at 10. Numbers too large for an int are held at INT_MAX.
    const std::pair<const char*, int> cases[] = {{"120枚", 120},
                                                 {"120枚チケット", 120},
                                                 {"  +5 pack", 5},
                                                 {"Gold 10", 0},
                                                 {"", 0},
                                                 {"-3枚", 0},
                                                 {"1,400 Tickets", 1400},
                                                 {"1,234,567 Tickets", 1234567},
                                                 {"12,34 Tickets", 12},
                                                 {"10,0000 Tickets", 10},
                                                 {"3,000,000,000 Tickets", INT_MAX},
                                                 {"99999999999999999999枚", INT_MAX}};
    for (const auto& [title, count] : cases)
        EXPECT_EQ(PurchaseResultHandler::ticketCountOfTitle(title), count) << title;
}

TEST(PriceOfText, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(PurchaseResultHandler::priceOfText("1200円"), 1200.0);
    // The currency sign comes first, so there is no leading number to read.
    EXPECT_DOUBLE_EQ(PurchaseResultHandler::priceOfText("¥120"), 0.0);
}

// The purchase handler over the desktop store, whose confirmation the test answers.
class PurchaseFlowTest : public MonetisationFixture {
  protected:
    lh_test::HeardPrompts prompts;  // the alerts the flow asks the tower for
    struct Confirmation : DesktopPurchaseConfirmation {
        explicit Confirmation(PurchaseFlowTest* t) : test(t) {}
        void confirm(const ConsumableItem&, std::function<void(DesktopPurchaseOutcome)> done) override {
            // Answers at once and reads the outcome at that moment, so a test can change it
            // between two purchases.
            done(test->outcome);
        }
        PurchaseFlowTest* test;
    };

    void SetUp() override {
        MonetisationFixture::SetUp();
        // Set before the handler is installed and the manager is used, so that the manager is
        // built on this store.
        ConsumableItemManager::setPlatformFactory([this] {
            return std::make_unique<DesktopConsumableItemStore>(std::make_unique<Confirmation>(this));
        });
        PurchaseResultHandler::install();
        // The answer comes with the next frame. Until then the store is busy and would refuse a
        // purchase.
        cim()->requestConsumableItems(nullptr, nullptr);
        frame();
        // Drops whatever setup may have raised, so that tests see only their own alerts.
        prompts.alerts.clear();
    }

    static ConsumableItemManager* cim() { return ConsumableItemManager::getInstance(); }

    DesktopPurchaseOutcome outcome = DesktopPurchaseOutcome::Success;
};

TEST_F(PurchaseFlowTest, TheDesktopCatalogueListsTheSevenPacks) {
    ASSERT_EQ(cim()->getItems().size(), 7u);
    // The credited amount is read from the title, so a title without a leading number would make a
    // pack worth nothing.
    for (const auto& [id, item] : cim()->getItems())
        EXPECT_GT(PurchaseResultHandler::ticketCountOfTitle(item->title), 0) << id;
    EXPECT_EQ(cim()->getItems().at("com.lanternhill.store.3")->title, "120枚 チケット");
}

TEST_F(PurchaseFlowTest, ASuccessfulPurchaseCreditsThePackAndReportsTheSale) {
    const int before = tickets();
    cim()->purchase("com.lanternhill.store.3");
    EXPECT_EQ(tickets(), before);  // the store answers on a later frame
    frame();                       // confirmed and recorded
    EXPECT_EQ(tickets(), before);
    frame();  // consumed
    EXPECT_EQ(tickets(), before + 120);
    EXPECT_TRUE(prompts.alerts.empty());
    const auto analytics = readLines("analytics.jsonl");
    // Must stop the test when the list is empty, because back() needs at least one line.
    ASSERT_FALSE(analytics.empty());
    EXPECT_THAT(analytics.back(), ::testing::HasSubstr("com.lanternhill.store.3"));
    EXPECT_THAT(analytics.back(), ::testing::HasSubstr("1200"));
    EXPECT_TRUE(logContains("-----FinishItemID = com.lanternhill.store.3"));
    EXPECT_TRUE(logContains("SUCCESS"));
}

TEST_F(PurchaseFlowTest, InEnglishTheStoreAnswersInEnglishAndItsResultsAreTold) {
    ASSERT_TRUE(Texts::use(Language::English));
    cim()->requestConsumableItems(nullptr, nullptr);
    frame();
    // The products the screens already hold take the English words.
    const ConsumableItem& pack = *cim()->getItems().at("com.lanternhill.store.6");
    EXPECT_EQ(pack.title, "1,400 Tickets");
    EXPECT_EQ(pack.price, "¥12,000");
    const int before = tickets();
    cim()->purchase("com.lanternhill.store.6");
    frame();
    frame();
    EXPECT_EQ(tickets(), before + 1400);
    // Affects only the purchase below; the one above has already been confirmed and consumed.
    outcome = DesktopPurchaseOutcome::Cancel;
    cim()->purchase("com.lanternhill.store.1");
    frame();
    frame();
    EXPECT_THAT(prompts.alerts, ElementsAre("Purchase cancelled."));

    ASSERT_TRUE(Texts::use(Language::Japanese));
    cim()->requestConsumableItems(nullptr, nullptr);
    frame();
    EXPECT_EQ(pack.title, "1400枚 チケット");
}

TEST_F(PurchaseFlowTest, APurchaseWhileBusyIsRefusedAtOnceWithoutAMessage) {
    // Left unanswered, since no frame has run yet, so the purchase on the next line meets a busy
    // store.
    cim()->requestConsumableItems(nullptr, nullptr);
    cim()->purchase("com.lanternhill.store.1");
    EXPECT_TRUE(logContains("INVALID_STATUS"));
    frame();
    EXPECT_TRUE(prompts.alerts.empty());
}

TEST_F(PurchaseFlowTest, EveryResultShowsItsMessage) {
    // A null message means that the result must raise no alert.
    const std::pair<PurchaseResult, const char*> cases[] = {
        {PurchaseResult::SUCCESS, nullptr},
        {PurchaseResult::INVALID_STATUS, nullptr},
        {PurchaseResult::ITEM_NOT_FOUND, nullptr},
        {PurchaseResult::USER_CANCEL, "課金がキャンセルされました"},
        {PurchaseResult::PURCHASE_FAILURE,
         "支払いに失敗しました GooglePlayアプリのキャッシュの消去や登録されている支払情報を確認して下さい"},
        {PurchaseResult::CONSUME_FAILURE, nullptr},
        {PurchaseResult::RESTORE_FAILURE, "リストアに失敗しました"},
        {PurchaseResult::UNKNOWN, "ファミリーリンク機能で購入許可を求めています。"},
    };
    for (const auto& [result, message] : cases) {
        // Emptied for each case, so that ElementsAre sees the alerts of one result alone.
        prompts.alerts.clear();
        PurchaseResultHandler::onPurchaseResult(result, "com.lanternhill.store.1");
        if (message)
            EXPECT_THAT(prompts.alerts, ElementsAre(message)) << purchaseResultName(result);
        else
            EXPECT_TRUE(prompts.alerts.empty()) << purchaseResultName(result);
    }
    prompts.alerts.clear();
    // The handler must also cope with a value made by a cast, without raising an alert.
    PurchaseResultHandler::onPurchaseResult(static_cast<PurchaseResult>(9), "com.lanternhill.store.1");
    EXPECT_TRUE(prompts.alerts.empty());
}

TEST_F(PurchaseFlowTest, AResultForAnUnknownItemCreditsNothing) {
    const int before = tickets();
    // This id is not in the catalogue, so there is no title from which to read an amount.
    PurchaseResultHandler::onPurchaseResult(PurchaseResult::SUCCESS, "com.lanternhill.store.99");
    EXPECT_EQ(tickets(), before);
}

TEST_F(PurchaseFlowTest, AFailedConsumptionIsRestoredAndCreditedThen) {
    const int before = tickets();
    outcome = DesktopPurchaseOutcome::ConsumeFailure;
    cim()->purchase("com.lanternhill.store.2");
    frame();  // CONSUME_FAILURE: the handler starts a restore
    EXPECT_EQ(cim()->getPlatform()->getBusyState(), ConsumableItemPlatform::Restoring);
    EXPECT_EQ(tickets(), before);
    frame();  // the restore consumes the pending pack
    // The 55 tickets are credited by the restore alone; the failed consumption added none.
    EXPECT_EQ(tickets(), before + 55);
    EXPECT_EQ(cim()->getPlatform()->getBusyState(), ConsumableItemPlatform::Idle);
    EXPECT_TRUE(prompts.alerts.empty());
}

TEST_F(PurchaseFlowTest, AFailureDuringTheRestoreIsARestoreFailure) {
    // Makes the restore fail as well. The first failure shows no message of its own, so the single
    // alert expected below belongs to the restore.
    engine::SettingsStore::getInstance().setBoolForKey(DesktopConsumableItemStore::kRestoreFailsKey, true);
    outcome = DesktopPurchaseOutcome::ConsumeFailure;
    cim()->purchase("com.lanternhill.store.2");
    frame();
    frame();
    frame();
    EXPECT_THAT(prompts.alerts, ElementsAre("リストアに失敗しました"));
    // The store must be idle again even after a failed restore, or later purchases would be
    // refused as busy.
    EXPECT_EQ(cim()->getPlatform()->getBusyState(), ConsumableItemPlatform::Idle);
}

TEST_F(PurchaseFlowTest, WithoutAConfirmationTheSettingChoosesTheOutcome) {
    // The manager already holds the store from setup. It has to be destroyed for the new factory
    // to be used, and the handler is then installed again for the new manager.
    ConsumableItemManager::destroyInstance();
    ConsumableItemManager::setPlatformFactory([] { return std::make_unique<DesktopConsumableItemStore>(); });
    PurchaseResultHandler::install();
    cim()->requestConsumableItems(nullptr, nullptr);
    frame();
    // Set after the store was created, so the setting is looked up at the time of the purchase.
    engine::SettingsStore::getInstance().setStringForKey(DesktopConsumableItemStore::kOutcomeKey, "cancel");
    cim()->purchase("com.lanternhill.store.1");
    frame();
    EXPECT_THAT(prompts.alerts, ElementsAre("課金がキャンセルされました"));
}

TEST_F(PurchaseFlowTest, IdsTheStoreDoesNotKnowAreReportedInvalid) {
    ConsumableItemManager::destroyInstance();
    // One known and one unknown id, in place of the usual list.
    ConsumableItemManager::getInstance()->init({"com.lanternhill.store.1", "com.lanternhill.store.x"},
                                               nullptr);
    std::vector<std::string> invalid;
    bool answered = false;
    cim()->requestConsumableItems(
        [&](bool ok, ConsumableItemMap& items) { answered = ok && items.size() == 1; },
        [&](std::vector<std::string>& ids) { invalid = ids; });
    // Still false here: the request returns first and the callbacks run during the next frame,
    // while the locals they refer to are still alive.
    EXPECT_FALSE(answered);
    frame();
    EXPECT_TRUE(answered);
    EXPECT_THAT(invalid, ElementsAre("com.lanternhill.store.x"));
}

}  // namespace
