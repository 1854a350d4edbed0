// The guided tutorial played from a fresh install by the shipped script (scripts/tutorial.play), in
// the test's process so that the player's state can be checked on the way. Pictures of every stage
// land in <build>/scenario-shots/tutorial/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/app/scenario/ScenarioPlayer.h"
#include "game/state/DataManager.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "tutorial";

std::string script() {
    std::ifstream in(LH_TUTORIAL_SCRIPT);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script's lines from the one starting with `from` up to (not including) the one starting with `to`.
std::string part(const std::string& text, const std::string& from, const std::string& to = "") {
    const size_t begin = text.find("\n" + from);
    const size_t end = to.empty() ? std::string::npos : text.find("\n" + to, begin + 1);
    EXPECT_NE(begin, std::string::npos) << from;
    return text.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin);
}

class TutorialScenarioTest : public lh_test::BootedGameFixture {
  protected:
    void SetUp() override {
        BootedGameFixture::SetUp();
        std::filesystem::create_directories(kShots);
        // Boot the way the script does, against the fixture's own content server.
        ASSERT_TRUE(boot());
    }
    bool play(const std::string& text, const std::string& name) {
        ScenarioPlayer player(*driver, *session, out);
        player.setOutputDir(kShots.string());
        const bool ok = player.run(text, name);
        if (!ok) ADD_FAILURE() << player.error();
        return ok;
    }
    static DataManager& dm() { return *DataManager::getInstance(); }

    std::ostringstream out;
};

// A new game has no tickets of its own. At the lobby lesson the stage-3 gift has paid for the first
// delivery (1), the second construction (2) and the second delivery (1).
int ticketsAtTheLobbyLesson() {
    return DataManager::getInstance()->getDefaultTicketCount() - 4;
}

// Then each gift once more: the graduation gift and the first day of the login bonus.
int ticketsAtTheEnd() {
    DataManager* data = DataManager::getInstance();
    return ticketsAtTheLobbyLesson() + data->getTutorialEndGiveTicketCount() +
           data->getNowGiveTicketBalance().loginBonus.at(0);
}

// The whole tutorial, and the tower it leaves survives the app going away and a restart.
TEST_F(TutorialScenarioTest, FreshInstallIsWalkedThroughToTheEndAndKeepsItsTower) {
    const std::string text = script();
    ASSERT_TRUE(play(part(text, "until SplashSceneLayer", "# Stage 9"), "tutorial.play (to stage 9)"));
    EXPECT_EQ(dm().getTutorialType(), TutorialSecondSale);
    EXPECT_EQ(dm().getBuildShops(3).type, ShopTypeNone);
    EXPECT_EQ(dm().getNowTicket(), ticketsAtTheLobbyLesson());

    ASSERT_TRUE(play(part(text, "# Stage 9"), "tutorial.play (from stage 9)"));
    EXPECT_EQ(dm().getTutorialType(), TutorialEnd);
    EXPECT_EQ(dm().getCatchNumber(), 1) << "the lesson's catch; the fever visitor is not counted";
    EXPECT_FALSE(dm().getIsFeaverMode());
    const Shop first = dm().getBuildShops(1);
    const Shop second = dm().getBuildShops(2);
    EXPECT_EQ(first.state, Selling);
    EXPECT_EQ(second.state, Selling);
    EXPECT_NE(first.type, second.type);
    EXPECT_EQ(dm().getNowTicket(), ticketsAtTheEnd());
    EXPECT_EQ(dm().getLoginBonusCount(), 1);

    // Minimised and back, then a new start: the tower stays, with no lesson and no second bonus today.
    const std::string stillThere =
        "wait 5s\nexpect @MainScene\nexpect-none fukidashiSprite\n"
        "expect-none @LoginBonusLayer\n";
    ASSERT_TRUE(play("background\njump 60\nforeground\n" + stillThere, "away and back"));
    killGame();
    ASSERT_TRUE(boot());
    ASSERT_TRUE(play(stillThere + "screenshot after_restart.png\n", "restarted"));
    EXPECT_EQ(dm().getTutorialType(), TutorialEnd);
    EXPECT_EQ(dm().getBuildShops(1).type, first.type);
    EXPECT_EQ(dm().getBuildShops(2).type, second.type);
    EXPECT_EQ(dm().getBuildShops(2).state, Selling);
    EXPECT_EQ(dm().getNowTicket(), ticketsAtTheEnd());
}

