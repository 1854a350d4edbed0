// A new player whose system speaks English: a fresh install with nothing written before boot, the
// opening and the whole guided tutorial played by the shipped script, every stage checked for text
// the player cannot read (Japanese, or cut off). Pictures land in <build>/scenario-shots/tutorial-en/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "game/app/scenario/ScenarioPlayer.h"
#include "game/state/DataManager.h"
#include "game/text/Texts.h"
#include "tests/game/app/scenario/support/BootedGame.h"

namespace {

const std::filesystem::path kShots = std::filesystem::path(LH_SCENARIO_SHOTS_DIR) / "tutorial-en";

// The shipped tutorial, read at each of its pictures.
std::string checkedScript() {
    std::ifstream in(LH_TUTORIAL_SCRIPT);
    std::stringstream text;
    text << in.rdbuf();
    // The fixture boots against its own content server; the script's own boot is left out.
    const std::string script = std::regex_replace(text.str(), std::regex("(^|\n)boot\n"), "$1");
    return std::regex_replace(script, std::regex("(^|\n)(screenshot [^\n]*)"), "$1$2\ncheck-texts japanese cut");
}

class EnglishTutorialTest : public lh_test::BootedGameFixture {
  protected:
    void SetUp() override {
        BootedGameFixture::SetUp();
        // The desktop's locale (the fixture puts the runner's back afterwards), read at the first start
        // as a phone's system language would be.
        setenv("LC_ALL", "en_US.UTF-8", 1);
        std::filesystem::create_directories(kShots);
    }
};

TEST_F(EnglishTutorialTest, AFreshInstallOnAnEnglishSystemPlaysTheTutorialInEnglish) {
    ASSERT_TRUE(boot());
    EXPECT_EQ(Texts::language(), Language::English);
    std::ostringstream out;
    ScenarioPlayer player(*driver, *session, out);
    player.setOutputDir(kShots.string());
    ASSERT_TRUE(player.run(checkedScript(), "tutorial.play in English")) << player.error();
    EXPECT_EQ(DataManager::getInstance()->getTutorialType(), TutorialEnd);

    // The choice made at the first start stays: a restart speaks English whatever the system says then.
    killGame();
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    Texts::use(Language::Japanese);
    ASSERT_TRUE(boot());
    EXPECT_EQ(Texts::language(), Language::English);
    ScenarioPlayer again(*driver, *session, out);
    again.setOutputDir(kShots.string());
    ASSERT_TRUE(again.run("wait 5s\nexpect @MainScene\nscreenshot after_restart.png\ncheck-texts japanese cut\n",
                          "restarted"))
        << again.error();
}

}  // namespace
