// What the state says to the player in English: notifications, the news ticker, rank titles, share
// texts, the shops' names and the notices; the analytics keep their Japanese labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/SettingsStore.h"
#include "game/state/SavedGameGuard.h"
#include "game/text/Texts.h"
#include "tests/game/state/HeardChanges.h"
#include "tests/game/state/StateTestBase.h"

namespace {

// Starts each test in English with the real text assets and a record of the news heard; tests
// switch language with use() as they go.
class EnglishTextsTest : public lh_test::StateTestBase {
  protected:
    void SetUp() override {
        StateTestBase::SetUp();
        engine::FileUtils::getInstance().setResourceRoots({LH_SOURCE_ASSETS_DIR});
        use(Language::English);
        // Listening starts last, so the list holds just what the test itself causes.
        news.listen();
    }
    // A failed assertion here leaves this helper but not the calling test, which goes on with the
    // failure recorded.
    void use(Language language) { ASSERT_TRUE(Texts::use(language)); }
    // Changes the saved count alone and makes no building files, which is enough for titles and
    // texts that depend on the number of floors.
    void setFloorCount(int n) { engine::SettingsStore::getInstance().setIntegerForKey("buildingMaxRank", n); }

    lh_test::Heard<change::News> news;
};

// Takes one shop through building, opening, ordering, selling out and levelling up. Each wait runs
// just past the end of a stage, so the ticks announce the stages in order.
TEST_F(EnglishTextsTest, AShopsDayIsToldInEnglishAndCountedInJapanese) {
    dm().setTutorialType(TutorialEnd);
    dm().buildShop(floorRecord(1), Izakaya);
    advanceSeconds(600);
    Shop open = floorRecord(1);
    // The finished shop does not open by itself; the test writes the state that lets it take an
    // order.
    open.state = Open;
    dm().writeShop(open);
    dm().setShopOrderStock(open, Stocking1);
    advanceSeconds(60);
    dm().setShopStock(floorRecord(1));
    // This stock sells out in 100 seconds, so 102 carries the clock past the end and the shop
    // falls back to Open.
    advanceSeconds(102);
    ASSERT_EQ(floorRecord(1).state, Open);
    dm().setShopLevelUpStart(floorRecord(1));
    advanceSeconds(61);

    // The player's floor numbers are one higher than the records': floor 1 is told as 2F.
    EXPECT_EQ(news.texts(), (std::vector<std::string>{"2F Izakaya is ready to open ♡", "2F Izakaya: order delivered ♡",
                                                      "2F Izakaya sold out...", "2F Izakaya leveled up ♡"}));
    std::vector<std::string> pushes;
    for (const auto& push : jsonLines("notifications.jsonl")) pushes.push_back(push["text"].GetString());
    EXPECT_EQ(pushes, (std::vector<std::string>{
                          "Your Izakaya on 2F is ready to open! ♡", "Your Izakaya on 2F got its delivery! ♡",
                          "Your Izakaya on 2F has sold out! ♡", "Your Izakaya on 2F has leveled up! ♡"}));
    const std::vector<std::string> analytics = analyticsEvents();
    // Guards the two indexed reads below; events after the second are not checked.
    ASSERT_GE(analytics.size(), 2u);
    EXPECT_EQ(analytics[0], "shop/finalizeShop/居酒屋");
    EXPECT_EQ(analytics[1], "Stock/OrderStart/生ビール");
}

TEST_F(EnglishTextsTest, ANewsLineWaitingToBeShownFollowsTheLanguage) {
    dm().setTutorialType(TutorialEnd);
    setFloorCount(7);
    ASSERT_TRUE(dm().addFloor(false));
    ASSERT_EQ(news.count(), 1);
    // The line is kept from the time English was in use. Its text stays as it was, while newsText
    // words it anew in the current language, so a shown line must come from newsText.
    const change::News line = news.list()[0];
    // The count goes from 7 to 8, and floor 8 is told as 9F.
    EXPECT_EQ(line.text, "9F is finished ♡");
    use(Language::Japanese);
    EXPECT_EQ(dm().newsText(line), "9Fの増築が完了したよっ♡");
    // A line that carries nothing but its text has nothing to be reworded from and comes back
    // unchanged.
    EXPECT_EQ(dm().newsText(change::News{"a line sent as text"}), "a line sent as text");
}

TEST_F(EnglishTextsTest, RankTitlesAndShareTextsAreEnglishWhileTheAnalyticsKeepTheJapaneseTitle) {
    const std::pair<int, const char*> titles[] = {
        {0, "New Owner"}, {9, "Talk of the Town"}, {69, "Yogiri Hill Legend"}, {99, "Next to the Gods"}};
    for (auto [floors, title] : titles) {
        setFloorCount(floors);
        EXPECT_EQ(dm().getRankName(), title) << floors << " floors";
    }
    setFloorCount(12);
    // Both share texts add one to the count, so 12 floors read as 13F.
    dm().setShareLocalType(ShareLocalTypeHeight);
    EXPECT_EQ(dm().getShareString(), "My tower is 13F tall. Almost there... \n#LanternHill");
    dm().setShareLocalType(ShareLocalTypeRank);
    EXPECT_EQ(dm().getShareString(), "Built up to 13F!\nMy rank: Talk of the Town \n#LanternHill");

    setFloorCount(8);
    ASSERT_TRUE(dm().perseJsonData(lh_test::testConfigJson()));  // refreshes the title the analytics last saw
    // Two floors take the count from 8 to 10, past the 9 checked above, and the rank event still
    // carries the Japanese title.
    ASSERT_TRUE(dm().addFloor(false));
    ASSERT_TRUE(dm().addFloor(false));
    EXPECT_EQ(analyticsEvents().back(), "rank/up/噂のルーキー");
}

TEST_F(EnglishTextsTest, ShopAndItemNamesFollowTheLanguageInUse) {
    // The test document names shop 1 "居酒屋" and its first item "生ビール".
    const auto english = [this] {
        return std::vector<std::string>{dm().getShopInfos()[0].name, dm().getStocking(Izakaya, Stocking1).name,
                                        dm().getShopInfos()[0].stockings[0].name, dm().getShopInfos()[1].name};
    };
    EXPECT_EQ(english(), (std::vector<std::string>{"Izakaya", "Draft Beer", "Draft Beer", "Lounge"}));
    use(Language::Japanese);
    EXPECT_EQ(english(), (std::vector<std::string>{"居酒屋", "生ビール", "生ビール", "キャバクラ"}));
    // Switching back must restore the English names, so the first switch may not have overwritten
    // them for good.
    use(Language::English);
    EXPECT_EQ(dm().getShopInfos()[0].name, "Izakaya");
    EXPECT_EQ(dm().getStocking(Izakaya, StockingTypeNone).name, "");
    EXPECT_EQ(dm().getShopInfos()[0].price, 100) << "only the names change";
}

// The settings' switch: saved, put in use, and the notifications still to come sent again in English
// under the same tags and times; those already past and a switched-off player get none.
TEST_F(EnglishTextsTest, ChoosingALanguageSendsTheWaitingNotificationsAgainInIt) {
    use(Language::Japanese);
    // Makes sure the construction below can be paid for.
    dm().setMoneyInHandPlusMoney(1e6);
    const int64_t now = clock().now();
    writeSelling(1, Izakaya, now - 10);   // sells out at now + 90
    writeSelling(2, Izakaya, now - 200);  // sold out already; the tick has not seen it yet
    Shop leveling = writeFloor(3, Izakaya, LevelingUp);
    leveling.levelUpStartTime = static_cast<int32_t>(now);
    ASSERT_TRUE(dm().writeShop(leveling));  // done at now + 60
    ASSERT_TRUE(dm().startFloorConstruction().isDone());
    // The setup has already sent notifications of its own; those after this mark are the ones the
    // language switch sent.
    const size_t sentBefore = jsonLines("notifications.jsonl").size();

    ASSERT_TRUE(dm().playerSettings().chooseLanguage(Language::English).isDone());
    EXPECT_EQ(Texts::language(), Language::English);
    EXPECT_EQ(dm().playerSettings().language(), Language::English);
    const auto pushes = jsonLines("notifications.jsonl");
    std::vector<std::string> resent;
    for (size_t i = sentBefore; i < pushes.size(); ++i)
        resent.push_back(std::string(pushes[i]["text"].GetString()) + " @" +
                         std::to_string(static_cast<int64_t>(pushes[i]["fireTime"].GetDouble()) - now) + " #" +
                         std::to_string(pushes[i]["tag"].GetInt()));
    // Times are seconds from now and tags are floor numbers. Floor 1 began selling 10 seconds ago
    // and has 90 of its 100 left; floor 2 ran out 100 seconds ago, so it is missing here. The
    // construction is floor 4, told as 5F, with its full 240 seconds to go.
    EXPECT_EQ(resent, (std::vector<std::string>{"Your Izakaya on 2F has sold out! ♡ @90 #1",
                                                "Your Izakaya on 4F has leveled up! ♡ @60 #3",
                                                "Construction of 5F is done! ♡ @240 #4"}));

    // With notifications off, the language must still change, but the number of sent lines must
    // stay the same.
    ASSERT_TRUE(dm().playerSettings().setNotifications(false).isDone());
    ASSERT_TRUE(dm().playerSettings().chooseLanguage(Language::Japanese).isDone());
    EXPECT_EQ(jsonLines("notifications.jsonl").size(), pushes.size());
    EXPECT_EQ(Texts::language(), Language::Japanese);
}

TEST_F(EnglishTextsTest, TheNoticesAreEnglish) {
    // The constant is turned into text at the moment it is read, so the same name gives the
    // Japanese wording after the switch below.
    EXPECT_EQ(std::string(kNotSavedText), "Couldn't save your progress.\nPlease check your free storage.");
    EXPECT_STREQ(SavedGameGuard::alertText(SavedGameGuard::Notice::CannotSave),
                 "The game can't save right now.\nYour progress won't be kept.");
    use(Language::Japanese);
    EXPECT_STREQ(static_cast<const char*>(kNotSavedText), "保存できませんでした。\n空き容量を確認してください。");
}

}  // namespace
