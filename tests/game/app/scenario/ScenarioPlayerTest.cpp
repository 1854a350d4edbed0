#include <gtest/gtest.h>

#include <sstream>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/render/LayerColor.h"
#include "engine/ui/Text.h"
#include "game/app/scenario/ScenarioPlayer.h"
#include "game/text/Texts.h"
#include "testkit/GameTestFixture.h"

namespace {

// Stands in for the app so that the tests can count lifecycle calls; boot builds no scene, which
// leaves the fixture's panel in place after a script boots.
class CountingGame : public ScenarioGame {
  public:
    bool boot() override {
        ++boots;
        return true;
    }
    // Like the app: the director's animation stops in the background and starts again on return.
    void background() override {
        ++backgrounds;
        engine::Director::getInstance()->stopAnimation();
    }
    void foreground() override {
        ++foregrounds;
        engine::Director::getInstance()->startAnimation();
    }
    int boots = 0, backgrounds = 0, foregrounds = 0;
};

class ScenarioPlayerTest : public lh_test::GameTestFixture {
  protected:
    // The base fixture comes up first, since the driver and scene are made on top of it; TearDown
    // undoes this in reverse.
    void SetUp() override {
        lh_test::GameTestFixture::SetUp();
        driver = std::make_unique<ScenarioDriver>();
        auto scene = engine::Scene::create();
        auto panel = engine::LayerColor::create({40, 40, 80, 255}, 200, 100);
        panel->setName("panel");
        // Position and size reappear as the rect in the tree output, 220, 500, 200, 100, so a
        // change here must be made there too.
        panel->setPosition(220, 500);
        scene->addChild(panel);
        driver->runScene(scene);
    }
    void TearDown() override {
        driver.reset();
        lh_test::GameTestFixture::TearDown();
    }
    std::unique_ptr<ScenarioDriver> driver;
    CountingGame game;
    std::ostringstream out;
};

TEST_F(ScenarioPlayerTest, FailuresNameTheirLine) {
    const std::pair<const char*, int> cases[] = {
        {"wait 1f\nfly away\n", 2},
        {"# a comment\n\ntap panel\ntap Button_ok\n", 4},
        {"expect panel\nexpect-none panel\n", 2},
        {"wait soon\n", 1},
        {"until Button_ok 0.5s\n", 1},
        {"expect @LayerColor\nexpect @Sprite\n", 2},
        {"seed -1\n", 1},
        // A form feed or vertical tab alone is a blank line; absurd waits and jumps are typos.
        {"\f\n\v\n \f\v\t\nwait 1e10\n", 4},
        {"wait 1e10s\n", 1},
        {"wait inf\n", 1},
        {"jump 1e300\n", 1},
        // Numbers that would not survive their conversion: out of an int, a float, or not numbers.
        {"setting int floors 3\nsetting int floors 3e105\n", 2},
        {"setting int floors 2147483648\n", 1},
        {"setting int floors 2.5\n", 1},
        {"setting double speed 1e400\n", 1},
        {"setting double speed nan\n", 1},
        {"tapat 1e300 5\n", 1},
        {"drag 0 0 inf 0\n", 1},
    };
    for (const auto& [script, line] : cases) {
        SCOPED_TRACE(script);
        ScenarioPlayer player(*driver, game, out);
        EXPECT_FALSE(player.run(script, "t.play"));
        EXPECT_EQ(player.failedLine(), line);
        // Searching backwards from position 0 can only match at the very start, so this demands
        // the script name and line as a prefix.
        EXPECT_EQ(player.error().rfind("t.play:" + std::to_string(line) + ": ", 0), 0u) << player.error();
    }
}

TEST_F(ScenarioPlayerTest, CommandsReachTheGameTheClockAndTheStore) {
    ScenarioPlayer player(*driver, game, out);
    const double before = clock().nowPrecise();
    ASSERT_TRUE(
        player.run("setting int tutorialType 99\nboot\nwait 0.5s\njump 3600\nbackground\nforeground\n"
                   "tree\nstate\n"))
        << player.error();
    EXPECT_EQ(game.boots, 1);
    EXPECT_EQ(game.backgrounds, 1);
    EXPECT_EQ(game.foregrounds, 1);
    // Half a second of waiting plus the 3600 second jump; the other commands may add no more than
    // a millisecond.
    EXPECT_NEAR(clock().nowPrecise() - before, 3600.5, 1e-3);
    EXPECT_NE(out.str().find("\"name\":\"panel\""), std::string::npos);
    EXPECT_NE(out.str().find("\"rect\":[220.0,500.0,200.0,100.0]"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"tutorialType\":99"), std::string::npos);
}

TEST_F(ScenarioPlayerTest, WaitingInTheBackgroundMovesTheClockButRunsNothing) {
    int frames = 0;
    // An interval of 0 fires on every frame, so the counter equals the frames the scene really
    // ran.
    driver->runningScene()->schedule([&](float) { ++frames; }, 0, "count");
    ScenarioPlayer player(*driver, game, out);
    const double before = clock().nowPrecise();
    ASSERT_TRUE(player.run("wait 10f\nbackground\nwait 2s\nforeground\nwait 10f\n")) << player.error();
    EXPECT_EQ(frames, 20);
    // The two foreground waits give 20 frames at 60 per second, the background wait 2 seconds and
    // no frame: about 2.333 seconds in all.
    EXPECT_NEAR(clock().nowPrecise() - before, 20 / 60.0 + 2.0, 1e-3);
}

TEST_F(ScenarioPlayerTest, NodesMatchByTypeAndASeedMakesTheDrawsRepeat) {
    ScenarioPlayer player(*driver, game, out);
    ASSERT_TRUE(player.run("expect @LayerColor\nexpect @engine::LayerColor\ntap @LayerColor\nseed 42\n"))
        << player.error();
    const int first = engine::random().nextInt(0, 1 << 30);
    ASSERT_TRUE(player.run("seed 42\n"));
    // Seeding again must restart the sequence; the wide range makes an equal draw by chance very
    // unlikely.
    EXPECT_EQ(engine::random().nextInt(0, 1 << 30), first);
}

}  // namespace

