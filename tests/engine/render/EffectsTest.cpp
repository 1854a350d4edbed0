/*
 * Runs particle emitters and a web view inside a live Director and checks what they do as frames
 * pass. The emitter tests write a definition into the canvas's files, create an emitter from that
 * path, add it to the running scene and let run() step the Director at 60 frames a second, then
 * read back counts, parent or pixels. Expected times follow from the template's half-second
 * particle life. The Director is a singleton, so it is reset after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/WebView.h"
#include "tests/engine/render/support/HeadlessCanvas.h"

using namespace engine;

namespace {

// Only the emitter type and the duration vary. With no variance in the lifespan a particle lives
// 0.5 s, which lets the tests work out when the last one is gone. The texture is named without a
// folder; SetUp puts it beside the definitions in plist/.
std::string particlePlist(int emitterType, float duration) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><real>20</real>
  <key>duration</key><real>)" +
           std::to_string(duration) + R"(</real>
  <key>particleLifespan</key><real>0.5</real>
  <key>particleLifespanVariance</key><real>0</real>
  <key>angle</key><real>90</real>
  <key>speed</key><real>100</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>-50</real>
  <key>startParticleSize</key><real>8</real>
  <key>finishParticleSize</key><real>2</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>
  <key>startColorBlue</key><real>0.2</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>emitterType</key><real>)" +
           std::to_string(emitterType) + R"(</real>
  <key>maxRadius</key><real>40</real>
  <key>minRadius</key><real>0</real>
  <key>rotatePerSecond</key><real>180</real>
  <key>textureFileName</key><string>spark.png</string>
</dict></plist>)";
}

class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas.writePng("plist/spark.png", 8, 8, lhtest::rgba(255, 255, 255));
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::resetInstance(); }
    void run(float seconds) {
        // Rounding keeps a step from being lost when the product lands just under a whole number:
        // 0.2 s gives 12 steps, 0.05 s gives 3.
        for (int i = 0; i < int(std::lround(seconds * 60)); ++i) Director::getInstance()->step(1.0f / 60.0f);
    }
    lhtest::HeadlessCanvas canvas{100, 100};
    RefPtr<Scene> scene = Scene::create();
};

TEST_F(EffectsTest, EmittersInBothModesRunForTheirDurationAndCanRemoveThemselves) {
    // Both passes write the same path, so the mode check also shows that the second emitter was
    // built from the new text.
    for (int mode : {0, 1}) {
        canvas.writeText("plist/burst.plist", particlePlist(mode, 0.3f));
        auto emitter = ParticleSystem::create("plist/burst.plist");
        ASSERT_TRUE(emitter) << mode;
        EXPECT_EQ(emitter->getConfig().emitterType, mode);
        emitter->setPosition(50, 50);
        emitter->setAutoRemoveOnFinish(true);
        scene->addChild(emitter);
        run(0.2f);
        EXPECT_GT(emitter->getParticleCount(), 0) << mode;
        canvas.draw(*scene);
        EXPECT_GT(canvas.countDifferent({0, 0, 100, 100}, lhtest::rgba(0, 0, 0)), 0) << "particles are drawn";
        run(0.2f);
        EXPECT_FALSE(emitter->isActive()) << "emission stops after its duration";
        // Emission ended at 0.3 s, so the last particle dies near 0.8 s; this run takes the clock
        // from 0.4 s to 1.4 s.
        run(1.0f);
        EXPECT_EQ(emitter->getParent(), nullptr) << "removed once the last particle died";
    }
}

TEST_F(EffectsTest, NumbersNoEffectUsesAreARefusedDefinition) {
    for (const char* spoiled :
         {"<key>maxParticles</key><real>1e39</real>", "<key>maxParticles</key><real>inf</real>",
          "<key>emitterType</key><real>1e39</real>", "<key>speed</key><real>inf</real>"}) {
        std::string text = particlePlist(0, 0.3f);
        // The 6 takes in the closing key tag, the 7 below the closing real tag, so exactly one
        // entry is swapped and a refusal comes from its number. 1e39 fits a double but not a
        // float, whose largest value is about 3.4e38.
        const std::string key = std::string(spoiled).substr(0, std::string(spoiled).find("</key>") + 6);
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        text.replace(at, text.find("</real>", at) + 7 - at, spoiled);
        canvas.writeText("plist/spoiled.plist", text);
        EXPECT_FALSE(ParticleSystem::create("plist/spoiled.plist")) << spoiled;
    }
}

TEST_F(EffectsTest, StoppedEmitterOnlyShowsParticlesItIsGiven) {
    canvas.writeText("plist/money.plist", particlePlist(0, -1));
    auto emitter = ParticleSystem::create("plist/money.plist");
    ASSERT_TRUE(emitter);
    // Stopped before its first frame, so the particles counted below come from addParticles alone.
    emitter->stopSystem();
    scene->addChild(emitter);
    run(0.2f);
    EXPECT_EQ(emitter->getParticleCount(), 0);
    emitter->addParticles(1);
    EXPECT_EQ(emitter->getParticleCount(), 1);
    emitter->addParticles(100);
    EXPECT_EQ(emitter->getParticleCount(), 20) << "capped at the total";
    run(1.0f);
    EXPECT_EQ(emitter->getParticleCount(), 0);
    EXPECT_TRUE(emitter->getParent()) << "not removed unless asked";

    canvas.writeText("plist/broken.plist", "<plist><dict><key>angle</key><real>1</real></dict></plist>");
    EXPECT_FALSE(ParticleSystem::create("plist/broken.plist"));
}

// A seeded run must replay: how many particles an emitter spawns depends on frame timing, so their
// spread must not come out of the game's own draws.
TEST_F(EffectsTest, EmittersLeaveTheGamesRandomDrawsAlone) {
    auto draws = [] {
        std::vector<int> values;
        for (int i = 0; i < 4; ++i) values.push_back(engine::random().nextInt(0, 1'000'000));
        return values;
    };
    engine::random().seed(15);
    const std::vector<int> alone = draws();

    canvas.writeText("plist/burst.plist", particlePlist(0, 0.3f));
    auto emitter = ParticleSystem::create("plist/burst.plist");
    ASSERT_TRUE(emitter);
    scene->addChild(emitter);
    // Restarts the same sequence, so a draw the emitter took from it during run() would shift the
    // four values.
    engine::random().seed(15);
    run(0.2f);
    // Without this, an emitter that spawned nothing would pass as well.
    ASSERT_GT(emitter->getParticleCount(), 0);
    EXPECT_EQ(draws(), alone);
}

TEST_F(EffectsTest, WebViewReportsFinishScriptCallsAndNavigations) {
    auto web = ui::WebView::create();
    scene->addChild(web);
    std::vector<std::string> finished, script;
    web->setJavascriptInterfaceScheme("lanternhill");
    web->setOnDidFinishLoading([&](ui::WebView*, const std::string& url) { finished.push_back(url); });
    web->setOnJSCallback([&](ui::WebView*, const std::string& url) { script.push_back(url); });
    web->setOnShouldStartLoading(
        [](ui::WebView*, const std::string& url) { return url.find("blocked") == std::string::npos; });

    web->loadHTMLString("<p>a</p>", "https://example.invalid/a");
    web->loadHTMLString("<p>b</p>", "https://example.invalid/b");
    EXPECT_TRUE(finished.empty()) << "loading finishes on a later frame";
    run(0.05f);
    EXPECT_EQ(finished, (std::vector<std::string>{"https://example.invalid/b"})) << "only the latest load";

    // Neither call waits for a frame: the first reaches the script callback through its registered
    // scheme, the second is turned down by the should-start callback, and the current URL stays at
    // b.
    web->navigate("lanternhill://close?reward=1");
    web->navigate("https://example.invalid/blocked");
    EXPECT_EQ(script, (std::vector<std::string>{"lanternhill://close?reward=1"}));
    EXPECT_EQ(web->getURL(), "https://example.invalid/b");
    web->evaluateJS("showReward()");
    EXPECT_EQ(web->getEvaluatedScripts().size(), 1u);
}

}  // namespace
