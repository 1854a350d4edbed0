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

// Leaving the app mid-tutorial throws the game away; the fresh game that follows is walked through
// from the first lesson again, to the end.
TEST_F(TutorialScenarioTest, LeavingAtStageFiveStartsAFreshGameThatCanBePlayedAgain) {
    const std::string text = script();
    ASSERT_TRUE(play(part(text, "until SplashSceneLayer", "# Stage 5"), "tutorial.play (to stage 5)"));
    ASSERT_EQ(dm().getTutorialType(), TutorialFirstSale);
    ASSERT_EQ(dm().getBuildShops(1).state, Selling);

    ASSERT_TRUE(play("background\njump 30\nforeground\nwait 1f\nscreenshot left_at_5_back.png\n", "away"));
    EXPECT_EQ(dm().getTutorialType(), TutorialFresh);
    for (int floor = 1; floor <= dm().getNowBuildingMaxRank(); ++floor)
        EXPECT_EQ(dm().getBuildShops(floor).type, ShopTypeNone) << floor;
    EXPECT_EQ(dm().getNowTicket(), 0);

    ASSERT_TRUE(play(part(text, "until SplashSceneLayer"), "tutorial.play (again)"));
    EXPECT_EQ(dm().getTutorialType(), TutorialEnd);
    EXPECT_EQ(dm().getBuildShops(1).state, Selling);
    EXPECT_EQ(dm().getBuildShops(2).state, Selling);
    EXPECT_EQ(dm().getNowTicket(), ticketsAtTheEnd());
}

}  // namespace