// What check-texts reads: a text off the screen's edge, a panel drawn over a text, Japanese while the
// game speaks English; not what lies beneath another screen's backdrop.
TEST_F(ScenarioPlayerTest, CheckTextsFindsTheTextsAPlayerCannotRead) {
    engine::Scene* scene = driver->runningScene();
    auto addText = [&](const char* name, const char* text, float x, float y) {
        auto label = engine::ui::Text::create(text, "HiraKakuProN-W3", 24);
        label->setName(name);
        label->setPosition(x, y);
        scene->addChild(label);
        return label;
    };
    addText("title", "Shop", 320, 900);
    ScenarioPlayer player(*driver, game, out);
    EXPECT_TRUE(player.run("check-texts\n", "t")) << player.error();

    auto word = addText("word", "販売中", 320, 800);
    EXPECT_TRUE(player.run("check-texts\n", "t")) << "Japanese reads in Japanese: " << player.error();
    ASSERT_TRUE(Texts::use(Language::English));
    EXPECT_TRUE(player.run("check-texts cut covered\n", "t")) << "only the checks named: " << player.error();
    EXPECT_FALSE(player.run("check-texts japanese\n", "t"));
    EXPECT_NE(player.error().find("\"word\" (\"販売中\") is Japanese"), std::string::npos) << player.error();
    // The language outlasts a single run, so it goes back before the next checks, and the Japanese
    // word leaves the scene so that each later failure has one cause.
    Texts::use(Language::Japanese);
    word->removeFromParent();

    // Centred 10 units from the right edge of a 640 wide screen, so the end of the text falls
    // outside.
    auto edge = addText("edge", "Half out", 630, 700);
    EXPECT_FALSE(player.run("check-texts\n", "t"));
    EXPECT_NE(player.error().find("\"edge\" (\"Half out\") is cut off"), std::string::npos) << player.error();
    edge->removeFromParent();

    // The panel of the fixture moved over the title: covered; a backdrop over the whole screen hides
    // the screen beneath it, whose texts are no longer read.
    scene->getChildByName("panel")->setPosition(220, 860);
    // The panel now spans 220 to 420 across and 860 to 960 up, around the title at 320, 900; the
    // higher order draws it after the title.
    scene->getChildByName("panel")->setLocalZOrder(10);
    EXPECT_FALSE(player.run("check-texts covered\n", "t"));
    EXPECT_NE(player.error().find("title \"Shop\""), std::string::npos) << player.error();
    auto backdrop = engine::LayerColor::create({0, 0, 0, 200}, 640, 1136);
    // Order 5 lies between the title at 0 and the panel at 10. The title is still under the panel,
    // yet the check passes because the backdrop, though slightly see-through, takes it out of the
    // reading.
    backdrop->setLocalZOrder(5);
    scene->addChild(backdrop);
    EXPECT_TRUE(player.run("check-texts\n", "t")) << player.error();
}