// Leaving the app or restarting it mid-tutorial keeps the tower, coins and tickets and opens the
// tower on the lesson the player was in, from its start; the tutorial still plays to the end.
TEST_F(TutorialScenarioTest, LeavingAndRestartingMidTutorialResumesTheLessonAndFinishes) {
    const std::string text = script();
    // After a return from the background or a restart: the splash, then the tower on the lesson.
    const std::string backToTheTower =
        "until SplashSceneLayer 2s\nwait 4s\nexpect-none SplashSceneLayer\n"
        "expect-none @StoryLayer\nwait 1s\nexpect fukidashiSprite\n";
    struct Keep {
        int tickets;
        double coins;
        std::vector<Shop> shops;
    };
    auto keep = [] { return Keep{dm().getNowTicket(), dm().getMoneyInHand(), dm().getShopList()}; };
    auto kept = [](const Keep& before, TutorialType stage) {
        EXPECT_EQ(dm().getTutorialType(), stage);
        EXPECT_EQ(dm().getNowTicket(), before.tickets);
        EXPECT_GE(dm().getMoneyInHand(), before.coins);
        ASSERT_EQ(dm().getShopList().size(), before.shops.size());
        for (size_t i = 0; i < before.shops.size(); ++i)
            EXPECT_EQ(dm().getShopList()[i].type, before.shops[i].type) << "floor " << i + 1;
    };

    // In the open shop's lesson: a second in the background.
    ASSERT_TRUE(play(part(text, "until SplashSceneLayer", "# Stage 2"), "tutorial.play (to stage 2)"));
    ASSERT_EQ(dm().getTutorialType(), TutorialFirstShopOpened);
    Keep before = keep();
    ASSERT_TRUE(play("background\njump 1\nforeground\n" + backToTheTower + "screenshot resumed_at_2.png\n",
                     "away at stage 2"));
    kept(before, TutorialFirstShopOpened);
    EXPECT_EQ(driver->find("baseLayer"), nullptr) << "no opening again";

    // In the first sale's lesson: the game is killed and started again.
    ASSERT_TRUE(play(part(text, "# Stage 2", "# Stage 5"), "tutorial.play (stage 2 to 5)"));
    ASSERT_EQ(dm().getTutorialType(), TutorialFirstSale);
    before = keep();
    killGame();
    ASSERT_TRUE(boot());
    ASSERT_TRUE(play(backToTheTower + "screenshot resumed_at_5.png\n", "restarted at stage 5"));
    kept(before, TutorialFirstSale);

    // In the second delivery's lesson: away for ten minutes.
    ASSERT_TRUE(play(part(text, "# Stage 5", "# Stage 8"), "tutorial.play (stage 5 to 8)"));
    ASSERT_EQ(dm().getTutorialType(), TutorialSecondArrival);
    before = keep();
    ASSERT_TRUE(play("background\njump 600\nforeground\n" + backToTheTower + "screenshot resumed_at_8.png\n",
                     "away at stage 8"));
    kept(before, TutorialSecondArrival);

    ASSERT_TRUE(play(part(text, "# Stage 8"), "tutorial.play (from stage 8)"));
    EXPECT_EQ(dm().getTutorialType(), TutorialEnd);
    // The first shop's stock sold out during the ten minutes away.
    EXPECT_NE(dm().getBuildShops(1).type, ShopTypeNone);
    EXPECT_EQ(dm().getBuildShops(2).state, Selling);
    EXPECT_EQ(dm().getNowTicket(), ticketsAtTheEnd()) << "each lesson's gift paid once";
}

}  // namespace
