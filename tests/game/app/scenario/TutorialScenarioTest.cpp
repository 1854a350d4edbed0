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

// From the first lesson to the second sale, as far as the tower goes today: the lobby catch and
// fever time (stages 9 → 11) wait for the lobby.
TEST_F(TutorialScenarioTest, FreshInstallReachesTheLobbyLessonWithTwoShopsSelling) {
    const std::string text = script();
    ASSERT_TRUE(play(part(text, "until SplashSceneLayer"), "tutorial.play"));

    EXPECT_EQ(dm().getTutorialType(), TutorialSecondSale);
    const Shop first = dm().getBuildShops(1);
    const Shop second = dm().getBuildShops(2);
    EXPECT_EQ(first.state, Selling);
    EXPECT_EQ(second.state, Selling);
    EXPECT_NE(first.type, second.type);
    EXPECT_EQ(dm().getBuildShops(3).type, ShopTypeNone);
    // A new game has no tickets; the stage-3 gift (5 in the shipped document) paid for the three skips:
    // the first delivery (1), the second construction (2) and the second delivery (1).
    EXPECT_EQ(dm().getDefaultTicketCount(), 5);
    EXPECT_EQ(dm().getNowTicket(), 1);
}

// Leaving the app mid-tutorial throws the game away; the fresh game that follows is walked through
// from the first lesson again, and just as far.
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
    EXPECT_EQ(dm().getTutorialType(), TutorialSecondSale);
    EXPECT_EQ(dm().getBuildShops(1).state, Selling);
    EXPECT_EQ(dm().getBuildShops(2).state, Selling);
    EXPECT_EQ(dm().getNowTicket(), 1);
}

}  // namespace
